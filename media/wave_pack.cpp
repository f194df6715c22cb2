// Packed sounds: the layout, the unpacker (every read checked) and the build's packer.
//
// Layout, numbers little-endian:
//   "KVSP", u32 file size, u32 head size, u32 sample count, u8 bits (8 or 16), u32 tail size,
//   u32 block length, u32 FNV-1a of the whole file, the head bytes, the tail bytes,
//   u32 stream size, the stream.
// The head is every byte before the samples (RIFF, "fmt ", the data chunk's header), the tail
// every byte after them. The stream holds one record per block, its bits most significant first:
//   order (6 bits, 0..32); when not 0: coefficient width - 1 (4 bits), shift (5 bits) and the
//   coefficients (signed, that width each); the partition order p (3 bits, at most 6); then for
//   each of the 2^p partitions a Rice parameter k (5 bits) and its residuals, each a unary
//   quotient (zeros ended by a one) and k low bits, zigzag-coded.
// A sample is its prediction (the sum of coefficient × earlier sample, shifted right; samples
// before the first count as 0) plus its residual. 8-bit samples are taken less 128.
#include "media/wave_pack.h"

#include "media/byte_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace kvondaci {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'K', 'V', 'S', 'P'};
// Comes to 29 bytes, so the head starts at offset 29; the literal offsets that UnpackWave reads
// (4, 8, 12, 16, 17, 21, 25) follow the same order of fields.
constexpr std::size_t kFixedHeader = 4 + 4 * 3 + 1 + 4 * 3;
constexpr int kMaxOrder = 32;
constexpr int kMaxPartitionOrder = 6;
// A quotient this long is no residual of a 16-bit sound; it also keeps the value in 64 bits.
constexpr std::uint64_t kMaxQuotient = std::uint64_t{1} << 24;

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("Packed sound: " + what);
}

// The product wraps modulo 2^32, which the hash relies on. PackWave takes it over the original
// file and UnpackWave over the rebuilt one, so the two must stay identical.
std::uint32_t Fnv1a(std::span<const std::uint8_t> bytes) {
  std::uint32_t h = 2166136261u;
  for (const std::uint8_t b : bytes)
    h = (h ^ b) * 16777619u;
  return h;
}

// Bits most significant first, through a 64-bit window whose unread bits sit at its top.
class BitReader {
 public:
  // Keeps only a view: the stream's bytes must outlive the reader.
  explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Takes up to 32 bits. A count of 0 must return early, because shifting a 64-bit value by 64 is
  // undefined.
  std::uint32_t Bits(int count) {
    if (count == 0) return 0;
    Refill();
    // Refill leaves at least 57 bits while bytes remain, so falling short here can only mean the
    // stream is used up.
    if (count_ < count) Fail("the stream ends early");
    const auto v = static_cast<std::uint32_t>(window_ >> (64 - count));
    window_ <<= count;
    count_ -= count;
    return v;
  }
  // Sign-extends a two's complement field of at least one bit. With count 4, the bits 1101 are 13;
  // 13 ^ 8 is 5, and 5 - 8 gives -3.
  std::int32_t Signed(int count) {
    const std::uint32_t v = Bits(count);
    const std::uint32_t sign = std::uint32_t{1} << (count - 1);
    return static_cast<std::int32_t>(v ^ sign) - static_cast<std::int32_t>(sign);
  }
  // Counts zeros up to the next one and consumes that one too. A run may span several windows, so
  // q builds up over the passes and is checked against the limit in each.
  std::uint64_t Unary() {
    std::uint64_t q = 0;
    for (;;) {
      Refill();
      if (count_ == 0) Fail("the stream ends early");
      if (window_ == 0) {  // every unread bit of the window is a zero
        q += static_cast<std::uint64_t>(count_);
        count_ = 0;
        if (q > kMaxQuotient) Fail("a residual is out of range");
        continue;
      }
      const int zeros = std::countl_zero(window_);
      q += static_cast<std::uint64_t>(zeros);
      if (q > kMaxQuotient) Fail("a residual is out of range");
      // Two shifts, because zeros + 1 can be 64 when the one is the window's last bit, and a
      // single shift by 64 is undefined.
      window_ = window_ << zeros << 1;
      count_ -= zeros + 1;
      return q;
    }
  }

