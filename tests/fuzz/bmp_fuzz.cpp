// Fuzzes the BMP decoder with the pattern cutting and the draws (see picture_fuzz.h).
#include "tests/fuzz/picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return kvondaci::fuzz::FuzzPicture(kvondaci::assets::PictureKind::Dib, data, size);
}
