// GameSound on SDL2_mixer: 44100 Hz stereo float with a 512-frame buffer; every sound converted
// once to float when it is prepared, every copy playing on a mixer channel of its own, and the
// master peak limiter on the mixed buffer, so that any pile of overlapping plays never clips.
// SDL converts the limited float buffer to whatever the real device takes.
// Needs SDL's audio subsystem; when it or the mixer cannot open, the game gets a silent device.
#include "media/alsa_messages.h"
#include "media/peak_limiter.h"
#include "media/sdl_handles.h"
#include "media/sound_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvondaci {

namespace {

constexpr int kMixRate = 44100;
// Float: the channels' sum can go past full scale without wrapping or clamping (SDL clamps a
// float sum only at the largest float); the limiter then brings it back under full scale.
constexpr Uint16 kMixFormat = AUDIO_F32SYS;
constexpr int kMixChannels = 2;
// 512 frames are 11.6 ms at 44100 Hz: a shot is heard within about a buffer of the press. In
// the browser every buffer is a task on the page's main thread (SDL's ScriptProcessorNode), each
// costing more to hand over than to mix: there 2048 frames (46 ms) take a quarter of the tasks.
#if defined(__EMSCRIPTEN__)
constexpr int kMixBufferFrames = 2048;
#else
constexpr int kMixBufferFrames = 512;
#endif
// Channels made at the start; more are added, doubling, whenever a new copy needs one.
constexpr int kInitialVoices = 16;

// SDL counts the inits of a subsystem: this one is undone by its own quit.
class AudioSubsystem {
 public:
  AudioSubsystem() = default;
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;
  ~AudioSubsystem() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

class OpenedMixer {
 public:
  OpenedMixer() = default;
  OpenedMixer(const OpenedMixer&) = delete;
  OpenedMixer& operator=(const OpenedMixer&) = delete;
  ~OpenedMixer() { Mix_CloseAudio(); }
};

using ChunkPtr = SdlHandle<Mix_Chunk, Mix_FreeChunk>;

// The master bus: every mixed buffer goes through the peak limiter, on the audio thread, before
// SDL converts it for the device. Below the limiter's threshold the sound passes bit for bit,
// only delayed by the look-ahead.
class MixBus {
 public:
  MixBus(int channels, int rate, MixTap tap) : limiter_(channels, rate), tap_(tap) {}
  MixBus(const MixBus&) = delete;
  MixBus& operator=(const MixBus&) = delete;

  // SDL2_mixer's post-mix hook. Nothing may leave it: a buffer the limiter refuses is silenced
  // rather than sent on unlimited.
  static void SDLCALL PostMix(void* data, Uint8* stream, int length) noexcept {
    static_cast<MixBus*>(data)->Process(stream, length);
  }

 private:
  void Process(Uint8* stream, int length) noexcept {
    // SDL's mixing buffer is allocated for any sample type, so it is aligned for float.
    const std::span<float> samples(reinterpret_cast<float*>(stream),
                                   static_cast<std::size_t>(length) / sizeof(float));
    // A buffer of partial samples, or one the limiter refuses (partial frames), is silenced.
    bool limited = static_cast<std::size_t>(length) % sizeof(float) == 0;
    try {
      if (limited) limiter_.Process(samples);
    } catch (...) {
      limited = false;
    }
    if (!limited) std::memset(stream, 0, static_cast<std::size_t>(length));
    if (tap_.See != nullptr) tap_.See(tap_.Data, samples);
  }

  PeakLimiter limiter_;
  MixTap tap_;
};

class PostMixHook {
 public:
  explicit PostMixHook(MixBus& bus) { Mix_SetPostMix(MixBus::PostMix, &bus); }
  PostMixHook(const PostMixHook&) = delete;
  PostMixHook& operator=(const PostMixHook&) = delete;
  ~PostMixHook() { Mix_SetPostMix(nullptr, nullptr); }
};

struct DeviceFormat {
  int Rate = 0;
  Uint16 Format = 0;
  int Channels = 0;
};

// One sound in the device's format. The chunk only points into Samples and is declared after
// them, so it is freed first; moving a PreparedSound keeps the samples' buffer where it is.
struct PreparedSound {
  std::vector<Uint8> Samples;
  ChunkPtr Chunk;
};

[[noreturn]] void SoundFailed(std::string_view name, std::string_view what) {
  throw std::runtime_error("Sound '" + std::string(name) + "': " + std::string(what) + ": " +
                           SDL_GetError());
}

std::vector<Uint8> ToDeviceFormat(std::string_view name, const WaveData& wave,
                                  const DeviceFormat& device) {
  const SDL_AudioFormat source = wave.BitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  if (wave.Samples.size() > static_cast<std::size_t>(INT_MAX)) {
    throw std::runtime_error("Sound '" + std::string(name) + "': too long to convert");
  }
  const AudioStreamPtr stream(SDL_NewAudioStream(source, static_cast<Uint8>(wave.Channels),
                                                 wave.SampleRate, device.Format,
                                                 static_cast<Uint8>(device.Channels), device.Rate));
  if (!stream) SoundFailed(name, "cannot convert to the device's format");
  if (SDL_AudioStreamPut(stream.get(), wave.Samples.data(), static_cast<int>(wave.Samples.size())) <
          0 ||
      SDL_AudioStreamFlush(stream.get()) < 0) {
    SoundFailed(name, "conversion failed");
  }
  std::vector<Uint8> converted(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())));
  const int got =
      SDL_AudioStreamGet(stream.get(), converted.data(), static_cast<int>(converted.size()));
  if (got < 0) SoundFailed(name, "conversion failed");
  converted.resize(static_cast<std::size_t>(got));
  return converted;
}