 private:
  // Each new byte goes right below the unread bits. The bits there must be zero for the OR to
  // work, and Unary also relies on that when it tests the whole window. Stopping above 56 keeps
  // the shift from going negative.
  void Refill() {
    while (count_ <= 56 && at_ < bytes_.size()) {
      window_ |= std::uint64_t{bytes_[at_++]} << (56 - count_);
      count_ += 8;
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::uint64_t window_ = 0;
  int count_ = 0;
};

class BitWriter {
 public:
  void Bits(std::uint64_t v, int count) {
    for (int i = count - 1; i >= 0; --i)
      Bit(static_cast<std::uint32_t>(v >> i & 1));
  }
  void Unary(std::uint64_t q) {
    for (std::uint64_t i = 0; i < q; ++i)
      Bit(0);
    Bit(1);
  }
  // Pads the last byte with zeros and hands the buffer over, so it is called once, at the end. The
  // reader stops by sample count and never asks for the padding.
  std::vector<std::uint8_t> Done() {
    while (used_ != 0)
      Bit(0);
    return std::move(bytes_);
  }

 private:
  void Bit(std::uint32_t bit) {
    acc_ = static_cast<std::uint8_t>(acc_ << 1 | bit);
    if (++used_ == 8) {
      bytes_.push_back(acc_);
      acc_ = 0;
      used_ = 0;
    }
  }

  std::vector<std::uint8_t> bytes_;
  std::uint8_t acc_ = 0;
  int used_ = 0;
};

// Here n indexes the whole sound, not the block, so a block's first samples are predicted from the
// end of the block before. coefs[0] weighs the nearest sample: {2, -1} with shift 0 after 10, 13
// gives 2 * 13 - 10 = 16. Packer and unpacker both call this, so the rounding of the shift
// (downwards, for negative sums too) cancels out; any change here breaks sounds already packed.
std::int64_t Predict(std::span<const std::int32_t> coefs, int shift,
                     std::span<const std::int32_t> samples, std::size_t n) {
  std::int64_t sum = 0;
  const std::size_t order = std::min(coefs.size(), n);
  for (std::size_t j = 0; j < order; ++j)
    sum += std::int64_t{coefs[j]} * samples[n - 1 - j];
  return sum >> shift;
}

// Interleaves the signs so that small residuals of either sign get small codes: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t ZigZag(std::int64_t r) {
  return r >= 0 ? static_cast<std::uint64_t>(r) << 1 : (static_cast<std::uint64_t>(-r) << 1) - 1;
}
std::int64_t UnZigZag(std::uint64_t u) {
  return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// --- the packer -----------------------------------------------------------------------------

struct Candidate {
  // Empty for order 0; Width and Shift are then not written to the stream.
  std::vector<std::int32_t> Coefs;
  int Width = 0;
  int Shift = 0;
  int PartitionOrder = 0;
  // One parameter for each of the 2^PartitionOrder partitions.
  std::vector<int> Rice;
  // Starts at the maximum so that the first real cost replaces it; ChooseRice needs it untouched
  // on entry.
  std::uint64_t Bits = std::numeric_limits<std::uint64_t>::max();
};

// Picks the partition order and Rice parameters that code `residuals` in the fewest bits.
void ChooseRice(std::span<const std::uint64_t> residuals, int maxK, Candidate& c) {
  const std::size_t n = residuals.size();
  int maxP = 0;
  // Splits further only while a partition keeps about 16 samples or more: 100 residuals stop at
  // order 2 (25 each), 1024 reach order 6 (16 each).
  while (maxP < kMaxPartitionOrder && (n >> (maxP + 1)) >= 16)
    ++maxP;
  // cost[p][i][k]: the finest partitions' exact costs, summed into the coarser ones.
  const std::size_t parts = std::size_t{1} << maxP;
  // A flat table, one row per finest partition and one column per k. The cost of a residual is its
  // quotient's zeros, the closing one and k low bits: 37 with k = 3 costs 4 + 1 + 3 = 8.
  std::vector<std::uint64_t> fine(parts * (maxK + 1), 0);
  for (std::size_t i = 0; i < parts; ++i)
    for (std::size_t s = n * i >> maxP; s < (n * (i + 1) >> maxP); ++s)
      for (int k = 0; k <= maxK; ++k)
        fine[i * (maxK + 1) + k] += (residuals[s] >> k) + 1 + k;
  // Every boundary of a coarser split is also a boundary of the finest one, so adding up `group`
  // neighbouring rows gives its exact cost without going over the residuals again.
  for (int p = maxP; p >= 0; --p) {
    const std::size_t count = std::size_t{1} << p;
    const std::size_t group = parts / count;
    // The 3 bits of the partition order field; each partition adds 5 more for its k.
    std::uint64_t bits = 3;
    std::vector<int> rice(count);
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
      for (int k = 0; k <= maxK; ++k) {
        std::uint64_t sum = 0;
        for (std::size_t g = 0; g < group; ++g)
          sum += fine[(i * group + g) * (maxK + 1) + k];
        if (sum < best) {
          best = sum;
          rice[i] = k;
        }
      }
      bits += 5 + best;
    }
    // Strict, with p going down, so of equal costs the finer split stays.
    if (bits < c.Bits) {
      c.Bits = bits;
      c.PartitionOrder = p;
      c.Rice = std::move(rice);
    }
  }
}

// Linear prediction coefficients of every order up to `maxOrder` from the block's
// autocorrelation (Levinson-Durbin); lpc[m - 1] holds order m's. Only + - × / of doubles, so
// every build machine picks the same.
std::vector<std::vector<double>> Lpc(std::span<const std::int32_t> block, int maxOrder) {
  const std::size_t n = block.size();
  std::vector<double> windowed(n);
  // The window is a parabola that falls off towards both ends of the block but stays above zero:
  // for 3 samples the weights are 0.75, 1, 0.75.
  const double half = (static_cast<double>(n) + 1) / 2;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = (static_cast<double>(i) - (static_cast<double>(n) - 1) / 2) / half;
    windowed[i] = block[i] * (1 - t * t);
  }
  std::vector<double> r(maxOrder + 1, 0);
  for (int lag = 0; lag <= maxOrder; ++lag)
    for (std::size_t i = static_cast<std::size_t>(lag); i < n; ++i)
      r[lag] += windowed[i] * windowed[i - lag];
  std::vector<std::vector<double>> out;
  std::vector<double> a(maxOrder, 0);
  double err = r[0];
  // A silent block has r[0] = 0 and yields no predictor at all; the test also keeps the division
  // by err defined. The result may therefore hold fewer than maxOrder entries.
  for (int i = 0; i < maxOrder && err > 0; ++i) {
    double k = -r[i + 1];
    for (int j = 0; j < i; ++j)
      k -= a[j] * r[i - j];
    k /= err;
    // A separate copy, since the update below still reads the previous order's values from a, from
    // both ends.
    std::vector<double> next(a.begin(), a.begin() + i + 1);
    next[i] = k;
    for (int j = 0; j < i; ++j)
      next[j] = a[j] + k * a[i - 1 - j];
    std::copy(next.begin(), next.end(), a.begin());
    err *= 1 - k * k;
    // a holds the error filter's coefficients, while Predict adds its terms, so the signs are
    // turned.
    std::vector<double> predictor(i + 1);
    for (int j = 0; j <= i; ++j)
      predictor[j] = -a[j];
    out.push_back(std::move(predictor));
  }
  return out;
}

