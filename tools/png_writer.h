// Writes a back surface as an 8-bit RGB PNG.
#pragma once

#include "media/surface.h"

#include <string>

namespace kvondaci {

// Throws std::runtime_error when the file cannot be written.
void WritePng(const std::string& path, const BackSurface& surface);

}  // namespace kvondaci
