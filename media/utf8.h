// The one UTF-8 decoder of the program: the game's texts and the program file's name are read
// through it, one code point at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace kvondaci {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point that starts at `at` (below text.size()) and moves `at` past it. A byte
// that starts no well-formed sequence (a continuation byte, a lead byte without all of its
// continuation bytes, an overlong form, a surrogate, a value past U+10FFFF) gives U+FFFD and
// moves `at` on by that one byte, so the next byte is read afresh.
char32_t NextCodePoint(std::string_view text, std::size_t& at);

}  // namespace kvondaci
