// The program's window and message loop over SDL2. One thread: ticks and input events reach the
// game's handlers one at a time, and the loop sleeps in SDL until the next event or tick.
#include "window/application.h"

#include "assets/catalogue.h"
#include "window/error_box.h"
#include "window/fullscreen.h"
#include "window/icon.h"
#include "window/input.h"
#include "window/window_placement.h"
#include "window/window_system.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <utility>

namespace kvondaci {

namespace {

constexpr const char* kCaption = "Kvondáci";
// WM_CLASS of the window; the desktop entry's StartupWMClass names it.
constexpr const char* kWindowClass = "kvondaci";
constexpr int kWindowLeft = 194;
constexpr int kWindowTop = 108;
// The longest the loop's own wait goes without a read of SDL's queue.
constexpr std::uint64_t kQueueReadMs = 500;

void ConfigureSdl() {
  PrepareWindowSystem(kWindowClass);
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A small window on the desktop: the screen saver may still come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, kCaption);
}

// When no window system answers, SDL falls back to drivers that show nothing; a game that no
// one can see is not started, unless such a driver was asked for by name.
bool OnlyAnInvisibleDisplay() {
  constexpr std::array<std::string_view, 2> kInvisibleDrivers = {"offscreen", "dummy"};
  const char* current = SDL_GetCurrentVideoDriver();
  if (current == nullptr) return true;
  const std::string_view driver = current;
  if (std::find(kInvisibleDrivers.begin(), kInvisibleDrivers.end(), driver) ==
      kInvisibleDrivers.end()) {
    return false;
  }
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked == nullptr || std::string_view(asked).find(driver) == std::string_view::npos;
}

// Events the game never uses: not queued, so they do not wake the loop.
void IgnoreUnusedEvents() {
  for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP,
                            SDL_TEXTEDITING, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
}

}  // namespace

Application::Application(std::string title, GameCatalogue catalogue)
    : title_(std::move(title)), catalogue_(catalogue), position_{kWindowLeft, kWindowTop} {}

Application::~Application() = default;

template <typename Handler> void Application::Guarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError("Unknown error");
  }
}

void Application::ShowError(const char* message) {
  ShowErrorBox(shown_ ? window_.get() : nullptr, title_, message);
}

int Application::Run() {
  if (!StartUp()) return EXIT_FAILURE;
  EventLoop();
  ShutDown();
  return EXIT_SUCCESS;
}

// The start-up order: the display, the sound device, the window object with its components (not
// yet shown), the creation event, then the first show, which starts the drawing device.
bool Application::StartUp() {
  if (!OpenDisplay()) return false;
  // Without a sound device the game is silent for the whole run.
  std::unique_ptr<SoundDevice> sound = OpenMixerOrSilent();
  if (!sound->Started()) {
    std::fprintf(stderr, "%s: no sound device, the game plays silently: %s\n", title_.c_str(),
                 SDL_GetError());
  }
  if (!CreateGameWindow()) return false;
  if (!AssembleComponents(std::move(sound))) return false;
  RaiseCreation();
  // A window that nothing can draw into and that never appears ends the program at once.
  if (!ShowGameWindow()) {
    ShutDown();
    return false;
  }
  return true;
}

bool Application::OpenDisplay() {
  ConfigureSdl();
  if (!video_.Start()) {
    std::fprintf(stderr, "%s: cannot open the display: %s\n", title_.c_str(), SDL_GetError());
    return false;
  }
  if (OnlyAnInvisibleDisplay()) {
    std::fprintf(stderr, "%s: cannot open the display: no window system answered\n",
                 title_.c_str());
    return false;
  }
  IgnoreUnusedEvents();
  pads_.Start(title_);
  platform_.FollowPads(&pads_);
  return true;
}

bool Application::CreateGameWindow() {
  window_.reset(SDL_CreateWindow(kCaption, kWindowLeft, kWindowTop, kSceneWidth, kSceneHeight,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) {
    std::fprintf(stderr, "%s: cannot open the window: %s\n", title_.c_str(), SDL_GetError());
    return false;
  }
  platform_.SetWindow(window_.get());
  ScaleNewWindow();
  try {
    SetWindowIcon(window_.get());
  } catch (const std::exception& e) {
    // The game runs as well without it; say why the task bar shows no icon.
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), e.what());
  }
  return true;
}

