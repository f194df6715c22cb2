// Fuzzes the UTF-8 decoder: every read moves on by one to four bytes and stays inside the text,
// every code point is a Unicode scalar value, and whatever is not a replacement for one byte is
// the shortest form of its value, byte for byte.
#include "media/utf8.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using kvondaci::fuzz::Require;

namespace {

// The shortest form of a scalar value, written independently of the decoder.
std::string Encode(char32_t c) {
  std::string out;
  auto put = [&out](char32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fuzzer's buffer is exactly `size` bytes: the sanitizer catches a read past the text.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const char32_t c = kvondaci::NextCodePoint(text, at);
    Require(at > from && at - from <= 4, "a read moves on by one to four bytes");
    Require(at <= text.size(), "a read stays inside the text");
    Require(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "a code point is a scalar value");
    const std::string_view read = text.substr(from, at - from);
    const bool replaced = c == kvondaci::kReplacementCharacter && read.size() == 1;
    Require(replaced || read == Encode(c), "what is read is the shortest form of its value");
  }
  return 0;
}
