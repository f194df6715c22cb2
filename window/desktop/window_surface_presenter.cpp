// The copy of the back surface into the window surface, in blocks of the scale.
#include "window/desktop/window_surface_presenter.h"

#include "window/desktop/pixel_blocks.h"

#include <algorithm>
#include <bit>
#include <span>

namespace kvondaci {

bool CanPresentInto(const SDL_Surface* target) {
  if (target == nullptr || target->pixels == nullptr) return false;
  const Uint32 format = target->format->format;
  return !SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_ISPIXELFORMAT_FOURCC(format);
}

namespace {

// Black on the window surface around the rectangle `blocks`, which lies within it.
void ClearAround(SDL_Surface* target, const SDL_Rect& blocks) {
  const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
  const int right = blocks.x + blocks.w;
  const int bottom = blocks.y + blocks.h;
  const SDL_Rect border[] = {{0, 0, target->w, blocks.y},
                             {0, bottom, target->w, target->h - bottom},
                             {0, blocks.y, blocks.x, blocks.h},
                             {right, blocks.y, target->w - right, blocks.h}};
  for (const SDL_Rect& rect : border) {
    if (rect.w > 0 && rect.h > 0) SDL_FillRect(target, &rect, black);
  }
}

// What changed on `surface` since its last present, from `rows` (its pixels) into the blocks at
// `corner`, which hold the rest already: each run of changed blocks of each row.
void CopyChangedInBlocks(const BackSurface& surface, const PixelRows& rows, int scale,
                         std::uint8_t* corner, int targetPitch) {
  const std::span<const std::uint64_t> changed = surface.ChangedBlocks();
  const auto blockWidth = static_cast<std::size_t>(surface.BlockWidth());
  const auto width = static_cast<std::size_t>(rows.Width);
  for (int y = 0; y < rows.Height; ++y) {
    ForEachRun(changed[static_cast<std::size_t>(y)], [&](int first, int run) {
      const std::size_t from = std::min(static_cast<std::size_t>(first) * blockWidth, width);
      const std::size_t to = std::min(static_cast<std::size_t>(first + run) * blockWidth, width);
      if (from >= to) return;
      const PixelRows piece{rows.Data + static_cast<std::ptrdiff_t>(y) * rows.Pitch +
                                from * kBackSurfaceBytesPerPixel,
                            static_cast<int>(to - from), 1, rows.Pitch};
      CopyInBlocks(piece, kBackSurfaceBytesPerPixel, scale,
                   corner + static_cast<std::ptrdiff_t>(y) * scale * targetPitch +
                       static_cast<std::ptrdiff_t>(from) * scale * kBackSurfaceBytesPerPixel,
                   targetPitch);
    });
  }
}

}  // namespace

WindowSurfacePresenter::WindowSurfacePresenter(SDL_Window* window, int scale)
    : WindowPresenter(scale), window_(window) {
  SDL_AddEventWatch(&WindowSurfacePresenter::OnEvent, this);
}

WindowSurfacePresenter::~WindowSurfacePresenter() {
  SDL_DelEventWatch(&WindowSurfacePresenter::OnEvent, this);
  MoveHome();
}

void WindowSurfacePresenter::Attach(BackSurface* back) {
  MoveHome();
  back_ = back;
}

void WindowSurfacePresenter::MoveHome() {
  if (shared_ == nullptr) return;
  if (back_ != nullptr) back_->MoveHome();
  shared_ = nullptr;
}

int WindowSurfacePresenter::OnEvent(void* self, SDL_Event* event) {
  auto* presenter = static_cast<WindowSurfacePresenter*>(self);
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
      event->window.windowID == SDL_GetWindowID(presenter->window_)) {
    presenter->MoveHome();
    presenter->borderBlack_ = false;
  }
  return 1;
}

bool WindowSurfacePresenter::Remake() {
  MoveHome();
  borderBlack_ = false;
  return CanPresentInto(SDL_GetWindowSurface(window_));
}

