// PeakLimiter: look-ahead peak limiting with a guaranteed ceiling.
//
// For each frame entering, need = min(1, ceiling / peak of its channels). The gain for the frame
// leaving the delay (lookAhead_ frames older) is built so that it never exceeds the need of that
// frame: the minimum of need over the last window_ frames covers it, the release only lowers
// that, and the moving average over window_ such values averages numbers each of which is at most
// the leaving frame's need. A final clamp to the ceiling catches only rounding.
#include "media/peak_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kvondaci {
namespace {

// i + step within a ring of size n, for i < n and step <= n; cheaper than %, per sample.
std::size_t Wrap(std::size_t i, std::size_t step, std::size_t n) {
  i += step;
  return i >= n ? i - n : i;
}

}  // namespace

PeakLimiter::PeakLimiter(int channels, int sampleRate) : channels_(channels) {
  if (channels < 1)
    throw std::invalid_argument("PeakLimiter: " + std::to_string(channels) + " channels");
  if (sampleRate < 1)
    throw std::invalid_argument("PeakLimiter: sample rate " + std::to_string(sampleRate) + " Hz");
  lookAhead_ = std::max(1, static_cast<int>(std::lround(kLookAheadSeconds * sampleRate)));
  window_ = lookAhead_ + 1;
  // 1 - gain shrinks by releaseCoeff_ per frame; from any depth (1 - gain <= 1) it is within
  // kReleaseSnap after kReleaseSeconds
  releaseCoeff_ = std::pow(kReleaseSnap, 1.0 / (kReleaseSeconds * sampleRate));
  delay_.assign(static_cast<std::size_t>(lookAhead_) * channels_, 0.0f);
  queue_.resize(window_);
  box_.assign(window_, 1.0);
  boxSum_ = window_;
}

float PeakLimiter::ProcessFrame(float need) {
  const std::uint64_t n = frame_++;
  // sliding minimum of need over frames n - lookAhead_ .. n; the frame that has just left the
  // window goes first, so the ring never holds more than window_ entries
  if (queueSize_ > 0 && queue_[queueHead_].Frame + window_ <= n) {
    queueHead_ = Wrap(queueHead_, 1, window_);
    --queueSize_;
  }
  while (queueSize_ > 0 && queue_[Wrap(queueHead_, queueSize_ - 1, window_)].Need >= need)
    --queueSize_;
  queue_[Wrap(queueHead_, queueSize_, window_)] = {n, need};
  ++queueSize_;
  const double held = queue_[queueHead_].Need;

  // release: rise towards 1, never above what the window holds
  double released = 1.0 - (1.0 - envelope_) * releaseCoeff_;
  if (released > 1.0 - kReleaseSnap) released = 1.0;
  envelope_ = std::min(held, released);

  // moving average of the envelope over the window
  const double old = box_[boxPos_];
  if (old < 1.0) --boxBelowOne_;
  if (envelope_ < 1.0) ++boxBelowOne_;
  box_[boxPos_] = envelope_;
  boxPos_ = Wrap(boxPos_, 1, window_);
  if (boxBelowOne_ == 0) {
    boxSum_ = window_;  // exact again, so no rounding drift outlives a loud passage
    return 1.0f;
  }
  boxSum_ += envelope_ - old;
  // rounding may lift the average a hair above the least entry; never above the envelope's cap
  return static_cast<float>(std::clamp(boxSum_ / window_, 0.0, 1.0));
}

namespace {

// Every sample +0.0f, bit for bit: what the mixer hands over when nothing plays.
bool AllZero(std::span<const float> samples) {
  return std::all_of(samples.begin(), samples.end(), [](float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits == 0;
  });
}

}  // namespace

bool PeakLimiter::PassSilence(std::span<float> interleaved) {
  // At rest: unity gain with nothing below 1 in the window, so the queue holds one entry of need
  // 1 (or none yet), and only zeros in the delay. Zeros in then come out as zeros, and the state
  // moves on as the frame-by-frame path would move it.
  if (boxBelowOne_ != 0 || envelope_ != 1.0 || !AllZero(interleaved) || !AllZero(delay_))
    return false;
  const std::size_t frames = interleaved.size() / channels_;
  if (frames == 0) return true;
  frame_ += frames;
  queue_[queueHead_] = {frame_ - 1, 1.0f};
  queueSize_ = 1;
  boxPos_ = (boxPos_ + frames) % static_cast<std::size_t>(window_);
  delayPos_ = (delayPos_ + frames) % static_cast<std::size_t>(lookAhead_);
  gain_ = 1.0f;
  return true;
}

void PeakLimiter::Process(std::span<float> interleaved) {
  if (interleaved.size() % channels_ != 0)
    throw std::invalid_argument("PeakLimiter: " + std::to_string(interleaved.size()) +
                                " samples are not whole frames of " + std::to_string(channels_) +
                                " channels");
  if (PassSilence(interleaved)) return;
  const std::size_t frames = interleaved.size() / channels_;
  for (std::size_t f = 0; f < frames; ++f) {
    float* x = &interleaved[f * channels_];
    float* d = &delay_[delayPos_ * channels_];
    float peak = 0.0f;
    for (int c = 0; c < channels_; ++c) {
      if (!std::isfinite(x[c])) x[c] = 0.0f;
      peak = std::max(peak, std::abs(x[c]));
    }
    const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
    const float gain = ProcessFrame(need);
    const bool unity = boxBelowOne_ == 0;  // not gain == 1.0f: a near-1 average rounds to it
    for (int c = 0; c < channels_; ++c) {
      const float in = x[c];
      x[c] = unity ? d[c] : std::clamp(d[c] * gain, -kCeiling, kCeiling);
      d[c] = in;
    }
    delayPos_ = Wrap(delayPos_, 1, lookAhead_);
    gain_ = gain;
  }
}

}  // namespace kvondaci
