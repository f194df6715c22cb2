// ALSA's library is not linked: it is opened by its soname, as SDL opens it, so that both reach
// the one loaded copy and its one error handler.
#include "media/alsa_messages.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace kvondaci {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

// snd_lib_error_handler_t and snd_lib_error_set_handler, from <alsa/error.h>.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

// May run on SDL's audio thread too (a device that fails mid-game): it touches nothing.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

bool SetQuietHandler() {
  // Never closed: the handler must stay set for every later start of SDL's audio.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return false;
  auto* set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  return set != nullptr && set(DropAlsaMessage) == 0;
}

}  // namespace

void QuietAlsaMessages() { [[maybe_unused]] static const bool quiet = SetQuietHandler(); }

#else

void QuietAlsaMessages() {}

#endif

}  // namespace kvondaci