bool WindowSurfacePresenter::CanLiveIn(const SDL_Surface* target) const {
  return Scale() == 1 && Corner().x == 0 && Corner().y == 0 && target->w == kSceneWidth &&
         target->h == kSceneHeight && target->format->format == kBackSurfaceFormat &&
         target->pitch == kSceneWidth * kBackSurfaceBytesPerPixel && !SDL_MUSTLOCK(target);
}

// One copy a frame, in blocks of the scale, from the back surface or, when the window surface
// has another pixel format, from its conversion, and black around the blocks. The blocks sit at
// the corner given, or at the window's top-left while the surface is too small for them there
// (a fullscreen switch under way); a window too small for them gets the scene unscaled, cut at
// its edges.
bool WindowSurfacePresenter::Show(const BackSurface& surface) {
  if (shared_ != nullptr) {
    // No size change since the move (the watch would have moved the back surface home), so the
    // window surface is the one it lives in.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target != nullptr && target->pixels == shared_ && surface.LivesIn(shared_) &&
        CanLiveIn(target)) {
      surface.Pixels();  // a fill still waiting is written
      return SDL_UpdateWindowSurface(window_) == 0;
    }
    MoveHome();
  }
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!CanPresentInto(target)) return false;
  const int scale =
      std::max(1, std::min({Scale(), target->w / kSceneWidth, target->h / kSceneHeight}));
  const int width = std::min(target->w / scale, surface.Width());
  const int height = std::min(target->h / scale, surface.Height());
  SDL_Rect blocks{Corner().x, Corner().y, width * scale, height * scale};
  if (blocks.x < 0 || blocks.y < 0 || blocks.x + blocks.w > target->w ||
      blocks.y + blocks.h > target->h) {
    blocks.x = blocks.y = 0;
  }
  const int bytesPerPixel = target->format->BytesPerPixel;
  PixelRows rows{reinterpret_cast<const std::uint8_t*>(surface.Pixels().data()), width, height,
                 surface.Width() * kBackSurfaceBytesPerPixel};
  const bool converts = target->format->format != kBackSurfaceFormat;
  if (converts) {
    const int pitch = width * bytesPerPixel;
    converted_.resize(static_cast<std::size_t>(pitch) * height);
    if (SDL_ConvertPixels(width, height, kBackSurfaceFormat, rows.Data, rows.Pitch,
                          target->format->format, converted_.data(), pitch) != 0) {
      return false;
    }
    rows = {converted_.data(), width, height, pitch};
  }
  // The border stays black on the window surface from one frame to the next: written again only
  // when the blocks move or the surface is another (a size change, a remake).
  const bool borderKept = borderBlack_ && borderBlocks_.x == blocks.x &&
                          borderBlocks_.y == blocks.y && borderBlocks_.w == blocks.w &&
                          borderBlocks_.h == blocks.h;
  if (!borderKept) ClearAround(target, blocks);
  borderBlack_ = true;
  borderBlocks_ = blocks;
  // The blocks of the last frame stay on the window surface (the same surface, place and scale,
  // the same back surface whole in them): only what changed since is copied again.
  const bool blocksKept = borderKept && !converts && blocksOf_ == &surface &&
                          blocksScale_ == scale && width == surface.Width() &&
                          height == surface.Height() && !surface.AllChanged();
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  std::uint8_t* corner = static_cast<std::uint8_t*>(target->pixels) +
                         static_cast<std::ptrdiff_t>(blocks.y) * target->pitch +
                         static_cast<std::ptrdiff_t>(blocks.x) * bytesPerPixel;
  if (blocksKept) {
    CopyChangedInBlocks(surface, rows, scale, corner, target->pitch);
  } else {
    CopyInBlocks(rows, bytesPerPixel, scale, corner, target->pitch);
  }
  surface.ForgetChanges();
  blocksOf_ = &surface;
  blocksScale_ = scale;
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (SDL_UpdateWindowSurface(window_) != 0) return false;
  // The back surface this presenter was given moves into the surface just shown, which already
  // holds its pixels; the next frames are drawn there.
  if (back_ == &surface && CanLiveIn(target)) {
    back_->MoveInto(static_cast<Pixel*>(target->pixels));
    shared_ = target->pixels;
  }
  return true;
}

}  // namespace kvondaci
