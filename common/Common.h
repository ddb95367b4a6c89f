// Small routines and types shared by every subsystem: the program's one
// exception type, the heap resizing used by the field's arrays, the root of the
// field classes and the 32-bit min/max and wrap-around helpers. Standard
// library only.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

// The program's general exception type: every error the engine or a reader
// raises carries a fixed, user-readable message and is shown by the top-level
// handler of the window or printed by the command-line runner.
class TQuorvanError : public std::runtime_error {
public:
    explicit TQuorvanError(const std::string& message) : std::runtime_error(message) {}
};

// Which of the field's fixed limits a write or a generation step reached.
enum TLimitKind : uint8_t {
    lkLines,     // block rows (lines) in the field
    lkBlocks,    // blocks in one block row
    lkBoardEdge, // the next generation would have cells beyond the 32-bit board
    lkMemory,    // the run's memory budget
};

// A field reached one of its limits: the pattern has grown too large for the
// field, or a run would carry it past the board's edge or its memory budget,
// which is no fault of a file. Callers that say so in their own words
// (at which generation, which limit) recognise it by this type; what() keeps
// the field's own message, Limit() names the limit in plain words.
class TLimitError : public TQuorvanError {
public:
    TLimitError(TLimitKind Kind, const std::string& Message, std::string Limit)
        : TQuorvanError(Message), FKind(Kind), FLimit(std::move(Limit)) {}
    TLimitKind Kind() const { return FKind; }
    const std::string& Limit() const { return FLimit; }

private:
    TLimitKind FKind;
    std::string FLimit;
};

// What the window and quorvan-cli say when a run reached a limit at
// generation N: "the run stopped at generation N, where the pattern reached a
// limit of the field: at most ...", "the run reached the edge of the board at
// generation N: ..." or "the run ran out of memory at generation N: ...".
std::string LimitReachedText(int64_t Generation, const TLimitError& Error);

// Grows, shrinks, allocates or releases the heap block P refers to.
// NewSize 0 releases (P becomes null); OldSize 0 allocates NewSize bytes with
// undefined contents; otherwise the smaller of both sizes is kept. A failed
// allocation throws std::bad_alloc and leaves P and its block unchanged.
void ResizeMem(void*& P, int32_t OldSize, int32_t NewSize);

// Root of the field classes. It carries no data; fields are owned through it
// only by their own users, so the destructor is virtual.
class TRWObject {
public:
    virtual ~TRWObject() = default;

protected:
    TRWObject() = default;
    TRWObject(const TRWObject&) = default;
    TRWObject& operator=(const TRWObject&) = default;
};

inline int32_t MinLong(int32_t A, int32_t B) {
    return A < B ? A : B;
}
inline int32_t MaxLong(int32_t A, int32_t B) {
    return A > B ? A : B;
}

// 32-bit arithmetic that wraps around, as field coordinates, generation counts
// and tick differences do: computed unsigned, so no signed overflow occurs.
inline int32_t WrapAdd(int32_t A, int32_t B) {
    return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}
inline int32_t WrapSub(int32_t A, int32_t B) {
    return static_cast<int32_t>(static_cast<uint32_t>(A) - static_cast<uint32_t>(B));
}
