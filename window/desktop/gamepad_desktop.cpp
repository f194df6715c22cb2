// The desktop's pads reach SDL as they are: SDL reads a pad's axes itself as it opens it.
#include "window/gamepad.h"

namespace kvondaci {

void ShowAppearingPadsAtRest(bool /*on*/) {}

}  // namespace kvondaci
