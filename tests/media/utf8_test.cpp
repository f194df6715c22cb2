// The UTF-8 decoder: every length at its edges, and a table of malformed input, each read as a
// view cut from a longer buffer so that a read past the view's end would find a byte that fits.
#include "media/utf8.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvondaci {
namespace {

constexpr char32_t kFffd = kReplacementCharacter;

// Each code point and the position after it, read from the first `length` bytes of `buffer`.
std::vector<std::pair<char32_t, std::size_t>> Decode(const std::string& buffer,
                                                     std::size_t length) {
  const std::string_view text(buffer.data(), length);
  std::vector<std::pair<char32_t, std::size_t>> out;
  for (std::size_t at = 0; at < text.size() && out.size() <= text.size();) {
    const char32_t c = NextCodePoint(text, at);
    out.emplace_back(c, at);
  }
  return out;
}

struct Case {
  const char* What;
  std::string Buffer;
  std::size_t Length;  // of the text read; the buffer's bytes after it are not the text's
  std::vector<std::pair<char32_t, std::size_t>> Want;
};

Case Whole(const char* what, std::string bytes,
           std::vector<std::pair<char32_t, std::size_t>> want) {
  const std::size_t length = bytes.size();
  return {what, std::move(bytes), length, std::move(want)};
}

TEST(NextCodePoint, ReadsEveryLengthUpToItsEdges) {
  const Case cases[] = {
      Whole("ASCII", "Az\x7F", {{'A', 1}, {'z', 2}, {0x7F, 3}}),
      Whole("Czech letters", "\xC4\x8D\xC3\xA1", {{0x10D, 2}, {0xE1, 4}}),
      Whole("two bytes, lowest and highest", "\xC2\x80\xDF\xBF", {{0x80, 2}, {0x7FF, 4}}),
      Whole("three bytes, lowest and highest", "\xE0\xA0\x80\xEF\xBF\xBF",
            {{0x800, 3}, {0xFFFF, 6}}),
      Whole("three bytes around the surrogates", "\xED\x9F\xBF\xEE\x80\x80",
            {{0xD7FF, 3}, {0xE000, 6}}),
      Whole("four bytes, lowest and highest", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
            {{0x10000, 4}, {0x10FFFF, 8}}),
      Whole("U+FFFD itself, three bytes", "\xEF\xBF\xBD", {{kFffd, 3}}),
      Whole("a NUL byte", std::string("a\0b", 3), {{'a', 1}, {0, 2}, {'b', 3}}),
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.Buffer, c.Length), c.Want) << c.What;
}

// A malformed byte gives U+FFFD and is passed over alone; what follows it is read afresh.
TEST(NextCodePoint, MalformedInputGivesReplacementsByteByByte) {
  const Case cases[] = {
      // The buffer holds the whole sequence; the text ends before its last byte.
      {"two bytes cut after the lead", "\xC4\x8D", 1, {{kFffd, 1}}},
      {"three bytes cut after two", "\xE2\x82\xAC", 2, {{kFffd, 1}, {kFffd, 2}}},
      {"four bytes cut after three", "\xF0\x9F\x98\x80", 3, {{kFffd, 1}, {kFffd, 2}, {kFffd, 3}}},
      {"four bytes cut after the lead", "\xF0\x9F\x98\x80", 1, {{kFffd, 1}}},
      Whole("a lead before ASCII",
            "\xC4"
            "A",
            {{kFffd, 1}, {'A', 2}}),
      Whole("three bytes broken by ASCII",
            "\xE2\x82"
            "A",
            {{kFffd, 1}, {kFffd, 2}, {'A', 3}}),
      Whole("a lead before a lead", "\xC4\xC4\x8D", {{kFffd, 1}, {0x10D, 3}}),
      Whole("a lone continuation byte", "\x80", {{kFffd, 1}}),
      Whole("continuation bytes between letters", "a\x8D\xBFz",
            {{'a', 1}, {kFffd, 2}, {kFffd, 3}, {'z', 4}}),
      Whole("overlong NUL in two bytes", "\xC0\x80", {{kFffd, 1}, {kFffd, 2}}),
      Whole("overlong U+007F in two bytes", "\xC1\xBF", {{kFffd, 1}, {kFffd, 2}}),
      Whole("overlong U+07FF in three bytes", "\xE0\x9F\xBF", {{kFffd, 1}, {kFffd, 2}, {kFffd, 3}}),
      Whole("overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF",
            {{kFffd, 1}, {kFffd, 2}, {kFffd, 3}, {kFffd, 4}}),
      Whole("the first surrogate", "\xED\xA0\x80", {{kFffd, 1}, {kFffd, 2}, {kFffd, 3}}),
      Whole("the last surrogate", "\xED\xBF\xBF", {{kFffd, 1}, {kFffd, 2}, {kFffd, 3}}),
      Whole("U+110000", "\xF4\x90\x80\x80", {{kFffd, 1}, {kFffd, 2}, {kFffd, 3}, {kFffd, 4}}),
      Whole("lead F5", "\xF5\x80\x80\x80", {{kFffd, 1}, {kFffd, 2}, {kFffd, 3}, {kFffd, 4}}),
      Whole("a five-byte lead", "\xF8\x88\x80\x80\x80",
            {{kFffd, 1}, {kFffd, 2}, {kFffd, 3}, {kFffd, 4}, {kFffd, 5}}),
      Whole("bytes FE and FF", "\xFE\xFF", {{kFffd, 1}, {kFffd, 2}}),
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.Buffer, c.Length), c.Want) << c.What;
}

}  // namespace
}  // namespace kvondaci