// The five components over the catalogue and the sound device, and the game window over them.
// The timer runs from here on; no tick comes before the loop.
bool Application::AssembleComponents(std::unique_ptr<SoundDevice> sound) {
  try {
    AssembledGame game = AssembleGame(state_, platform_, std::move(sound), nullptr, catalogue_);
    game_ = std::move(game.Window);
    parts_ = game.Parts;
    const TDrawTimer& settings = game_->DrawTimer();
    timer_.emplace(SDL_GetTicks64, static_cast<std::uint32_t>(std::max(settings.Interval, 0)));
    if (settings.Enabled) timer_->Start();
  } catch (const std::exception& e) {
    ShowError(e.what());
    return false;
  }
  return true;
}

// The creation event: cursor hidden, the first game with its seven spawn sounds.
void Application::RaiseCreation() {
  Guarded([this] { game_->FormCreate(); });
}

void Application::ScaleNewWindow() {
  const WindowPlacement placement = ScaleToDesktop(window_.get(), position_);
  windowScale_ = placement.Scale;
  position_ = placement.Position;
  PlaceScene();
}

void Application::RescaleToWindow() {
  if (!window_) return;
  // In fullscreen the scene follows the size the window has now, whatever the compositor's.
  if (fullscreen_.On()) {
    PlaceScene();
    return;
  }
  const std::optional<SceneScale> scale = FollowPixelRatio(window_.get(), windowScale_);
  if (!scale) return;
  windowScale_ = *scale;
  PlaceScene();
}

void Application::SwitchFullscreen() {
  if (!fullscreen_.Switch(window_.get())) {
    const char* reason = SDL_GetError();
    if (reason != nullptr && *reason != '\0') {
      std::fprintf(stderr, "%s: cannot switch fullscreen: %s\n", title_.c_str(), reason);
    }
    return;
  }
  PlaceScene();
}

void Application::PlaceScene() {
  scale_ = fullscreen_.On() ? fullscreen_.Scene(window_.get()) : windowScale_;
  platform_.SetScale(scale_);
  if (!presenter_) return;
  presenter_->SetScale(scale_.Scale);
  presenter_->SetCorner({scale_.Left, scale_.Top});
}

// The drawing device starts as the window is first shown, once. SDL makes its X11 window anew
// for an OpenGL renderer, so the renderer comes just before the window is mapped: no flicker,
// and the frame hints are set on the window that is shown.
// False when the window cannot reach the screen at all: the game is not left running unseen.
bool Application::ShowGameWindow() {
  const std::optional<std::string> deviceError = StartDrawingDevice();
  // A window made anew for OpenGL opens where it was first made, not where it was moved since.
  if (position_.x != kWindowLeft || position_.y != kWindowTop) {
    SDL_SetWindowPosition(window_.get(), position_.x, position_.y);
  }
  SetFixedFrameHints(window_.get());
  FollowDpiChanges(window_.get());
  // SDL places the client area; the designed position is the frame's outer corner. Where the
  // frame is known before the window shows (Windows), the window opens there and is not moved
  // once shown: a window moved just after it is mapped can go on showing its first frame for
  // seconds while the game runs. On X11 the window manager tells the frame once the window is
  // mapped, or with the first events after (OnWindowEvent).
  const auto placeFrame = [this] { return PlaceFrame(window_.get(), scale_.Scale, position_); };
  framePlaced_ = placeFrame();
  SDL_ShowWindow(window_.get());
  shown_ = true;
  if (!framePlaced_) framePlaced_ = placeFrame();
  RescaleToWindow();
  if (!deviceError) return true;
  // On X11 the window shows either way, without a scene.
  ShowError(deviceError->c_str());
  if (ShowsWithoutDrawing(window_.get())) return true;
  std::fprintf(stderr, "%s: the window cannot be shown: %s\n", title_.c_str(),
               deviceError->c_str());
  return false;
}

// On failure every frame fails its can-draw test, and input still reaches the handlers.
std::optional<std::string> Application::StartDrawingDevice() {
  try {
    presenter_ = MakePresenter(window_.get(), scale_.Scale);
    parts_.Draw->Initialize(presenter_.get());
    return std::nullopt;
  } catch (const std::exception& e) {
    if (parts_.Draw->Initialized()) parts_.Draw->Finalize();
    presenter_.reset();
    return e.what();
  }
}