void Quantise(std::span<const double> lpc, int width, Candidate& c) {
  double largest = 0;
  for (const double v : lpc)
    largest = std::max(largest, std::abs(v));
  int exponent = 0;
  // Gives the power of two just above the largest coefficient, so the shift uses the full width:
  // 1.8 at width 12 has exponent 1, shift 10, and becomes 1843 of at most 2047.
  std::frexp(largest, &exponent);
  c.Width = width;
  // The upper limit of 31 is what the 5-bit field can hold. Coefficients too large even for shift
  // 0 are cut to the range below.
  c.Shift = std::clamp(width - 1 - exponent, 0, 31);
  const std::int32_t top = (1 << (width - 1)) - 1;
  double carried = 0;
  c.Coefs.clear();
  for (const double v : lpc) {
    const double scaled = std::ldexp(v, c.Shift) + carried;
    const auto q = static_cast<std::int32_t>(
        std::clamp(std::round(scaled), static_cast<double>(-top - 1), static_cast<double>(top)));
    // The rounding error moves on to the next coefficient, so errors do not pile up over the whole
    // set.
    carried = scaled - q;
    c.Coefs.push_back(q);
  }
}

// Tries no prediction first, then each order at two coefficient widths, computing the real
// residuals each time, and keeps the cheapest in exact bits. It takes the whole sound plus a start
// because Predict reaches back before the block.
Candidate BestFor(std::span<const std::int32_t> samples, std::size_t start, std::size_t length,
                  int maxK) {
  const auto block = samples.subspan(start, length);
  std::vector<std::uint64_t> residuals(length);
  Candidate best;
  auto consider = [&](Candidate c) {
    for (std::size_t i = 0; i < length; ++i)
      residuals[i] = ZigZag(samples[start + i] - Predict(c.Coefs, c.Shift, samples, start + i));
    ChooseRice(residuals, maxK, c);
    // The record's fixed part: order 8 at width 12 adds 6 + 4 + 5 + 96 = 111 bits to the
    // residuals.
    c.Bits += 6 + (c.Coefs.empty() ? 0 : 4 + 5 + c.Coefs.size() * c.Width);
    if (c.Bits < best.Bits) best = std::move(c);
  };
  consider(Candidate{});
  // Caps the order at a quarter of the block, so a short last block of 40 samples tries up to
  // order 10 and one under 4 samples none.
  const auto lpc = Lpc(block, static_cast<int>(std::min<std::size_t>(kMaxOrder, length / 4)));
  for (const auto& coefs : lpc)
    for (const int width : {12, 15}) {
      Candidate c;
      Quantise(coefs, width, c);
      consider(std::move(c));
    }
  return best;
}

