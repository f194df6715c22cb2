// The review sheet: every committed picture and every pattern, magnified, on a checkerboard
// where the key colour is.
#pragma once

#include <filesystem>

namespace kvondaci::make {

void WriteContactSheet(const std::filesystem::path& assetsDir, const std::filesystem::path& png);

}  // namespace kvondaci::make
