// The master peak limiter: its ceiling for any input, bit-exact pass-through below it, the
// look-ahead delay, the release back to unity, one gain for all channels, long falls, and its
// errors.
#include "media/peak_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace kvondaci {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::size_t kBlockFrames = 1024;  // as the mixer's post-mix callback hands them over
constexpr double kTau = 2 * std::numbers::pi;

using Signal = std::vector<float>;  // interleaved stereo

// Runs a whole signal through a fresh limiter, a block at a time, followed by enough silence
// to flush the look-ahead, and returns the output with the delay taken off.
Signal Limited(const Signal& in, std::size_t blockFrames = kBlockFrames) {
  PeakLimiter limiter(kChannels, kRate);
  const std::size_t latency = static_cast<std::size_t>(limiter.LatencyFrames()) * kChannels;
  Signal buffer = in;
  buffer.resize(in.size() + latency, 0.0f);
  const std::size_t block = blockFrames * kChannels;
  for (std::size_t at = 0; at < buffer.size(); at += block)
    limiter.Process(std::span(buffer).subspan(at, std::min(block, buffer.size() - at)));
  return Signal(buffer.begin() + latency, buffer.end());
}

Signal Sine(double seconds, double amplitude, double freq) {
  Signal s;
  for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s.push_back(static_cast<float>(amplitude * std::sin(kTau * freq * t)));
    s.push_back(static_cast<float>(amplitude * std::cos(kTau * freq * 1.01 * t)));
  }
  return s;
}

// Full-scale square waves of different pitches, all starting in phase, summed.
Signal Squares(int voices, double seconds) {
  Signal s;
  for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
    float left = 0, right = 0;
    for (int v = 0; v < voices; ++v) {
      const double cycles = i * (110.0 + 37.0 * v) / kRate;
      left += cycles - std::floor(cycles) < 0.5 ? 1.0f : -1.0f;
      right += cycles * 1.5 - std::floor(cycles * 1.5) < 0.5 ? 1.0f : -1.0f;
    }
    s.push_back(left);
    s.push_back(right);
  }
  return s;
}

Signal Spike() {
  Signal s = Sine(0.2, 0.25, 440);
  s[2 * 4000] = 40.0f;  // one sample, left channel only
  return s;
}

Signal NotFinite() {
  Signal s = Squares(7, 0.1);
  s[100] = std::numeric_limits<float>::quiet_NaN();
  s[301] = std::numeric_limits<float>::infinity();
  s[2001] = -std::numeric_limits<float>::infinity();
  s[2500] = std::numeric_limits<float>::max();
  return s;
}

float PeakOf(const Signal& s) {
  float peak = 0;
  for (float v : s)
    peak = std::max(peak, std::abs(v));
  return peak;
}

bool BitIdentical(const Signal& a, const Signal& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct Case {
  std::string_view Name;
  Signal (*Make)();
  bool PassesUnchanged;  // else: limited to the ceiling
};

const Case kCases[] = {
    {"silence", [] { return Signal(2 * kRate / 2, 0.0f); }, true},
    {"sine at -6 dBFS", [] { return Sine(0.5, 0.5, 440); }, true},
    {"constant exactly at the ceiling", [] { return Signal(4000, PeakLimiter::kCeiling); }, true},
    {"sine at 0 dBFS", [] { return Sine(0.3, 1.0, 440); }, false},
    {"7 full-scale squares", [] { return Squares(7, 0.3); }, false},
    {"50 full-scale squares", [] { return Squares(50, 0.3); }, false},
    {"single-sample spike", Spike, false},
    {"NaN, infinities and the largest float", NotFinite, false},
};

TEST(PeakLimiter, NeverPastTheCeilingAndUntouchedBelowIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    const Signal in = c.Make();
    const Signal out = Limited(in);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_LE(PeakOf(out), PeakLimiter::kCeiling);
    if (c.PassesUnchanged) {
      EXPECT_TRUE(BitIdentical(out, in)) << "changed although below the ceiling";
    } else {
      // limited, not silenced: the loudest output sits at the ceiling
      EXPECT_GT(PeakOf(out), 0.9f * PeakLimiter::kCeiling);
    }
  }
}

