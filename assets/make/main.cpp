// kvondaci-make-assets: draws and synthesises every built-in picture and sound, the icon and
// the review sheet, the same bytes on every run.
//
//   kvondaci-make-assets [--assets DIR]                       writes every file under DIR
//   kvondaci-make-assets --contact-sheet PNG [--assets DIR]   writes the review sheet
//
// DIR defaults to the source tree's assets/.
#include "assets/make/contact_sheet.h"
#include "assets/make/pictures.h"
#include "assets/make/sounds.h"
#include "assets/make/writers.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace kvondaci::make {
namespace {

namespace fs = std::filesystem;

constexpr int kBackgroundQuality = 92;
constexpr int kGlowQuality = 92;
constexpr int kLogoQuality = 94;
constexpr int kMaxKeyFixRounds = 64;

// The 16-colour icon as it shows, its masked pixels transparent.
SurfacePtr IconSurface(const IndexedIcon& icon) {
  constexpr int n = IndexedIcon::kSize;
  SurfacePtr s = NewSurface(n, n);
  CairoPtr cr = NewContext(s.get());
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * n + x;
      if (icon.Transparent[i]) continue;
      SetRgb(cr.get(), StandardPalette()[icon.Index[i]]);
      cairo_rectangle(cr.get(), x, y, 1, 1);
      cairo_fill(cr.get());
    }
  return s;
}

int CountKey(const Raster& r, Rgb key) {
  int n = 0;
  for (const Rgb& p : r.Pixels)
    n += p == key;
  return n;
}

// The background's key colour must not turn up by chance after decoding: where the decoder
// would give exactly the key, the source pixel is nudged and the picture encoded again.
Bytes EncodeBackground(Raster picture, int& keyPixels, int& nudged) {
  nudged = 0;
  for (int round = 0;; ++round) {
    Bytes jpeg = EncodeJpeg(picture, kBackgroundQuality);
    const Raster decoded = DecodeJpeg(jpeg);
    keyPixels = CountKey(decoded, kBackgroundKey);
    if (keyPixels == 0 || round == kMaxKeyFixRounds) return jpeg;
    for (std::size_t i = 0; i < decoded.Pixels.size(); ++i)
      if (decoded.Pixels[i] == kBackgroundKey) {
        Rgb& p = picture.Pixels[i];
        p.G = static_cast<std::uint8_t>(p.G >= 128 ? p.G - 3 : p.G + 3);
        ++nudged;
      }
  }
}

void WriteAll(const fs::path& dir) {
  fs::create_directories(dir / "pictures");
  fs::create_directories(dir / "sounds");
  fs::create_directories(dir / "icon");
  int keyPixels = 0, nudged = 0;
  WriteFile(dir / "pictures/background.jpg", EncodeBackground(DrawBackground(), keyPixels, nudged));
  std::cout << "background.jpg: " << keyPixels
            << " pixels decode to the key colour (149, 105, 92); " << nudged
            << " source pixels were nudged off it\n";
  WriteFile(dir / "pictures/cur.bmp", EncodeBmp(DrawCrosshair()));
  WriteFile(dir / "pictures/kvondak01.bmp", EncodeBmp(DrawWalkStrip()));
  WriteFile(dir / "pictures/kvsmrt.bmp", EncodeBmp(DrawDeathStrip()));
  WriteFile(dir / "pictures/add.jpg", EncodeJpeg(DrawGlow(), kGlowQuality));
  WriteFile(dir / "pictures/gameover.bmp", EncodeBmp(DrawGameOver()));
  WriteFile(dir / "pictures/logo.jpg", EncodeJpeg(DrawLogo(), kLogoQuality));
  for (const SoundFile& sound : Sounds())
    WriteFile(dir / "sounds" / sound.FileName, RenderSound(sound));
  const IndexedIcon icon = DrawIcon();
  WriteFile(dir / "icon/kvondaci.ico", EncodeIco(icon));
  WritePng(IconSurface(icon).get(), dir / "icon/kvondaci-32.png");
  WritePng(DrawIconSmooth(128).get(), dir / "icon/kvondaci-128.png");
  WritePng(DrawPageIcon(192, false).get(), dir / "icon/kvondaci-192.png");
  WritePng(DrawPageIcon(512, false).get(), dir / "icon/kvondaci-512.png");
  WritePng(DrawPageIcon(512, true).get(), dir / "icon/kvondaci-maskable-512.png");
  std::cout << "wrote the pictures, sounds and icon under " << dir.string() << "\n";
}

int Run(int argc, char** argv) {
  fs::path assets = KVONDACI_ASSETS_DIR;
  std::optional<fs::path> sheet;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--assets" || arg == "--contact-sheet") && i + 1 < argc) {
      (arg == "--assets" ? assets : sheet.emplace()) = argv[++i];
    } else {
      std::cerr << "usage: kvondaci-make-assets [--contact-sheet PNG] [--assets DIR]\n";
      return 2;
    }
  }
  if (sheet) {
    WriteContactSheet(assets, *sheet);
    std::cout << "wrote " << sheet->string() << "\n";
  } else {
    WriteAll(assets);
  }
  return 0;
}

}  // namespace
}  // namespace kvondaci::make

int main(int argc, char** argv) {
  try {
    return kvondaci::make::Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "kvondaci-make-assets: " << e.what() << "\n";
    return 1;
  }
}
