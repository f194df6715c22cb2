// Preloaded into the game by scripts/measure.sh: notes the times of a few events, changes nothing.
#define _GNU_SOURCE
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int logFd = -1;
static SDL_AudioCallback gameCallback;
static void* gameUserdata;
static _Atomic long long unmixedPlay;  // wall time of a play not yet in a mixer buffer
static int framePresented;
static __thread int inPlay;

static long long Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void Note(const char* format, ...) {
  if (logFd < 0) return;
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0) (void)!write(logFd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
}

__attribute__((constructor)) static void Load(void) {
  const char* path = getenv("KVONDACI_PROBE_LOG");
  if (path) logFd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  Note("load %lld\n", Now());
}

// The real function behind ours. dlsym returns an object pointer; POSIX guarantees it holds a
// function's address, and reading it through a pointer of the function's type keeps ISO C calm.
#define NEXT(name) (*(__typeof__(&name)*)(void*[]){dlsym(RTLD_NEXT, #name)})

// The first upload of a back surface that is not all black is the first frame.
int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
  const long long t = Now();
  if (!framePresented && pixels && !rect) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, NULL, NULL, &w, &h);
    for (int y = 0; y < h && !framePresented; ++y) {
      const Uint32* row = (const Uint32*)((const Uint8*)pixels + (size_t)y * (size_t)pitch);
      for (int x = 0; x < w; ++x) {
        if (row[x] & 0xFFFFFFu) {
          framePresented = 1;
          Note("frame %lld\n", t);
          break;
        }
      }
    }
  }
  return NEXT(SDL_UpdateTexture)(texture, rect, pixels, pitch);
}

// Without a GPU the program presents into the window surface instead: the first update of a
// window surface that is not all black is then the first frame.
int SDL_UpdateWindowSurface(SDL_Window* window) {
  const long long t = Now();
  SDL_Surface* surface = framePresented ? NULL : SDL_GetWindowSurface(window);
  if (surface && surface->format->BytesPerPixel == 4) {
    for (int y = 0; y < surface->h && !framePresented; ++y) {
      const Uint32* row =
          (const Uint32*)((const Uint8*)surface->pixels + (size_t)y * (size_t)surface->pitch);
      for (int x = 0; x < surface->w; ++x) {
        if (row[x] & 0xFFFFFFu) {
          framePresented = 1;
          Note("frame %lld\n", t);
          break;
        }
      }
    }
  }
  return NEXT(SDL_UpdateWindowSurface)(window);
}

static void NotePress(int got, const SDL_Event* event) {
  if (got == 1 && event && event->type == SDL_MOUSEBUTTONDOWN) Note("press %lld\n", Now());
}
int SDL_PollEvent(SDL_Event* event) {
  const int got = NEXT(SDL_PollEvent)(event);
  NotePress(got, event);
  return got;
}
int SDL_WaitEvent(SDL_Event* event) {
  const int got = NEXT(SDL_WaitEvent)(event);
  NotePress(got, event);
  return got;
}
int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  const int got = NEXT(SDL_WaitEventTimeout)(event, timeout);
  NotePress(got, event);
  return got;
}

// The steps of the start, each noted when it has returned.
int SDL_Init(Uint32 flags) {
  const int got = NEXT(SDL_Init)(flags);
  Note("step %lld SDL_Init\n", Now());
  return got;
}
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
  const int got = NEXT(Mix_OpenAudio)(frequency, format, channels, chunksize);
  Note("step %lld Mix_OpenAudio\n", Now());
  return got;
}
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  SDL_Window* window = NEXT(SDL_CreateWindow)(title, x, y, w, h, flags);
  Note("step %lld SDL_CreateWindow\n", Now());
  return window;
}
void SDL_ShowWindow(SDL_Window* window) {
  NEXT(SDL_ShowWindow)(window);
  Note("step %lld SDL_ShowWindow\n", Now());
}
SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  SDL_Renderer* renderer = NEXT(SDL_CreateRenderer)(window, index, flags);
  const long long t = Now();
  SDL_RendererInfo info;
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
    Note("renderer %s %d\n", info.name, (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
  }
  Note("step %lld SDL_CreateRenderer\n", t);
  return renderer;
}

// Runs on the audio thread: a play that returned before this buffer began is mixed in it.
static void SDLCALL ProbeCallback(void* userdata, Uint8* stream, int length) {
  (void)userdata;
  const long long start = Now();
  const long long play = atomic_exchange(&unmixedPlay, 0);
  gameCallback(gameUserdata, stream, length);
  if (play != 0) {
    int loud = 0;
    for (int k = 0; k < length && !loud; ++k)
      loud = stream[k] != 0;
    Note("mix %lld %lld %d\n", start, play, loud);
  }
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int allowed_changes) {
  SDL_AudioSpec wanted = *desired;
  if (!iscapture && desired->callback) {
    gameCallback = desired->callback;
    gameUserdata = desired->userdata;
    wanted.callback = ProbeCallback;
    wanted.userdata = NULL;
  }
  SDL_AudioSpec got;
  const SDL_AudioDeviceID id =
      NEXT(SDL_OpenAudioDevice)(device, iscapture, &wanted, &got, allowed_changes);
  if (id != 0) {
    Note("audio %d %d %d %d %s\n", got.freq, (int)SDL_AUDIO_BITSIZE(got.format), got.channels,
         got.samples, SDL_GetCurrentAudioDriver());
    if (obtained) {
      *obtained = got;
      obtained->callback = desired->callback;
      obtained->userdata = desired->userdata;
    }
  }
  return id;
}

static int NotePlay(int channel, long long entered) {
  if (channel >= 0) {
    long long none = 0;
    atomic_compare_exchange_strong(&unmixedPlay, &none, entered);
    Note("play %lld %d\n", entered, channel);
  }
  return channel;
}
int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) {
  const long long t = Now();
  const int outer = !inPlay;
  inPlay = 1;
  const int got = NEXT(Mix_PlayChannelTimed)(channel, chunk, loops, ticks);
  if (outer) {
    inPlay = 0;
    NotePlay(got, t);
  }
  return got;
}
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
  const long long t = Now();
  const int outer = !inPlay;
  inPlay = 1;
  const int got = NEXT(Mix_PlayChannel)(channel, chunk, loops);
  if (outer) {
    inPlay = 0;
    NotePlay(got, t);
  }
  return got;
}