// Writes the fields in exactly the order UnpackWave reads them; the two loops must change
// together.
std::vector<std::uint8_t> Stream(std::span<const std::int32_t> samples, std::size_t blockLength,
                                 int maxK) {
  BitWriter out;
  for (std::size_t start = 0; start < samples.size(); start += blockLength) {
    // The last block may be shorter. Its length is not stored; the unpacker derives it from the
    // sample count.
    const std::size_t length = std::min(blockLength, samples.size() - start);
    const Candidate c = BestFor(samples, start, length, maxK);
    out.Bits(c.Coefs.size(), 6);
    if (!c.Coefs.empty()) {
      out.Bits(static_cast<std::uint64_t>(c.Width - 1), 4);
      out.Bits(static_cast<std::uint64_t>(c.Shift), 5);
      for (const std::int32_t q : c.Coefs)
        out.Bits(static_cast<std::uint32_t>(q) & ((1u << c.Width) - 1), c.Width);
    }
    out.Bits(static_cast<std::uint64_t>(c.PartitionOrder), 3);
    const std::size_t parts = std::size_t{1} << c.PartitionOrder;
    for (std::size_t i = 0; i < parts; ++i) {
      const int k = c.Rice[i];
      out.Bits(static_cast<std::uint64_t>(k), 5);
      // The same boundary formula as in ChooseRice and UnpackWave: 101 samples at order 2 split at
      // 25, 50 and 75, the last partition taking the extra one.
      for (std::size_t s = length * i >> c.PartitionOrder;
           s < (length * (i + 1) >> c.PartitionOrder); ++s) {
        const std::uint64_t u =
            ZigZag(samples[start + s] - Predict(c.Coefs, c.Shift, samples, start + s));
        // For u = 37 and k = 3 this writes four zeros, a one, then 101.
        out.Unary(u >> k);
        out.Bits(u & ((std::uint64_t{1} << k) - 1), k);
      }
    }
  }
  return out.Done();
}

}  // namespace

