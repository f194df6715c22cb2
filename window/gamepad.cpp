// SDL's pad events to the crosshair's motion and the game's shots and keys.
#include "window/gamepad.h"

#include "window/window_system.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

namespace kvondaci {

namespace {

// A bare joystick aims with its first two axes and shoots with its first button.
constexpr int kBareAxisX = 0;
constexpr int kBareAxisY = 1;
constexpr int kBareShotButton = 0;
constexpr int kBareAxesNeeded = 2;
constexpr int kBareButtonsNeeded = 1;

// SDL may return null for a name, which must not reach a %s in fprintf.
const char* NameOr(const char* name) { return name != nullptr ? name : "(no name)"; }

}  // namespace

Gamepads::~Gamepads() { Stop(); }

void Gamepads::Start(std::string title) {
  title_ = std::move(title);
  ShowAppearingPadsAtRest(true);
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "%s: no gamepads: %s\n", title_.c_str(), SDL_GetError());
    return;
  }
  started_ = true;
  // What the pads send besides sticks, triggers and buttons would only wake the loop.
  for (const Uint32 type : {SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_CONTROLLERTOUCHPADDOWN,
                            SDL_CONTROLLERTOUCHPADMOTION, SDL_CONTROLLERTOUCHPADUP,
                            SDL_CONTROLLERSENSORUPDATE, SDL_JOYBATTERYUPDATED}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  monitors_ = FindPadMonitors();
  HandOverReading();
}

void Gamepads::Stop() {
  pads_.clear();
  monitors_.clear();
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
  }
  started_ = false;
  ShowAppearingPadsAtRest(false);
}

std::span<const int> Gamepads::Monitors() const {
  if (SdlReadsPads()) return {};
  return monitors_;
}

void Gamepads::ReadMonitors() {
  if (started_) SDL_JoystickUpdate();
}

void Gamepads::GiveUpMonitors() {
  monitors_.clear();
  HandOverReading();
}

// With no pad open SDL has only the monitors to read, and the loop's own wait watches them; an
// open pad is read in every read of the queue, as SDL does by itself.
void Gamepads::HandOverReading() {
  if (!started_) return;
  const char* reads = SdlReadsPads() ? "1" : "0";
  const char* was = SDL_GetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
  if (was != nullptr && std::string_view(was) == reads) return;
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, reads);
  // A pad opened while SDL read none is read now, as SDL reads one opened while it reads them.
  if (SdlReadsPads()) SDL_JoystickUpdate();
}

// Pads plugged in before the start come as added devices too, with the first events.
void Gamepads::Open(int deviceIndex) {
  // A device index shifts as devices come and go; the instance id stays with the device while it
  // is plugged in, so pads are stored and looked up by id.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A device reported twice is opened once.
  if (id < 0 || std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.Id == id; }))
    return;
  Pad pad;
  pad.Id = id;
  if (SDL_IsGameController(deviceIndex)) {
    pad.Controller.reset(SDL_GameControllerOpen(deviceIndex));
    if (!pad.Controller) {
      std::fprintf(stderr, "%s: gamepad %s ignored: %s\n", title_.c_str(),
                   NameOr(SDL_JoystickNameForIndex(deviceIndex)), SDL_GetError());
      return;
    }
  } else {
    pad.Joystick.reset(SDL_JoystickOpen(deviceIndex));
    if (!pad.Joystick) {
      std::fprintf(stderr, "%s: joystick %s ignored: %s\n", title_.c_str(),
                   NameOr(SDL_JoystickNameForIndex(deviceIndex)), SDL_GetError());
      return;
    }
    const char* name = NameOr(SDL_JoystickName(pad.Joystick.get()));
    if (SDL_JoystickNumAxes(pad.Joystick.get()) < kBareAxesNeeded ||
        SDL_JoystickNumButtons(pad.Joystick.get()) < kBareButtonsNeeded) {
      std::fprintf(stderr, "%s: joystick %s ignored: no mapping, and no two axes and a button\n",
                   title_.c_str(), name);
      return;
    }
    std::fprintf(stderr,
                 "%s: joystick %s has no mapping: its first two axes aim, its first button "
                 "shoots\n",
                 title_.c_str(), name);
  }
  // Reached only with an open handle; the early returns above drop `pad`, which closes whatever it
  // had opened. Growing the vector can move the pads, so a pointer from Find must not be kept
  // across this.
  pads_.push_back(std::move(pad));
}

