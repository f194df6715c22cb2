// The UTF-8 decoder: the lead byte gives the length, the continuation bytes the value, and only
// the shortest form of a Unicode scalar value is taken.
#include "media/utf8.h"

namespace kvondaci {

namespace {
constexpr unsigned char kFirstLead = 0x80;  // bytes below are ASCII, one byte each
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationTag = 0x80;
constexpr char32_t kContinuationBits = 0x3F;
constexpr int kContinuationShift = 6;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// A lead byte of a sequence of 1 + Extra bytes: (byte & Mask) == Tag, its own value bits under
// Bits; Least is the smallest value that needs this many bytes (below it the form is overlong).
struct Lead {
  unsigned char Mask;
  unsigned char Tag;
  int Extra;
  char32_t Bits;
  char32_t Least;
};
constexpr Lead kLeads[] = {
    {0xE0, 0xC0, 1, 0x1F, 0x80},
    {0xF0, 0xE0, 2, 0x0F, 0x800},
    {0xF8, 0xF0, 3, 0x07, 0x10000},
};

constexpr bool IsContinuation(unsigned char c) {
  return (c & kContinuationMask) == kContinuationTag;
}

constexpr bool IsScalarValue(char32_t c) {
  return c <= kLastCodePoint && (c < kFirstSurrogate || c > kLastSurrogate);
}
}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < kFirstLead) {
    ++at;
    return lead;
  }
  for (const Lead& l : kLeads) {
    if ((lead & l.Mask) != l.Tag) continue;
    // The sequence's last byte must lie inside the text.
    if (at + static_cast<std::size_t>(l.Extra) >= text.size()) break;
    char32_t c = lead & l.Bits;
    for (int i = 1; i <= l.Extra; ++i) {
      const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
      if (!IsContinuation(next)) {
        ++at;
        return kReplacementCharacter;
      }
      c = (c << kContinuationShift) | (next & kContinuationBits);
    }
    if (c < l.Least || !IsScalarValue(c)) break;
    at += static_cast<std::size_t>(l.Extra) + 1;
    return c;
  }
  ++at;
  return kReplacementCharacter;
}

}  // namespace kvondaci
