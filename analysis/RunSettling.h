// Where a run that is shown now and then settles, for the window's "Stop
// when the pattern settles". The window shows every so many generations,
// but a settling is seen generation by generation: this unit follows the
// run on a universe of its own from one shown generation to the next and
// watches each generation between (TSettleWatch). At each shown generation
// the copy is checked against what is shown: another pattern there (an
// edit, an opened file, a step back, a jump further than FollowLimit) begins
// the watch anew from it, so that a settling is only ever reported of the
// run the user sees.
#pragma once

#include "PatternSettling.h"

#include <cstdint>
#include <memory>
#include <optional>

class TRunSettling {
public:
    // Generations followed one by one between two shown ones at most: a run
    // that went further at once was HashLife's, too far to follow.
    static constexpr int64_t FollowLimit = int64_t{1} << 16;

    // Copy: the universe to follow the run on, of any engine.
    explicit TRunSettling(std::unique_ptr<TLifeUniverse> Copy);

    // The run shows Cells at Generation under Rule. Returns the settling
    // once, when it is first seen; nothing before and after, until another
    // pattern begins the watch anew.
    std::optional<TSettling> Shown(int64_t Generation, const TLifeCells& Cells,
                                   const TLifeRule& Rule);
    // The next shown generation begins the watch anew.
    void Forget() { FFollowing = false; }

private:
    void Begin(int64_t Generation, const TLifeCells& Cells, const TLifeRule& Rule);

    std::unique_ptr<TLifeUniverse> FCopy;
    std::optional<TSettleWatch> FWatch;
    bool FFollowing = false;
    bool FReported = false;
};
