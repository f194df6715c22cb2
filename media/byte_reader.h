// Outside bytes read safely: little-endian numbers and four-character ids at given offsets,
// every read checked against the end. A read past the end throws with the decoder's own words.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvondaci {

class ByteReader {
 public:
  // `failPrefix` starts the message of the error a read past the end throws.
  ByteReader(std::span<const std::uint8_t> bytes, std::string_view failPrefix)
      : bytes_(bytes), failPrefix_(failPrefix) {}

  std::size_t Size() const { return bytes_.size(); }
  // True when `count` bytes from `at` lie inside.
  bool Holds(std::size_t at, std::size_t count) const {
    return at <= bytes_.size() && bytes_.size() - at >= count;
  }

  std::uint8_t U8(std::size_t at) const {
    Need(at, 1);
    return bytes_[at];
  }
  std::uint16_t U16(std::size_t at) const {
    Need(at, 2);
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  std::uint32_t U32(std::size_t at) const {
    Need(at, 4);
    return std::uint32_t{bytes_[at]} | std::uint32_t{bytes_[at + 1]} << 8 |
           std::uint32_t{bytes_[at + 2]} << 16 | std::uint32_t{bytes_[at + 3]} << 24;
  }
  std::span<const std::uint8_t> Bytes(std::size_t at, std::size_t count) const {
    Need(at, count);
    return bytes_.subspan(at, count);
  }
  // True when the bytes at `at` spell `id`; false also when they run past the end.
  bool IdIs(std::size_t at, std::string_view id) const {
    return Holds(at, id.size()) &&
           std::equal(id.begin(), id.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, std::uint8_t u) { return static_cast<std::uint8_t>(c) == u; });
  }
  // Four bytes for a message: printable characters as they are, others as '?'.
  std::string IdText(std::size_t at) const {
    std::string id;
    for (const std::uint8_t c : Bytes(at, 4))
      id += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    return id;
  }

 private:
  void Need(std::size_t at, std::size_t count) const {
    if (!Holds(at, count)) throw std::runtime_error(failPrefix_ + "the file ends early");
  }

  std::span<const std::uint8_t> bytes_;
  std::string failPrefix_;
};

}  // namespace kvondaci
