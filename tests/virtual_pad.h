// A virtual pad of SDL's (a virtual joystick, whose events come the same way as a plugged-in
// pad's), plugged in on construction and out by Unplug or when it goes: the pads' unit suite
// and the end-to-end program kvondaci-gamepad move its sticks and buttons as a player's hands
// would. SDL's joystick subsystem must be running.
#pragma once

#include <SDL.h>
#include <stdexcept>
#include <string>

namespace kvondaci {

// A virtual pad's trigger axis spans the joystick's whole range, which the mapping makes 0 (let
// go) to 32767 (pulled all the way): -32768 is let go.
inline constexpr int kVirtualTriggerRest = -32768;

class VirtualPad {
 public:
  // A game controller with SDL's standard axes and buttons, its triggers let go.
  static VirtualPad Mapped(const char* name = "Kvondaci test pad") {
    return VirtualPad(true, name, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX);
  }
  // A bare joystick of `axes` axes and `buttons` buttons that no mapping knows.
  static VirtualPad Bare(int axes, int buttons, const char* name = "Kvondaci test joystick") {
    return VirtualPad(false, name, axes, buttons);
  }

  VirtualPad(VirtualPad&& other) noexcept
      : joystick_(other.joystick_), id_(other.id_), mapped_(other.mapped_) {
    other.joystick_ = nullptr;
  }
  VirtualPad& operator=(VirtualPad&&) = delete;
  ~VirtualPad() { Unplug(); }

  SDL_JoystickID Id() const { return id_; }
  // Whether SDL found a mapping for it.
  bool IsMapped() const { return mapped_; }
  void Axis(int axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
  }
  void Stick(int x, int y) {
    Axis(0, x);
    Axis(1, y);
  }
  void Button(int button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  // SDL re-centres the pad's axes, then says it is gone.
  void Unplug() {
    if (joystick_ == nullptr) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
    }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
  }

 private:
  // Throws std::runtime_error, with SDL's reason, where SDL cannot attach or open it.
  VirtualPad(bool mapped, const char* name, int axes, int buttons) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
      throw std::runtime_error(std::string("cannot attach a virtual pad: ") + SDL_GetError());
    mapped_ = SDL_IsGameController(index) == SDL_TRUE;
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) {
      const std::string why = SDL_GetError();
      SDL_JoystickDetachVirtual(index);
      throw std::runtime_error("cannot open a virtual pad: " + why);
    }
    id_ = SDL_JoystickInstanceID(joystick_);
    if (mapped) {
      Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kVirtualTriggerRest);
      Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kVirtualTriggerRest);
    }
  }

  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
  bool mapped_ = false;
};

}  // namespace kvondaci
