// What the rule tests share: the spawns of the first two waves from the fixed random source, a
// point inside a rectangle, and a count of names.
#pragma once

#include "tests/fake_components.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace kvondaci::testing {

using Spawn = std::tuple<int, int, int>;  // X, Y, Speed

inline std::vector<Spawn> Wave(FakeGame& g) {
  std::vector<Spawn> out;
  for (int i = 1; i <= kSlotCount; ++i)
    out.emplace_back(g.W(i).X, g.W(i).Y, g.W(i).Speed);
  return out;
}

inline const std::vector<Spawn> kFirstWave = {{0, 110, 4},   {527, 126, 5}, {411, 145, 4},
                                              {228, 167, 4}, {291, 179, 8}, {36, 197, 8},
                                              {225, 230, 5}};
inline const std::vector<Spawn> kSecondWave = {{427, 110, 8}, {440, 129, 4}, {201, 152, 5},
                                               {506, 170, 6}, {91, 206, 5},  {473, 245, 6},
                                               {544, 279, 4}};

inline TPoint Inside(const TRect& r) { return {r.Left + 1, r.Top + 1}; }

inline int Count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

}  // namespace kvondaci::testing