TEST(PeakLimiter, TheSpikeIsCaughtAtTheCeilingAndNothingLongBeforeItChanges) {
  const Signal in = Spike();
  const Signal out = Limited(in);
  constexpr std::size_t kSpikeFrame = 4000;
  EXPECT_NEAR(out[2 * kSpikeFrame], PeakLimiter::kCeiling, 1e-3f);
  // by the gain, not by clipping: the right channel of that frame is brought down with it
  EXPECT_NEAR(out[2 * kSpikeFrame + 1] / in[2 * kSpikeFrame + 1], PeakLimiter::kCeiling / 40.0f,
              1e-4f);
  // well before the look-ahead reaches the spike, nothing has changed
  const std::size_t untouched =
      2 * (kSpikeFrame - 2 * PeakLimiter(kChannels, kRate).LatencyFrames());
  EXPECT_TRUE(BitIdentical(Signal(out.begin(), out.begin() + untouched),
                           Signal(in.begin(), in.begin() + untouched)));
}

TEST(PeakLimiter, DelaysByExactlyItsLookAhead) {
  PeakLimiter limiter(kChannels, kRate);
  const auto latency = static_cast<std::size_t>(limiter.LatencyFrames());
  EXPECT_EQ(limiter.LatencyFrames(), std::lround(PeakLimiter::kLookAheadSeconds * kRate));
  Signal buffer(2 * 2048, 0.0f);
  buffer[0] = 0.5f;     // left, frame 0
  buffer[11] = -0.25f;  // right, frame 5
  limiter.Process(buffer);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const float expected = i == 2 * latency ? 0.5f : i == 2 * (5 + latency) + 1 ? -0.25f : 0.0f;
    ASSERT_EQ(buffer[i], expected) << "sample " << i;
  }
}

TEST(PeakLimiter, ReleasesBackToExactlyUnity) {
  // a loud burst, then a quiet sine: after the release the sine comes through bit for bit
  constexpr double kBurstSeconds = 0.1;
  Signal in = Squares(50, kBurstSeconds);
  const Signal quiet = Sine(0.5, 0.5, 330);
  const std::size_t burstEnd = in.size();
  in.insert(in.end(), quiet.begin() + burstEnd, quiet.end());
  const Signal out = Limited(in);
  PeakLimiter probe(kChannels, kRate);
  const std::size_t back =
      burstEnd + 2 * static_cast<std::size_t>(PeakLimiter::kReleaseSeconds * kRate +
                                              2 * probe.LatencyFrames() + 1);
  ASSERT_LT(back, in.size());
  EXPECT_TRUE(
      BitIdentical(Signal(out.begin() + back, out.end()), Signal(in.begin() + back, in.end())));
  // and the gain comes back smoothly, not in one step: halfway through the release the quiet
  // sine is still held down
  const std::size_t half =
      burstEnd + 2 * static_cast<std::size_t>(PeakLimiter::kReleaseSeconds * kRate / 2);
  EXPECT_LT(PeakOf(Signal(out.begin() + half, out.begin() + half + 200)),
            PeakOf(Signal(in.begin() + half, in.begin() + half + 200)));
  EXPECT_GT(PeakOf(Signal(out.begin() + half, out.begin() + half + 200)), 0.05f);
}

TEST(PeakLimiter, OneGainForBothChannels) {
  // loud on the left only; the right is scaled by the same gain, frame by frame
  Signal in;
  for (int i = 0; i < kRate / 5; ++i) {
    in.push_back(static_cast<float>(3.0 * std::sin(kTau * 200 * i / kRate)));
    in.push_back(0.25f);
  }
  const Signal out = Limited(in);
  bool reduced = false;
  for (std::size_t f = 0; f < in.size() / 2; ++f) {
    const float gainRight = out[2 * f + 1] / in[2 * f + 1];
    reduced |= gainRight < 0.99f;
    if (std::abs(in[2 * f]) > 0.01f) {
      ASSERT_NEAR(out[2 * f] / in[2 * f], gainRight, 1e-5f) << "frame " << f;
    }
  }
  EXPECT_TRUE(reduced);
}

TEST(PeakLimiter, TheBlockSizeDoesNotChangeTheOutput) {
  const Signal in = Squares(7, 0.2);
  const Signal whole = Limited(in, in.size());
  for (std::size_t block : {1u, 7u, 1024u, 2048u}) {
    SCOPED_TRACE(block);
    EXPECT_TRUE(BitIdentical(Limited(in, block), whole));
  }
}