// Each pass reads the window system's queue once, at the start of the wait: a wait reads it
// before it sleeps, so what came during a tick is handled then, before any sleep, and a wait
// that ran out has just found it empty. SDL's every read also looks at the pads' device
// monitors, so each read saved is a handful of system calls a frame. Where the loop waits on
// the window system itself, a tick reads nothing at all: the queue is read when the window
// system or a pad monitor wakes the wait.
void Application::EventLoop() {
  bool readQueue = true;
  while (!platform_.Terminated()) {
    Step(readQueue);
    if (platform_.Terminated()) break;
    readQueue = WaitForEventOrTick();
  }
}

bool Application::Step(bool readQueue) {
  SDL_Event event;
  if (readQueue) {
    queueReadMs_ = SDL_GetTicks64();
    // A read of the queue sees the pads come and go as SDL's own reads do when they read them.
    if (!pads_.SdlReadsPads()) pads_.ReadMonitors();
  }
  const auto next = [&] {
    return readQueue ? SDL_PollEvent(&event) != 0
                     : SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  };
  // Everything waiting is handled before the next tick.
  while (!platform_.Terminated() && next())
    Dispatch(event);
  OnPadAction(pads_.TakeDue(SDL_GetTicks64()));
  if (platform_.Terminated()) return false;
  const std::optional<std::int32_t> lag = timer_->TakeTick();
  if (!lag) return false;
  Tick(*lag);
  return true;
}

// Sleep until an event comes, the next tick or a held Back button is due; unfocused, until an
// event comes.
bool Application::WaitForEventOrTick() {
  std::optional<std::uint64_t> wait = timer_->TimeToNextTick();
  const std::uint64_t now = SDL_GetTicks64();
  if (const std::optional<std::uint64_t> held = pads_.TimeToDue(now)) {
    wait = std::min(wait.value_or(*held), *held);
  }
  if (!pads_.SdlReadsPads()) {
    if (const std::optional<bool> readQueue = WaitOnOwn(wait, now)) return *readQueue;
  }
  SDL_Event event;
  const int got =
      wait ? SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint64_t>(*wait, INT_MAX)))
           : SDL_WaitEvent(&event);
  if (got == 0) return false;
  Dispatch(event);
  return true;
}

// The loop's own wait on the window system and the pads' monitors; whether the queue is to be
// read, or nothing where the platform has no such wait. SDL's reads of the queue also see to
// what no message announces (a quit asked by a signal, a focus change held back around a mode
// change, a pad found by a periodic search where a monitor is missing), so the queue and the
// pads are read at least every kQueueReadMs all the same.
std::optional<bool> Application::WaitOnOwn(std::optional<std::uint64_t> waitMs,
                                           std::uint64_t nowMs) {
  const std::uint64_t sinceRead = nowMs - std::min(nowMs, queueReadMs_);
  if (sinceRead >= kQueueReadMs) return true;
  const std::uint64_t untilRead = kQueueReadMs - sinceRead;
  const std::optional<WindowSystemWake> woke = WaitOnWindowSystem(
      window_.get(), pads_.Monitors(), std::min(waitMs.value_or(untilRead), untilRead));
  if (!woke) {
    // No such wait here (Wayland): SDL's own wait reads the pads and their monitors.
    pads_.GiveUpMonitors();
    return std::nullopt;
  }
  if (woke->Pads) {
    pads_.ReadMonitors();
    // SDL has read its monitors; one that still has something to read is another's.
    const std::optional<WindowSystemWake> after =
        WaitOnWindowSystem(window_.get(), pads_.Monitors(), 0);
    if (after && after->Pads) pads_.GiveUpMonitors();
  }
  return woke->Events || woke->Pads;
}

void Application::Dispatch(const SDL_Event& event) {
  switch (event.type) {
  case SDL_QUIT:
    Guarded([this] { game_->Close(); });
    break;
  case SDL_WINDOWEVENT:
    OnWindowEvent(event.window);
    break;
  case SDL_MOUSEBUTTONDOWN:
    OnMouseDown(event.button);
    break;
  case SDL_KEYDOWN:
    // Alt+Enter switches fullscreen and is no Enter: Enter with Alt held types nothing.
    if (IsFullscreenKey(event.key)) {
      SwitchFullscreen();
      break;
    }
    KeyPress(CharacterOfKey(event.key));
    break;
  case SDL_TEXTINPUT:
    KeyPress(CharacterOfText(event.text));
    break;
  case SDL_RENDER_DEVICE_RESET:
    if (presenter_) presenter_->DeviceReset();
    break;
  default:
    OnPadAction(pads_.Handle(event, SDL_GetTicks64()));
    break;
  }
}

