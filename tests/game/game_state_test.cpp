// The random source every spawn draws from.
#include "game/game_state.h"

#include <gtest/gtest.h>

namespace kvondaci {
namespace {

TEST(NextRandom, IsTheHighWordOfStateTimesN) {
  TGameState s;
  EXPECT_EQ(NextRandom(s, 613), 0);  // state 1: 1 × 613 >> 32
  EXPECT_EQ(s.RandomState, 1u);
  EXPECT_EQ(NextRandom(s, 1 << 30), static_cast<int>((134775814ull << 30) >> 32));
}

}  // namespace
}  // namespace kvondaci
