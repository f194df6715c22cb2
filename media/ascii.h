// ASCII letter case, for the case-blind lookups of pictures and sounds by name.
#pragma once

#include <string>
#include <string_view>

namespace kvondaci {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

inline std::string AsciiLower(std::string_view s) {
  std::string lower(s);
  for (char& c : lower)
    c = AsciiLower(c);
  return lower;
}

}  // namespace kvondaci