void Application::OnWindowEvent(const SDL_WindowEvent& event) {
  if (!framePlaced_) framePlaced_ = PlaceFrame(window_.get(), scale_.Scale, position_);
  const TDrawTimer& settings = game_->DrawTimer();
  switch (event.event) {
  case SDL_WINDOWEVENT_FOCUS_GAINED:
    // The time away is neither lag nor made up: the next tick comes one interval from now.
    if (settings.Enabled && !timer_->Running() && !clockHeld_) timer_->Start();
    focused_ = true;
    parts_.Sound->SetHeard(!muted_);
    break;
  case SDL_WINDOWEVENT_FOCUS_LOST:
    if (settings.ActiveOnly) timer_->Stop();
    focused_ = false;
    parts_.Sound->SetHeard(false);
    break;
  case SDL_WINDOWEVENT_EXPOSED:
    // A window that grows is exposed: in fullscreen the window system may grant its size after
    // SDL has announced the size it asked for, and announce nothing more.
    if (fullscreen_.On()) RescaleToWindow();
    // The last finished frame again, also while frames are stopped.
    if (presenter_) Guarded([this] { parts_.Draw->Repaint(); });
    break;
  case SDL_WINDOWEVENT_CLOSE:
    Guarded([this] { game_->Close(); });
    break;
  case SDL_WINDOWEVENT_SIZE_CHANGED:
  case SDL_WINDOWEVENT_DISPLAY_CHANGED:
    RescaleToWindow();
    break;
  default:
    break;
  }
}

void Application::HoldClock() {
  clockHeld_ = true;
  parts_.Sound->SetPaused(true);
  timer_->Stop();
}

void Application::ReleaseClock(std::uint64_t sinceMs) {
  clockHeld_ = false;
  parts_.Sound->SetPaused(false);
  if (game_->DrawTimer().Enabled && !timer_->Running()) timer_->Start(sinceMs);
}

void Application::SetMuted(bool muted) {
  muted_ = muted;
  if (parts_.Sound) parts_.Sound->SetHeard(focused_ && !muted_);
}

void Application::OnMouseDown(const SDL_MouseButtonEvent& event) {
  const std::optional<MousePress> press =
      PressOf(event, SDL_GetModState(), SDL_GetMouseState(nullptr, nullptr), scale_);
  if (!press) return;
  Guarded([&] { game_->GameDrawMouseDown(press->Button, press->Shift, press->X, press->Y); });
}

void Application::KeyPress(std::optional<char> key) {
  if (!key) return;
  Guarded([&] { game_->FormKeyPress(*key); });
}

// A pad's shot is a left press at the crosshair of the last frame, where a mouse press shoots.
void Application::OnPadAction(std::optional<PadAction> action) {
  if (!action) return;
  switch (*action) {
  case PadAction::Shot: {
    TShiftState shift;
    shift.Left = true;
    Guarded([&] {
      game_->GameDrawMouseDown(TMouseButton::Left, shift, state_.CursorX, state_.CursorY);
    });
    break;
  }
  case PadAction::Enter:
    KeyPress(kKeyEnter);
    break;
  case PadAction::Esc:
    KeyPress(kKeyEsc);
    break;
  }
}

void Application::Tick(int lagCount) {
  const std::uint64_t framesBefore = presenter_ ? presenter_->FramesPresented() : 0;
  Guarded([&] { game_->DrawTimerTimer(lagCount); });
  if (trace_.Waiting() && presenter_ && presenter_->FramesPresented() > framesBefore) {
    trace_.FirstFramePresented(title_, presenter_->Way(), scale_.Scale);
  }
}

// The window is hidden and destroyed, the drawing device stopped with it; then the components
// go, the drawing area first, then the sound device and the rest in reverse creation order.
// Safe after a start-up that stopped half-way, and a second time.
void Application::ShutDown() {
  if (window_) SDL_HideWindow(window_.get());
  if (parts_.Draw != nullptr && parts_.Draw->Initialized()) parts_.Draw->Finalize();
  presenter_.reset();
  platform_.SetWindow(nullptr);
  platform_.FollowPads(nullptr);
  pads_.Stop();
  window_.reset();
  // The parts belong to the game window and go with it.
  parts_ = {};
  game_.reset();
}

}  // namespace kvondaci