bool IsPackedWave(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), bytes.begin());
}

std::vector<std::uint8_t> UnpackWave(std::span<const std::uint8_t> packed) {
  if (!IsPackedWave(packed)) Fail("not a packed sound");
  const ByteReader in(packed, "Packed sound: ");
  const std::uint32_t fileSize = in.U32(4);
  const std::uint32_t headSize = in.U32(8);
  const std::uint32_t sampleCount = in.U32(12);
  const std::uint8_t bits = in.U8(16);
  const std::uint32_t tailSize = in.U32(17);
  const std::uint32_t blockLength = in.U32(21);
  const std::uint32_t checksum = in.U32(25);
  if (bits != 8 && bits != 16) Fail("samples of " + std::to_string(bits) + " bits");
  if (blockLength == 0) Fail("blocks of no samples");
  // In 64 bits, since a 32-bit count times two bytes could wrap and slip past the size check
  // below.
  const std::uint64_t sampleBytes = std::uint64_t{sampleCount} * (bits / 8);
  if (std::uint64_t{headSize} + sampleBytes + tailSize != fileSize) Fail("the sizes do not add up");
  const auto head = in.Bytes(kFixedHeader, headSize);
  const auto tail = in.Bytes(kFixedHeader + headSize, tailSize);
  const std::size_t streamAt = kFixedHeader + headSize + tailSize;
  const auto stream = in.Bytes(streamAt + 4, in.U32(streamAt));

  std::vector<std::uint8_t> out;
  out.reserve(fileSize);
  out.insert(out.end(), head.begin(), head.end());
  const std::int64_t lowest = bits == 8 ? -128 : -32768;
  const std::int64_t highest = -lowest - 1;
  std::vector<std::int32_t> samples(sampleCount);
  std::vector<std::int32_t> coefs;
  BitReader bitsIn(stream);
  for (std::size_t start = 0; start < sampleCount; start += blockLength) {
    const std::size_t length = std::min<std::size_t>(blockLength, sampleCount - start);
    const std::uint32_t order = bitsIn.Bits(6);
    // Six bits can carry up to 63, so the order has to be checked; likewise the 3-bit partition
    // order below can carry 7.
    if (order > kMaxOrder) Fail("a prediction of order " + std::to_string(order));
    int shift = 0;
    coefs.clear();
    if (order > 0) {
      const int width = static_cast<int>(bitsIn.Bits(4)) + 1;
      shift = static_cast<int>(bitsIn.Bits(5));
      for (std::uint32_t j = 0; j < order; ++j)
        coefs.push_back(bitsIn.Signed(width));
    }
    const auto partitionOrder = static_cast<int>(bitsIn.Bits(3));
    if (partitionOrder > kMaxPartitionOrder) Fail("too many partitions");
    const std::size_t parts = std::size_t{1} << partitionOrder;
    for (std::size_t i = 0; i < parts; ++i) {
      const auto k = static_cast<int>(bitsIn.Bits(5));
      // With fewer samples than partitions some ranges are empty, yet their k is still in the
      // stream and has been read.
      for (std::size_t s = length * i >> partitionOrder; s < (length * (i + 1) >> partitionOrder);
           ++s) {
        const std::uint64_t q = bitsIn.Unary();
        // The quotient is at most 2^24 and k at most 31, so the shifted value stays within 64
        // bits.
        const std::uint64_t u = q << k | bitsIn.Bits(k);
        const std::int64_t value = Predict(coefs, shift, samples, start + s) + UnZigZag(u);
        // Checked before storing: later predictions build on this sample, and the bound keeps
        // their sums small and the narrowing exact.
        if (value < lowest || value > highest) Fail("a sample is out of range");
        samples[start + s] = static_cast<std::int32_t>(value);
      }
    }
  }
  for (const std::int32_t s : samples) {
    if (bits == 8) {
      out.push_back(static_cast<std::uint8_t>(s + 128));
    } else {
      out.push_back(static_cast<std::uint8_t>(s & 0xFF));
      out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
  }
  out.insert(out.end(), tail.begin(), tail.end());
  if (Fnv1a(out) != checksum) Fail("the checksum does not match");
  return out;
}

// Walks the chunks up to the first data chunk and packs its samples; everything before them
// becomes the head, everything after them the tail.
std::optional<std::vector<std::uint8_t>> PackWave(std::span<const std::uint8_t> wave) {
  const ByteReader in(wave, "");
  if (!in.IdIs(0, "RIFF") || !in.IdIs(8, "WAVE")) return std::nullopt;
  int bits = 0;
  std::size_t at = 12;
  while (in.Holds(at, 8)) {
    const std::uint32_t size = in.U32(at + 4);
    if (!in.Holds(at + 8, size)) return std::nullopt;
    if (in.IdIs(at, "fmt ") && size >= 16) {
      const bool mono = in.U16(at + 8) == 1 && in.U16(at + 10) == 1;
      // Format tag 1 is PCM. Anything else, or more than one channel, leaves bits at 0 and is
      // turned down by the next line.
      bits = mono ? in.U16(at + 22) : 0;
      if (bits != 8 && bits != 16) return std::nullopt;
      // The block align must equal the sample's size, so that samples lie back to back without
      // padding.
      if (in.U16(at + 20) != bits / 8) return std::nullopt;
    } else if (in.IdIs(at, "data")) {
      // bits is still 0 when the data chunk comes before the format; testing that first also
      // avoids a division by zero.
      if (bits == 0 || size % (bits / 8) != 0) return std::nullopt;
      const std::size_t headSize = at + 8;
      const std::size_t count = size / (bits / 8);
      std::vector<std::int32_t> samples(count);
      for (std::size_t i = 0; i < count; ++i)
        samples[i] = bits == 8 ? in.U8(headSize + i) - 128
                               : static_cast<std::int16_t>(in.U16(headSize + 2 * i));
      // Gives 12 or 20, both within the 5-bit field for k.
      const int maxK = bits + 4;
      std::vector<std::uint8_t> best;
      std::size_t bestBlock = 0;
      for (const std::size_t block : {1024, 2048, 4096, 8192}) {
        auto stream = Stream(samples, block, maxK);
        // The bestBlock test takes the first size even when the streams are empty, so a sound of
        // no samples stores block length 1024 and not 0, which UnpackWave rejects.
        if (bestBlock == 0 || stream.size() < best.size()) {
          best = std::move(stream);
          bestBlock = block;
        }
      }
      const std::size_t tailAt = headSize + size;
      std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
      Put32(out, wave.size());
      Put32(out, headSize);
      Put32(out, count);
      out.push_back(static_cast<std::uint8_t>(bits));
      Put32(out, wave.size() - tailAt);
      Put32(out, bestBlock);
      Put32(out, Fnv1a(wave));
      out.insert(out.end(), wave.begin(), wave.begin() + static_cast<std::ptrdiff_t>(headSize));
      out.insert(out.end(), wave.begin() + static_cast<std::ptrdiff_t>(tailAt), wave.end());
      Put32(out, best.size());
      out.insert(out.end(), best.begin(), best.end());
      return out;
    }
    // RIFF chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace kvondaci
