// Fuzzes the master limiter: channels, sample rate and block size come from the input, then its
// samples. No output sample goes past the ceiling; the gain never exceeds what the frame leaving
// the delay needs, so the ceiling is kept by the gain and not by the clamp; the block size does
// not change the output; and sound that never goes past the ceiling comes out delayed, bit for
// bit. Low rates give look-aheads of a frame or two, so short inputs reach every fill of the
// sliding window.
#include "media/peak_limiter.h"
#include "tests/fuzz/fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

using kvondaci::PeakLimiter;
using kvondaci::fuzz::Require;

namespace {

// The settings' bytes: channels, the rate's two bytes, the block's length in frames.
constexpr std::size_t kHeader = 4;
// Each further byte is one sample, in steps of 1/32 (so up to four times the ceiling); the two
// outermost values stand for what is not a number and for infinity.
constexpr std::uint8_t kNotANumber = 0x80;
constexpr std::uint8_t kInfinity = 0x7F;
constexpr float kStep = 1.0f / 32;
// What float rounding may add to the exact product of a gain and a sample.
constexpr float kRounding = 1e-5f;

float Sample(std::uint8_t byte) {
  if (byte == kNotANumber) return std::numeric_limits<float>::quiet_NaN();
  if (byte == kInfinity) return std::numeric_limits<float>::infinity();
  return static_cast<float>(static_cast<std::int8_t>(byte)) * kStep;
}

bool BitIdentical(const std::vector<float>& a, const std::vector<float>& b) {
  // memcmp is not to be given the null data of an empty vector
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const int channels = 1 + data[0] % 4;
  const int rate = 1 + (data[1] | data[2] << 8);
  const std::size_t block = 1 + data[3];
  std::vector<float> in;
  for (std::size_t i = kHeader; i < size; ++i)
    in.push_back(Sample(data[i]));
  in.resize(in.size() - in.size() % static_cast<std::size_t>(channels));
  const std::size_t frames = in.size() / static_cast<std::size_t>(channels);

  // Frame by frame, so that each frame's gain can be checked against the frame it scales.
  PeakLimiter byFrame(channels, rate);
  const auto latency = static_cast<std::size_t>(byFrame.LatencyFrames());
  std::vector<float> out = in;
  for (std::size_t f = 0; f < frames; ++f) {
    const std::span<float> frame = std::span(out).subspan(f * channels, channels);
    byFrame.Process(frame);
    for (const float v : frame)
      Require(std::isfinite(v) && std::abs(v) <= PeakLimiter::kCeiling, "within the ceiling");
    if (f < latency) continue;
    float peak = 0;
    for (int c = 0; c < channels; ++c) {
      const float x = in[(f - latency) * channels + c];
      if (std::isfinite(x)) peak = std::max(peak, std::abs(x));
    }
    Require(byFrame.Gain() * peak <= PeakLimiter::kCeiling + kRounding,
            "the gain brings the leaving frame under the ceiling by itself");
  }

  PeakLimiter byBlock(channels, rate);
  std::vector<float> blocks = in;
  const std::size_t step = block * static_cast<std::size_t>(channels);
  for (std::size_t at = 0; at < blocks.size(); at += step)
    byBlock.Process(std::span(blocks).subspan(at, std::min(step, blocks.size() - at)));
  Require(BitIdentical(blocks, out), "the block size does not change the output");

  const bool quiet = std::all_of(in.begin(), in.end(), [](float x) {
    return !std::isfinite(x) || std::abs(x) <= PeakLimiter::kCeiling;
  });
  if (quiet) {
    // Only frames up to the last one out are known; the delay holds the rest.
    const std::size_t shown = frames > latency ? frames - latency : 0;
    for (std::size_t i = 0; i < shown * channels; ++i) {
      const float x = std::isfinite(in[i]) ? in[i] : 0.0f;
      Require(std::memcmp(&x, &out[latency * channels + i], sizeof x) == 0,
              "quiet sound passes delayed, bit for bit");
    }
  }
  return 0;
}
