// Fuzzes the sounds' packing both ways: any bytes given to the unpacker as a packed sound get the
// packed-sound error or come back as a file of the sizes they claim, and any WAVE file the packer
// takes unpacks to itself.
#include "media/wave_pack.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kvondaci::fuzz::Require;
  const std::span<const std::uint8_t> bytes(data, size);

  std::vector<std::uint8_t> packed = {'K', 'V', 'S', 'P'};
  packed.insert(packed.end(), bytes.begin(), bytes.end());
  try {
    const auto file = kvondaci::UnpackWave(packed);
    Require(packed.size() >= 8 && file.size() == (packed[4] | packed[5] << 8 | packed[6] << 16 |
                                                  std::size_t{packed[7]} << 24),
            "an unpacked file has the size it claims");
  } catch (const std::runtime_error& e) {
    Require(std::string(e.what()).rfind("Packed sound: ", 0) == 0, "a packed-sound error");
  }

  if (const auto repacked = kvondaci::PackWave(bytes))
    Require(kvondaci::UnpackWave(*repacked) ==
                std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
            "a packed file unpacks to itself");
  return 0;
}
