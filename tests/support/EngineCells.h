// The engines that a test of a caller of the universe interface runs on: a
// suite parameterised on TEngineKind runs each case on the block field and
// on HashLife, and names each run after its engine.
#pragma once

#include "BlockUniverse.h"
#include "HashLifeUniverse.h"
#include "LifeUniverse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

enum TEngineKind { ekBlock, ekHash };

inline std::unique_ptr<TLifeUniverse> MakeUniverse(TEngineKind Kind) {
    if (Kind == ekHash)
        return std::make_unique<THashLifeUniverse>();
    return std::make_unique<TBlockUniverse>();
}

inline std::string EngineName(const testing::TestParamInfo<TEngineKind>& Info) {
    return Info.param == ekHash ? "Hash" : "Block";
}

#define INSTANTIATE_ON_BOTH_ENGINES(Suite)                                                         \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, testing::Values(ekBlock, ekHash), EngineName)