void Gamepads::Close(SDL_JoystickID id) {
  std::erase_if(pads_, [id](const Pad& p) { return p.Id == id; });
}

// SDL sends plain joystick events for an opened controller as well. Matching the kind along with
// the id keeps one press of a mapped pad from also counting as a bare joystick's shot.
Gamepads::Pad* Gamepads::Find(SDL_JoystickID id, bool controller) {
  const auto found = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) {
    return p.Id == id && (p.Controller != nullptr) == controller;
  });
  return found == pads_.end() ? nullptr : &*found;
}

std::optional<PadAction> Gamepads::Handle(const SDL_Event& event, std::uint64_t nowMs) {
  switch (event.type) {
  case SDL_JOYDEVICEADDED:
    // The pads' motion until now is made: the new pad's stick, read in the next frame, counts
    // from here.
    Advance(nowMs);
    Open(event.jdevice.which);
    HandOverReading();
    return std::nullopt;
  case SDL_JOYDEVICEREMOVED:
    // What the pad's stick made of the time until now still counts.
    Advance(nowMs);
    Close(event.jdevice.which);
    HandOverReading();
    return std::nullopt;
  case SDL_CONTROLLERAXISMOTION:
    if (Pad* pad = Find(event.caxis.which, true)) {
      Advance(nowMs);
      switch (event.caxis.axis) {
      case SDL_CONTROLLER_AXIS_LEFTX:
        pad->Stick.X = event.caxis.value;
        break;
      case SDL_CONTROLLER_AXIS_LEFTY:
        pad->Stick.Y = event.caxis.value;
        break;
      case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        if (pad->Trigger.Move(event.caxis.value)) return PadAction::Shot;
        break;
      default:
        break;
      }
    }
    return std::nullopt;
  case SDL_CONTROLLERBUTTONDOWN:
  case SDL_CONTROLLERBUTTONUP:
    if (Pad* pad = Find(event.cbutton.which, true))
      return OnControllerButton(*pad, event.cbutton, nowMs);
    return std::nullopt;
  case SDL_JOYAXISMOTION:
    if (Pad* pad = Find(event.jaxis.which, false)) {
      Advance(nowMs);
      if (event.jaxis.axis == kBareAxisX) pad->Stick.X = event.jaxis.value;
      if (event.jaxis.axis == kBareAxisY) pad->Stick.Y = event.jaxis.value;
    }
    return std::nullopt;
  case SDL_JOYBUTTONDOWN:
    if (Find(event.jbutton.which, false) != nullptr && event.jbutton.button == kBareShotButton) {
      return PadAction::Shot;
    }
    return std::nullopt;
  default:
    return std::nullopt;
  }
}

std::optional<PadAction> Gamepads::OnControllerButton(Pad& pad,
                                                      const SDL_ControllerButtonEvent& event,
                                                      std::uint64_t nowMs) {
  const bool down = event.state == SDL_PRESSED;
  switch (event.button) {
  case SDL_CONTROLLER_BUTTON_A:
    if (down) return PadAction::Shot;
    break;
  case SDL_CONTROLLER_BUTTON_START:
    if (down) return PadAction::Enter;
    break;
  case SDL_CONTROLLER_BUTTON_BACK:
    if (down) {
      // The press only starts the hold, and a release before it is due calls it off through
      // Release.
      pad.Back.Press(nowMs);
    } else {
      pad.Back.Release();
    }
    break;
  case SDL_CONTROLLER_BUTTON_DPAD_UP:
  case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
  case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
  case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    OnDpad(pad, nowMs);
    break;
  default:
    break;
  }
  return std::nullopt;
}