class MixerSoundDevice final : public SoundDevice {
 public:
  MixerSoundDevice(std::unique_ptr<AudioSubsystem> audio, std::unique_ptr<OpenedMixer> mixer,
                   DeviceFormat format, MixTap tap)
      : audio_(std::move(audio)), mixer_(std::move(mixer)), format_(format),
        bus_(std::make_unique<MixBus>(format.Channels, format.Rate, tap)),
        hook_(std::make_unique<PostMixHook>(*bus_)) {
    // The master volume outlives a closed mixer: a new device starts heard.
    Mix_MasterVolume(MIX_MAX_VOLUME);
  }

  MixerSoundDevice(const MixerSoundDevice&) = delete;
  MixerSoundDevice& operator=(const MixerSoundDevice&) = delete;

  // Silence first, then the bus, then the chunks, then the mixer, then the subsystem.
  ~MixerSoundDevice() override {
    Mix_HaltChannel(-1);
    hook_.reset();
    bus_.reset();
    sounds_.clear();
    mixer_.reset();
    audio_.reset();
  }

  bool Started() const override { return true; }

  SoundId Prepare(std::string_view name, const WaveData& wave) override {
    PreparedSound sound{ToDeviceFormat(name, wave, format_), nullptr};
    sound.Chunk.reset(
        Mix_QuickLoad_RAW(sound.Samples.data(), static_cast<Uint32>(sound.Samples.size())));
    if (!sound.Chunk) SoundFailed(name, "cannot make a mixer chunk");
    sounds_.push_back(std::move(sound));
    return static_cast<SoundId>(sounds_.size() - 1);
  }

  // The copy is the mixer channel it owns.
  CopyId NewCopy(SoundId sound) override {
    const int channel = static_cast<int>(copySound_.size());
    const int allocated = Mix_AllocateChannels(-1);
    if (channel >= allocated &&
        Mix_AllocateChannels(std::max(channel + 1, 2 * allocated)) <= channel) {
      throw std::runtime_error("Cannot add a mixer channel for sound copy " +
                               std::to_string(channel));
    }
    copySound_.push_back(sound);
    return channel;
  }

  bool Playing(CopyId copy) const override { return Mix_Playing(copy) != 0; }

  // The chunk is already at the device's rate; no panning is ever set, so it plays centred.
  void Start(CopyId copy) override {
    Mix_HaltChannel(copy);
    Mix_Volume(copy, MIX_MAX_VOLUME);
    Mix_Chunk* chunk =
        sounds_.at(static_cast<std::size_t>(copySound_.at(static_cast<std::size_t>(copy))))
            .Chunk.get();
    if (Mix_PlayChannel(copy, chunk, 0) < 0) {
      throw std::runtime_error("Cannot play sound copy " + std::to_string(copy) + ": " +
                               Mix_GetError());
    }
  }

  // Without the focus every channel plays on unheard, those added later and copies started
  // meanwhile too: the master volume scales them all. A sound that began before the focus went
  // is over, or further on, when it comes back.
  void SetHeard(bool heard) override { Mix_MasterVolume(heard ? MIX_MAX_VOLUME : 0); }

  void SetPaused(bool paused) override {
    if (paused) {
      Mix_Pause(-1);
    } else {
      Mix_Resume(-1);
    }
  }

 private:
  // Destroyed in reverse order: the sounds before the mixer, the mixer before the subsystem.
  std::unique_ptr<AudioSubsystem> audio_;
  std::unique_ptr<OpenedMixer> mixer_;
  DeviceFormat format_;
  std::unique_ptr<MixBus> bus_;
  std::unique_ptr<PostMixHook> hook_;  // unhooked before the bus goes
  std::vector<PreparedSound> sounds_;
  std::vector<SoundId> copySound_;  // by channel
};

}  // namespace

std::unique_ptr<SoundDevice> OpenMixerOrSilent(MixTap tap) {
  QuietAlsaMessages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::make_unique<SilentSoundDevice>();
  auto audio = std::make_unique<AudioSubsystem>();
  // No changes allowed: the mixer works in exactly this format, and SDL converts the limited
  // buffer to the device's own after the post-mix hook.
  constexpr int kNoChanges = 0;
  if (Mix_OpenAudioDevice(kMixRate, kMixFormat, kMixChannels, kMixBufferFrames, nullptr,
                          kNoChanges) != 0) {
    return std::make_unique<SilentSoundDevice>();
  }
  auto mixer = std::make_unique<OpenedMixer>();
  DeviceFormat format;
  if (Mix_QuerySpec(&format.Rate, &format.Format, &format.Channels) == 0 ||
      format.Format != kMixFormat) {
    return std::make_unique<SilentSoundDevice>();
  }
  Mix_AllocateChannels(kInitialVoices);
  return std::make_unique<MixerSoundDevice>(std::move(audio), std::move(mixer), format, tap);
}

}  // namespace kvondaci
