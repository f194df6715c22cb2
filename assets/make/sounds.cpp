// A small synthesiser for the game's five sounds, and their mastering.
#include "assets/make/sounds.h"

#include "assets/make/common.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvondaci::make {
namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr double kFadeInSeconds = 0.002;
constexpr double kFadeOutSeconds = 0.012;
constexpr double kDitherFloor = 2.0;     // output steps below which dither fades out
constexpr double kDitherRelease = 0.05;  // seconds

// Squeezes a sound's loudest moments towards its body: tanh(drive × x / peak) over the whole
// sound, so that it keeps more energy under the same peak.
void Saturate(std::vector<double>& x, double drive) {
  double peak = 1e-9;
  for (double v : x)
    peak = std::max(peak, std::abs(v));
  for (double& v : x)
    v = std::tanh(drive * v / peak);
}

// One-pole low-pass filter.
class LowPass {
 public:
  LowPass(double cutoff, int rate) : a_(1.0 - std::exp(-kTau * cutoff / rate)) {}
  double operator()(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_;
  double y_ = 0;
};

// A two-pole resonant band-pass (state-variable filter).
class BandPass {
 public:
  BandPass(double centre, double q, int rate)
      : f_(2 * std::sin(std::numbers::pi * centre / rate)), q_(1.0 / q) {}
  double operator()(double x) {
    low_ += f_ * band_;
    const double high = x - low_ - q_ * band_;
    band_ += f_ * high;
    return band_;
  }

 private:
  double f_, q_;
  double low_ = 0, band_ = 0;
};

constexpr double kGunshotDrive = 1.6;  // a dense, full-strength burst

// A gunshot: a sharp crack of noise, a low thump, and a rumbling tail, gone within half a second.
std::vector<double> Gunshot(int rate, int n) {
  Rng rng(0x396D6DULL);
  std::vector<double> out(n);
  LowPass body(1800, rate), rumble(260, rate);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double noise = rng.Uniform(-1, 1);
    const double crack = noise * std::exp(-t / 0.006);
    const double blast = body(noise) * 2.2 * std::exp(-t / 0.045);
    const double tail = rumble(noise) * 4.0 * std::exp(-t / 0.11);
    phase += kTau * (55 + 90 * std::exp(-t / 0.03)) / rate;
    const double thump = std::sin(phase) * 0.9 * std::exp(-t / 0.07);
    out[i] = crack + blast + tail + thump;
  }
  Saturate(out, kGunshotDrive);
  return out;
}

// A jingle: a run of short pulses climbing a pentatonic scale, then one long tone that fades.
std::vector<double> Jingle(int rate, int n) {
  constexpr double kNotes[] = {523.25, 587.33, 659.26, 783.99, 880.0, 783.99, 880.0, 1046.5};
  constexpr double kPulse = 0.14;
  std::vector<double> out(n, 0.0);
  const int pulses = static_cast<int>(std::size(kNotes));
  for (int p = 0; p < pulses; ++p) {
    const int start = static_cast<int>(p * kPulse * rate);
    for (int i = 0; i < static_cast<int>(0.11 * rate) && start + i < n; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.04);
      const double x = kTau * kNotes[p] * t;
      out[start + i] += env * (std::sin(x) + 0.3 * std::sin(3 * x) + 0.15 * std::sin(5 * x));
    }
  }
  const int toneStart = static_cast<int>(pulses * kPulse * rate);
  for (int i = toneStart; i < n; ++i) {
    const double t = static_cast<double>(i - toneStart) / rate;
    const double env = std::min(1.0, t / 0.01) * std::exp(-t / 1.2);
    const double x = kTau * 523.25 * t;
    const double vibrato = 0.004 * std::sin(kTau * 5.5 * t);
    out[i] += env * (std::sin(x * (1 + vibrato)) + 0.35 * std::sin(2 * x) + 0.1 * std::sin(3 * x));
  }
  return out;
}

constexpr double kDeathDrive = 2.0;  // heard through the shot that caused it

// A death cry: a falling, growling tone with a wet noise, swelling for 0.2 s, then fading.
std::vector<double> Death(int rate, int n) {
  Rng rng(0x736D7274ULL);
  std::vector<double> out(n);
  BandPass wet(900, 3.0, rate);
  constexpr double kSwell = 0.2;
  constexpr double kFadeCurve = 1.4;  // below 2 the cry holds on longer after its swell
  const double length = static_cast<double>(n) / rate;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double env = t < kSwell ? std::pow(std::sin(std::numbers::pi / 2 * t / kSwell), 2)
                                  : std::pow(1.0 - (t - kSwell) / (length - kSwell), kFadeCurve);
    const double freq = 340 * std::exp(-t / 0.55) + 90;
    phase += kTau * freq * (1 + 0.03 * std::sin(kTau * 28 * t)) / rate;
    double saw = 0;
    for (int h = 1; h <= 6; ++h)
      saw += std::sin(h * phase) / h;
    out[i] = env * (0.7 * saw + 1.6 * wet(rng.Uniform(-1, 1)));
  }
  Saturate(out, kDeathDrive);
  return out;
}

