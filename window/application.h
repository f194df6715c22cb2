// The program kvondaci: start-up in its fixed order, the event loop that raises the frame
// timer's ticks and delivers input, the application's error handler, and shut-down.
#pragma once

#include "game/game_state.h"
#include "game/game_window.h"
#include "media/game_assembly.h"
#include "window/display_scale.h"
#include "window/frame_timer.h"
#include "window/fullscreen.h"
#include "window/gamepad.h"
#include "window/platform.h"
#include "window/presenter.h"
#include "window/sdl_video.h"
#include "window/startup_trace.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kvondaci {

class Application {
 public:
  // `title` heads the error boxes; the lists are filled from `catalogue`, the built-in one unless
  // a test program gives its own.
  explicit Application(std::string title, GameCatalogue catalogue = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // From start-up to shut-down; the process's exit code.
  int Run();

  // The pieces of Run for a loop driven from outside (the browser's main loop): start-up up to
  // the loop, false (having said why) when the program cannot run; one pass of the loop, which
  // handles everything waiting and then the tick if one is due, true when a tick ran; how long
  // until the next tick is due (nothing while the timer is stopped); whether the window has
  // closed; and shut-down. `readQueue` false: only the events SDL has already queued, not the
  // window system's (the desktop loop, just after a wait that read it and found nothing).
  bool StartUp();
  bool Step(bool readQueue = true);
  std::optional<std::uint64_t> TimeToNextTick() const { return timer_->TimeToNextTick(); }
  bool Ended() const { return platform_.Terminated(); }
  void ShutDown();
  const TGameState& State() const { return state_; }
  // Held, the clock stands still as without the focus, and the focus does not start it; let go,
  // it starts as at the end of start-up, counted from the player's gesture `sinceMs` ago (at
  // most one interval back). The page holds a program made ready before that gesture.
  void HoldClock();
  void ReleaseClock(std::uint64_t sinceMs);
  // Muted, the sound is unheard as without the focus, and the clock runs on: what plays
  // meanwhile plays on unheard, and the focus does not bring it back.
  void SetMuted(bool muted);

 private:
  // The start-up steps, in their order.
  bool OpenDisplay();
  bool CreateGameWindow();
  bool AssembleComponents(std::unique_ptr<SoundDevice> sound);
  void RaiseCreation();
  bool ShowGameWindow();

  // The new window sized for the desktop's scale; and the scene's scale and corner for the
  // window as it is now, whenever its size, its display or the compositor's scale changes.
  void ScaleNewWindow();
  void RescaleToWindow();
  // Between the window and fullscreen; the scene's scale and corner for the window as it is.
  void SwitchFullscreen();
  void PlaceScene();
  std::optional<std::string> StartDrawingDevice();
  void EventLoop();
  // True when an event came (handled): the queue is to be read again.
  bool WaitForEventOrTick();
  std::optional<bool> WaitOnOwn(std::optional<std::uint64_t> waitMs, std::uint64_t nowMs);
  void Dispatch(const SDL_Event& event);
  void OnWindowEvent(const SDL_WindowEvent& event);
  void OnMouseDown(const SDL_MouseButtonEvent& event);
  void KeyPress(std::optional<char> key);
  void OnPadAction(std::optional<PadAction> action);
  void Tick(int lagCount);

  // Runs one handler; an error that escapes it is shown, and the program goes on.
  template <typename Handler> void Guarded(Handler&& handler);
  void ShowError(const char* message);

  std::string title_;
  GameCatalogue catalogue_;
  SdlVideo video_;
  // The pads close before the video subsystem stops.
  Gamepads pads_;
  // The game state lives once for the whole program, longer than the window.
  TGameState state_;
  SdlPlatform platform_;
  MediaParts parts_;
  WindowPtr window_;
  std::unique_ptr<WindowPresenter> presenter_;
  std::unique_ptr<TGameWindow> game_;
  std::optional<FrameTimer> timer_;
  // The scene's place now, and in the window (kept while fullscreen for the way back).
  SceneScale scale_;
  SceneScale windowScale_;
  FullscreenSwitch fullscreen_;
  // The designed position of the frame's outer corner, scaled with the window on X11.
  SDL_Point position_;
  bool shown_ = false;
  // The frame's outer corner is at position_, kept on the screen: false until the window system
  // tells the frame.
  bool framePlaced_ = false;
  // When the queue was last read (SDL_GetTicks64).
  std::uint64_t queueReadMs_ = 0;
  bool clockHeld_ = false;
  bool focused_ = true;
  bool muted_ = false;
  StartupTrace trace_;
};

}  // namespace kvondaci
