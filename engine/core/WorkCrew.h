// A few helper threads that share numbered tasks out with the thread that
// hands them over: the block engine computes the positions of a pass on
// them, HashLife the results at the top of its tree. Standard library only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TWorkCrew {
public:
    // Starts Helpers threads (none for 0). Throws std::system_error when
    // the system refuses a thread; those already started are stopped.
    explicit TWorkCrew(int32_t Helpers);
    ~TWorkCrew();
    TWorkCrew(const TWorkCrew&) = delete;
    TWorkCrew& operator=(const TWorkCrew&) = delete;

    int32_t Helpers() const { return static_cast<int32_t>(FThreads.size()); }
    // Calls Task(0) .. Task(Count - 1), each once, on this thread and the
    // helpers, and returns when all have returned. Task must not throw. One
    // thread at a time may call Run.
    // Alongside, when given, is work of this thread's own that goes with the
    // tasks (taking their results as they come in, say): it is called
    // whenever this thread could take another task, first, and again as long
    // as it returns true, which it does when it got something done. Neither
    // may throw.
    void Run(size_t Count, const std::function<void(size_t)>& Task,
             const std::function<bool()>* Alongside = nullptr);

    // The helpers worth having on this machine: one less than its cores, at
    // most 7 (more cores gain little on the passes the step hands out).
    static int32_t DefaultHelpers();

private:
    void Stop();
    void RunBatch(size_t Count, const std::function<void(size_t)>& Task,
                  const std::function<bool()>* Alongside);
    void Serve(size_t Participant);
    bool ClaimTask(size_t Slice, uint64_t Batch, size_t& Index);
    bool ClaimNext(size_t Participant, uint64_t Batch, size_t& Turn, size_t& Index);
    void WorkOn(size_t Participant, uint64_t Batch);

    std::vector<std::thread> FThreads;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStopping = false;
    // The number of the batch handed out last.
    std::atomic<uint64_t> FBatch{0};
    // A batch's tasks in one slice per thread, the calling thread's first:
    // each starts on its own, where the tasks of the batch before were (the
    // step's positions of a pass are much like those of the pass before, so
    // their blocks are still in that thread's cache), then helps the others.
    // Each slice has a cache line of its own, so that claiming a task in one
    // does not take the line from the threads working on the others.
    struct alignas(64) TSlice {
        std::atomic<uint64_t> Next{0};
    };
    std::unique_ptr<TSlice[]> FSlices;
    std::atomic<const std::function<void(size_t)>*> FTask{nullptr};
    // Tasks done; each thread adds its own once it is out of tasks.
    alignas(64) std::atomic<size_t> FFinished{0};
    // The task count of the batch handed out last.
    std::atomic<size_t> FLastCount{0};
};
