// Lossless packing of the built-in sounds: a mono 8- or 16-bit PCM WAVE is stored as its header
// and trailer bytes as they are, and its samples as a linear prediction per block with the
// residual Rice-coded. The build packs (kvondaci-embed); the program unpacks at set-up, never in
// a frame, into exactly the file's bytes, so every decoder after it sees the committed WAVE.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kvondaci {

// True when the bytes start as a packed sound (and not as a plain file).
bool IsPackedWave(std::span<const std::uint8_t> bytes);

// The WAVE file's bytes, exactly as they were packed. Throws std::runtime_error
// ("Packed sound: ...") for bytes that are cut short, out of range or fail the checksum.
std::vector<std::uint8_t> UnpackWave(std::span<const std::uint8_t> packed);

// The packed form of a mono PCM WAVE of 8 or 16 bits; nothing for any other file (which is then
// kept as it is). The result always unpacks to `wave`.
std::optional<std::vector<std::uint8_t>> PackWave(std::span<const std::uint8_t> wave);

}  // namespace kvondaci