// A shimmer: many bright partials twinkling at their own rates, rising a little and fading out.
std::vector<double> Shimmer(int rate, int n) {
  Rng rng(0x6D61676965ULL);
  struct Partial {
    double Freq, Phase, Twinkle, TwinklePhase, Delay;
  };
  std::vector<Partial> partials;
  for (int k = 0; k < 24; ++k)
    partials.push_back({rng.Uniform(1800, 7200), rng.Uniform(0, kTau), rng.Uniform(6, 18),
                        rng.Uniform(0, kTau), rng.Uniform(0, 0.35)});
  std::vector<double> out(n);
  const double length = static_cast<double>(n) / rate;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double env = std::min(1.0, t / 0.03) * std::pow(1.0 - t / length, 1.8);
    double sum = 0;
    for (const Partial& p : partials) {
      if (t < p.Delay) continue;
      const double local = t - p.Delay;
      const double tw = 0.5 + 0.5 * std::sin(kTau * p.Twinkle * t + p.TwinklePhase);
      sum += std::min(1.0, local / 0.02) * tw * tw *
             std::sin(kTau * p.Freq * (1 + 0.06 * t) * t + p.Phase);
    }
    out[i] = env * sum;
  }
  return out;
}

// A bell: inharmonic partials, each decaying at its own rate, over about three seconds.
std::vector<double> Bell(int rate, int n) {
  struct Partial {
    double Ratio, Gain, Decay;
  };
  constexpr Partial kPartials[] = {{0.5, 0.35, 1.1},   {1.0, 1.0, 0.8},    {2.0, 0.5, 0.5},
                                   {2.76, 0.45, 0.35}, {5.40, 0.25, 0.18}, {8.93, 0.12, 0.1}};
  constexpr double kFundamental = 587.33;
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    double sum = 0;
    for (const Partial& p : kPartials)
      sum += p.Gain * std::exp(-t / p.Decay) * std::sin(kTau * kFundamental * p.Ratio * t);
    out[i] = sum * std::min(1.0, t / 0.003);
  }
  return out;
}

}  // namespace

const std::vector<SoundFile>& Sounds() {
  // The balance as the game plays them: the shot is the loudest thing, a burst at nearly full
  // scale (0.84, -1.5 dBFS: at the mixer's 44.1 kHz its peaks between the stored samples come
  // out some 0.8 dB higher, still under the output limiter's ceiling, so a lone shot passes it
  // untouched); the death cry that follows it on a kill peaks 3.0 dB below it and
  // holds more of its energy; seven "magie" start in the same instant and together (7 x 0.07 =
  // 0.49, -6.2 dBFS) stay well under the shot; "bim" rings on under the next one. What is
  // left over when sounds pile up is the output's limiter's to catch.
  static const std::vector<SoundFile> kSounds = {
      {"9mm.wav", 22050, 8, 13980, Gunshot, 0.84}, {"logo.wav", 11025, 8, 66068, Jingle, 0.5},
      {"smrt.wav", 22050, 16, 40768, Death, 0.6},  {"magie.wav", 44100, 16, 123920, Shimmer, 0.07},
      {"bim.wav", 22050, 8, 69352, Bell, 0.42},
  };
  return kSounds;
}

Bytes RenderSound(const SoundFile& sound) {
  const int bytesPerSample = sound.BitsPerSample / 8;
  const int n = sound.SampleBytes / bytesPerSample;
  std::vector<double> x = sound.Synthesise(sound.SampleRate, n);
  // remove any offset, so that the fades do not click
  double mean = 0;
  for (double v : x)
    mean += v;
  mean /= n;
  double peak = 1e-9;
  for (double& v : x)
    peak = std::max(peak, std::abs(v -= mean));
  const int fadeIn = static_cast<int>(kFadeInSeconds * sound.SampleRate);
  const int fadeOut = static_cast<int>(kFadeOutSeconds * sound.SampleRate);
  std::vector<double> fade(n, 1.0);
  for (int i = 0; i < n; ++i) {
    if (i < fadeIn) fade[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * i / fadeIn);
    if (i >= n - fadeOut) fade[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * (n - 1 - i) / fadeOut);
  }
  Rng rng(0x64697468ULL);
  Bytes samples;
  samples.reserve(sound.SampleBytes);
  const double fullScale = sound.BitsPerSample == 8 ? 127.0 : 32767.0;
  double level = 0;  // the signal's recent peak, in steps of the output
  const double release = std::exp(-1.0 / (kDitherRelease * sound.SampleRate));
  for (int i = 0; i < n; ++i) {
    const double v0 = x[i] * sound.Peak / peak * fade[i] * fullScale;
    level = std::max(std::abs(v0), level * release);
    // triangular dither of one step while the sound is audible; where it has died away the
    // output is exact silence, not hiss
    const double ditherGain = std::clamp(level / kDitherFloor, 0.0, 1.0) * fade[i];
    const double dither = (rng.Uniform(-0.5, 0.5) + rng.Uniform(-0.5, 0.5)) * ditherGain;
    const double v = v0 + dither;
    const long q = std::lround(std::clamp(v, -fullScale, fullScale));
    if (sound.BitsPerSample == 8) {
      samples.push_back(static_cast<std::uint8_t>(128 + q));
    } else {
      const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(q));
      samples.push_back(u & 0xFF);
      samples.push_back(u >> 8);
    }
  }
  return EncodeWav(sound.SampleRate, sound.BitsPerSample, samples);
}

}  // namespace kvondaci::make