// A d-pad press steps one pixel at once; held, it moves on as the stick does.
void Gamepads::OnDpad(Pad& pad, std::uint64_t nowMs) {
  Advance(nowMs);
  SDL_GameController* c = pad.Controller.get();
  const auto held = [c](SDL_GameControllerButton b) {
    return SDL_GameControllerGetButton(c, b) != 0 ? 1 : 0;
  };
  // Reads the state of all four buttons instead of the event's one, so opposite directions held
  // together cancel to 0.
  const int x = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - held(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  const int y = held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) - held(SDL_CONTROLLER_BUTTON_DPAD_UP);
  // Only an axis whose direction changed steps: with right held, pressing up gives (0, -1).
  // Letting go gives 0 on that axis, so a release does not step by itself.
  const TPoint step{x != pad.DpadX ? x : 0, y != pad.DpadY ? y : 0};
  pad.DpadX = x;
  pad.DpadY = y;
  // Any d-pad event restarts the hold time, even a release that leaves another direction held.
  pad.DpadSince = x != 0 || y != 0 ? std::optional<std::uint64_t>(nowMs) : std::nullopt;
  crosshair_.MovePads(step);
}

std::optional<PadAction> Gamepads::TakeDue(std::uint64_t nowMs) {
  for (Pad& pad : pads_) {
    // Returns at the first pad that is due; pads after it are asked on a later call.
    if (pad.Back.TakeDue(nowMs)) return PadAction::Esc;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> Gamepads::TimeToDue(std::uint64_t nowMs) const {
  std::optional<std::uint64_t> soonest;
  for (const Pad& pad : pads_) {
    if (const std::optional<std::uint64_t> due = pad.Back.TimeToDue(nowMs)) {
      // The earliest hold decides, so a loop that waits this long does not oversleep another
      // pad's.
      soonest = soonest ? std::min(*soonest, *due) : *due;
    }
  }
  return soonest;
}

void Gamepads::Advance(std::uint64_t nowMs) {
  // The first call has no earlier reading and only sets the mark. A longer gap counts as
  // kLongestAimStepMs, so the crosshair does not leap after a pause.
  const std::uint64_t elapsed =
      advancedMs_ && nowMs > *advancedMs_ ? std::min(nowMs - *advancedMs_, kLongestAimStepMs) : 0;
  // The mark never goes back, so an older `nowMs` cannot make the same time count twice. OnDpad
  // advances before it sets DpadSince, which keeps the unsigned subtraction below from wrapping.
  advancedMs_ = std::max(nowMs, advancedMs_.value_or(0));
  if (elapsed == 0) return;
  for (const Pad& pad : pads_) {
    const Deflection dpad =
        pad.DpadSince ? DpadDeflection(pad.DpadX, pad.DpadY, nowMs - *pad.DpadSince) : Deflection{};
    // Stick and d-pad add up but stay within full travel on each axis, so using both is no faster
    // than a stick pushed all the way.
    const Deflection stick{std::clamp(pad.Stick.X + dpad.X, -kStickFullTravel, kStickFullTravel),
                           std::clamp(pad.Stick.Y + dpad.Y, -kStickFullTravel, kStickFullTravel)};
    const AimStep step = MoveCrosshair(stick, elapsed, crosshair_.Rest());
    // Stored back at once, so the next pad in this loop, and the next call, start from what this
    // step left over.
    crosshair_.Rest() = step.Rest;
    crosshair_.MovePads(step.Pixels);
  }
}

// SDL takes the first value it reads of an axis for the axis's rest and sends no event for it,
// yet keeps it as the axis's state. A stick held as the pad appears (SDL reads it as it opens
// the pad), or pushed from rest on a pad that SDL reads only once it changes (the page's), would
// move nothing until let go and pushed again. So a mapped pad's stick is read from SDL's state
// in every frame, its rest 0 whatever SDL read first. A bare joystick's rest is SDL's guess: it
// aims by its events alone (a throttle or a pedal may rest at one end of its travel).
void Gamepads::ReadStick(Pad& pad) {
  if (!pad.Controller) return;
  pad.Stick = {SDL_GameControllerGetAxis(pad.Controller.get(), SDL_CONTROLLER_AXIS_LEFTX),
               SDL_GameControllerGetAxis(pad.Controller.get(), SDL_CONTROLLER_AXIS_LEFTY)};
}

TPoint Gamepads::Aim(TPoint pointer, std::uint64_t nowMs) {
  // Every event has been handled by now: what SDL holds beyond them is a stick's first value,
  // pushed since the last frame (or held since its pad appeared).
  for (Pad& pad : pads_)
    ReadStick(pad);
  Advance(nowMs);
  return crosshair_.Sample(pointer);
}

}  // namespace kvondaci