// Silence between loud passages, in blocks: those wholly silent and met at rest take the quick
// way, the one whole block never does; the output and the state after must be the same.
TEST(PeakLimiter, SilenceAtRestPassesAsItWouldFrameByFrame) {
  Signal in = Squares(7, 0.05);
  in.resize(in.size() + 2 * kRate * kChannels, 0.0f);  // two seconds of nothing
  const Signal quiet = Sine(0.05, 0.25, 440);          // a lone sound under the ceiling
  in.insert(in.end(), quiet.begin(), quiet.end());
  in.resize(in.size() + kRate / 2 * kChannels, 0.0f);
  const Signal loud = Squares(3, 0.05);
  in.insert(in.end(), loud.begin(), loud.end());
  const Signal whole = Limited(in, in.size());
  for (std::size_t block : {1u, 64u, 512u, 2048u, 4096u}) {
    SCOPED_TRACE(block);
    EXPECT_TRUE(BitIdentical(Limited(in, block), whole));
  }
  // Negative zeros are no silence the quick way may assume: they come out delayed as they are.
  Signal negative(4096 * kChannels, -0.0f);
  PeakLimiter limiter(kChannels, kRate);
  limiter.Process(negative);
  EXPECT_TRUE(std::signbit(negative[0]) == false && std::signbit(negative.back()));
}

// Levels that fall frame after frame for longer than the look-ahead: every frame needs a little
// less reduction than the one before, so the sliding minimum keeps every frame of its window at
// once. The right channel is half the left throughout; the gain alone, never the clamp, must
// bring the left down, so the halves hold in the output too.
struct Fall {
  std::string_view Name;
  double Seconds;
  double (*Level)(double t);
};

const Fall kFalls[] = {
    {"a straight fall from 3 to 1", 0.5, [](double t) { return 3.0 - 4.0 * t; }},
    {"a decay from 4 to silence", 0.5, [](double t) { return 4.0 * std::exp(-t / 0.05); }},
    // each half-wave falls from 1.5 to the ceiling over some 300 frames
    {"a 20 Hz rumble at 1.5", 0.2, [](double t) { return 1.5 * std::sin(kTau * 20 * t); }},
};

TEST(PeakLimiter, ALevelFallingLongerThanTheLookAheadIsBroughtDownByTheGainAlone) {
  for (const Fall& fall : kFalls) {
    SCOPED_TRACE(fall.Name);
    Signal in;
    for (int i = 0; i < static_cast<int>(fall.Seconds * kRate); ++i) {
      const auto left = static_cast<float>(fall.Level(static_cast<double>(i) / kRate));
      in.push_back(left);
      in.push_back(left / 2);
    }
    for (const std::size_t block : {std::size_t{1}, kBlockFrames}) {
      SCOPED_TRACE(block);
      const Signal out = Limited(in, block);
      ASSERT_EQ(out.size(), in.size());
      EXPECT_LE(PeakOf(out), PeakLimiter::kCeiling);
      EXPECT_GT(PeakOf(out), 0.9f * PeakLimiter::kCeiling);
      for (std::size_t f = 0; f < in.size() / 2; ++f) {
        ASSERT_NEAR(out[2 * f + 1], out[2 * f] / 2, 1e-6f)
            << "frame " << f << " of " << in[2 * f] << " clipped instead of limited";
      }
    }
  }
}

TEST(PeakLimiter, BadSettingsAndBrokenFramesAreRefused) {
  EXPECT_THROW(PeakLimiter(0, kRate), std::invalid_argument);
  EXPECT_THROW(PeakLimiter(2, 0), std::invalid_argument);
  PeakLimiter limiter(kChannels, kRate);
  Signal odd = {0.1f, 0.2f, 0.3f};
  EXPECT_THROW(limiter.Process(odd), std::invalid_argument);
  EXPECT_EQ(odd, (Signal{0.1f, 0.2f, 0.3f})) << "the buffer is left as it was";
  // and the limiter still works afterwards, its delay line untouched
  Signal next = {0.5f, -0.5f};
  limiter.Process(next);
  EXPECT_EQ(next, (Signal{0.0f, 0.0f}));
}

}  // namespace
}  // namespace kvondaci
