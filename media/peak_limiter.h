// PeakLimiter: the master limiter on the mixed sound output, so that shots, kills and shimmers
// piled up together never clip. It works in place on interleaved float frames, delays the sound by
// its look-ahead and allocates nothing once built. Silence that needs no limiting costs one look
// at its samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvondaci {

class PeakLimiter {
 public:
  static constexpr float kCeiling = 0.96605088f;       // -0.3 dBFS: no output sample goes past it
  static constexpr double kLookAheadSeconds = 0.0015;  // the gain is down before a peak arrives
  // After the last loud frame has passed, the gain is back at exactly 1 within this time (plus
  // the look-ahead); it rises along an exponential that is snapped to 1 once within kReleaseSnap.
  static constexpr double kReleaseSeconds = 0.08;
  static constexpr double kReleaseSnap = 1e-3;

  // Throws std::invalid_argument for fewer than one channel or a sample rate below 1 Hz.
  PeakLimiter(int channels, int sampleRate);

  // Limits interleaved frames in place; each output frame is the input frame LatencyFrames()
  // earlier, scaled by one gain for all channels. The gain is exactly 1 wherever no frame within
  // the look-ahead and release goes past the ceiling, so quiet sound passes bit for bit. A
  // sample that is not finite is taken as silence. Throws std::invalid_argument, leaving the
  // buffer untouched, if its size is not a whole number of frames.
  void Process(std::span<float> interleaved);

  int Channels() const { return channels_; }
  int LatencyFrames() const { return lookAhead_; }
  // The gain applied to the last frame processed.
  float Gain() const { return gain_; }

 private:
  struct Peak {
    std::uint64_t Frame;
    float Need;  // the gain that frame needs: the ceiling over its peak, at most 1
  };

  float ProcessFrame(float need);  // returns the gain for the frame leaving the delay
  // A buffer of silence met at rest passes untouched in one step, as it would frame by frame;
  // false, with nothing changed, otherwise.
  bool PassSilence(std::span<float> interleaved);

  int channels_;
  int lookAhead_;  // frames
  int window_;     // lookAhead_ + 1 frames: the frame leaving the delay and those behind it
  double releaseCoeff_;
  std::uint64_t frame_ = 0;
  // The input delayed by lookAhead_ frames.
  std::vector<float> delay_;
  std::size_t delayPos_ = 0;  // in frames
  // Sliding minimum of the needed gain over the window: a monotonic queue in a fixed ring.
  std::vector<Peak> queue_;
  std::size_t queueHead_ = 0, queueSize_ = 0;
  // The released envelope, and its moving average over the window, which ramps the gain down
  // over the look-ahead instead of in one step.
  double envelope_ = 1.0;
  std::vector<double> box_;
  std::size_t boxPos_ = 0;
  double boxSum_;
  int boxBelowOne_ = 0;  // entries of box_ below 1; when none, the gain is exactly 1
  float gain_ = 1.0f;
};

}  // namespace kvondaci
