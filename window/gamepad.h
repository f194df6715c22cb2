// Gamepads over SDL's GameController API: pads come and go while the game runs, every pad
// aims and shoots, and a pad that SDL's mapping database does not know still aims with its
// first two axes and shoots with its first button (SDL's Joystick API). What the pads do
// reaches the game as the mouse and keyboard do: through the cursor position that frames
// sample, a press, Enter and Esc.
#pragma once

#include "game/geometry.h"
#include "media/sdl_handles.h"
#include "window/pad_aim.h"

#include <SDL.h>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kvondaci {

// How the platform hands SDL its pads as they appear: in the page, a standard-mapped pad with
// its axes at rest, so that a stick held as it appears reaches SDL as a change
// (window/web/gamepad_web.cpp); on the desktop, as they are. On from Start to Stop.
void ShowAppearingPadsAtRest(bool on);

// What a pad asks of the game: a shot at the crosshair, Enter (a new game) or Esc (the end).
enum class PadAction { Shot, Enter, Esc };

class Gamepads {
 public:
  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // SDL's game-controller subsystem, once the video subsystem runs; without it the game has
  // no pads, which one line on standard error says (headed by `title`).
  void Start(std::string title);
  // The pads close and the subsystem stops; safe when it never started, and a second time.
  void Stop();

  // One of SDL's events at `nowMs`: a pad plugged in or out, a stick, trigger or button moved.
  // What it asks of the game, if anything; events of other kinds ask nothing.
  std::optional<PadAction> Handle(const SDL_Event& event, std::uint64_t nowMs);
  // Esc once a Back button has been held for kBackHoldMs by `nowMs`.
  std::optional<PadAction> TakeDue(std::uint64_t nowMs);
  // How long until a held Back button is due; nothing while none is held.
  std::optional<std::uint64_t> TimeToDue(std::uint64_t nowMs) const;
  // The crosshair for a frame that finds the pointer at `pointer` at `nowMs`, in scene pixels:
  // the pads' motion up to then counted in.
  TPoint Aim(TPoint pointer, std::uint64_t nowMs);
  std::size_t Count() const { return pads_.size(); }

  // Whether SDL reads the pads and their device monitors as it reads its queue, each time. It
  // does not while no pad is open and the platform lets the loop watch the monitors itself
  // (FindPadMonitors), nor without the subsystem.
  bool SdlReadsPads() const { return started_ && (monitors_.empty() || !pads_.empty()); }
  // The monitors for the loop's own wait while SDL does not read them; none otherwise.
  std::span<const int> Monitors() const;
  // SDL looks at the pads and their monitors once: pads plugged in or out since come as its
  // events.
  void ReadMonitors();
  // For a monitor that SDL's look left with something to read, so none of SDL's: SDL reads the
  // pads itself from now on.
  void GiveUpMonitors();

 private:
  using ControllerPtr = SdlHandle<SDL_GameController, SDL_GameControllerClose>;
  using JoystickPtr = SdlHandle<SDL_Joystick, SDL_JoystickClose>;
  struct Pad {
    SDL_JoystickID Id = -1;
    // A pad the mapping database knows is a controller; any other is a bare joystick.
    ControllerPtr Controller;
    JoystickPtr Joystick;
    Deflection Stick;
    int DpadX = 0;
    int DpadY = 0;
    // Since when a d-pad direction has been held.
    std::optional<std::uint64_t> DpadSince;
    TriggerShot Trigger;
    HoldButton Back{kBackHoldMs};
  };

  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  // SDL reads the pads in its reads of the queue exactly while SdlReadsPads() says so.
  void HandOverReading();
  Pad* Find(SDL_JoystickID id, bool controller);
  std::optional<PadAction> OnControllerButton(Pad& pad, const SDL_ControllerButtonEvent& event,
                                              std::uint64_t nowMs);
  void OnDpad(Pad& pad, std::uint64_t nowMs);
  // A mapped pad's stick as SDL holds it, a first value that it sent no event for included.
  void ReadStick(Pad& pad);
  // The crosshair moves by what the pads' deflections made of the time since the last call.
  void Advance(std::uint64_t nowMs);

  std::string title_;
  bool started_ = false;
  std::vector<Pad> pads_;
  std::vector<int> monitors_;
  SharedCrosshair crosshair_;
  std::optional<std::uint64_t> advancedMs_;
};

}  // namespace kvondaci
