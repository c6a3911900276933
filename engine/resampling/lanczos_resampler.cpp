/*
 * Resamples one channel by writing input into a doubled ring and computing each output as a
 * weighted sum of the frames around a fractional read position. Pushed frames add one each to the
 * input phase and produced outputs add the rate ratio to the output phase; the difference between
 * the two, the lead, decides how many outputs can be made. PopSamples turns the phases into table
 * rows and ring windows in batches, then hands them to the sum function picked at construction.
 * The kernel tables are shared by all instances and filled by the first constructor, so they must
 * not be read before one has run.
 */
#include "engine/resampling/lanczos_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/kel/lstm_kernels.h"

namespace {

// The extra row serves as the right-hand neighbour of row kRows - 1 and is itself read when a
// position is a whole frame.
constexpr int kTableRows = LanczosResampler::kRows + 1;
constexpr int kTaps = LanczosResampler::kTaps;

alignas(64) double gKernel[kTableRows][kTaps];
alignas(64) double gDelta[kTableRows][kTaps];
std::once_flag gTablesBuilt;

void BuildTables() {
  for (int i = 0; i < kTableRows; ++i)
    for (int j = 0; j < kTaps; ++j) {
      // Row 0, tap 12 gives x = 0, the peak; row 8192 gives the same x at tap 11, so the last row
      // is row 0 moved by one tap.
      const double x = j + i * (1.0 / LanczosResampler::kRows) - LanczosResampler::kA;
      gKernel[i][j] = LanczosResampler::Kernel(x);
    }
  for (int i = 0; i < LanczosResampler::kRows; ++i)
    for (int j = 0; j < kTaps; ++j) gDelta[i][j] = gKernel[i + 1][j] - gKernel[i][j];
  // The last row has no successor to subtract. It is reached only with a fraction of 0, so its
  // delta adds nothing to the sum.
  for (int j = 0; j < kTaps; ++j) gDelta[LanczosResampler::kRows][j] = gDelta[0][j];
}

}  // namespace

double LanczosResampler::Kernel(double x) {
  constexpr double kPi = 3.141592653589793;
  constexpr double kPi2 = 9.869604401089358;
  // The formula below would be 0/0 at zero, where its limit is 1.
  if (std::fabs(x) < 1e-7) return 1.0;
  return std::sin(kPi * x / kA) * (kA * std::sin(kPi * x)) / (x * kPi2 * x);
}

double LanczosResampler::KernelAt(int row, int tap) { return gKernel[row][tap]; }
double LanczosResampler::DeltaAt(int row, int tap) { return gDelta[row][tap]; }

namespace {

lanczos_sums::SumFunction SumsFor(kel::lstm_kernels::Path path) {
  namespace lk = kel::lstm_kernels;
  const bool wide = path == lk::Path::kAvx2Fma || path == lk::Path::kAvx512;
  if (wide && lanczos_sums::Avx2FmaSums() != nullptr) return lanczos_sums::Avx2FmaSums();
  return lanczos_sums::PortableSums();
}

std::int32_t RingFor(int maxLead) {
  // A lead of L reads back at most L + 13 frames, and the size stays a power of two for the index
  // mask. For maxLead = 100, 64 leaves 51 and is too small, while 128 leaves 115 and is taken.
  std::int32_t size = 64;
  while (size < LanczosResampler::kRingSize && size - 13 < maxLead) size *= 2;
  return size;
}

}  // namespace

LanczosResampler::LanczosResampler(double inputRate, double outputRate, int maxLead)
    : mRingSize(RingFor(maxLead)),
      mRingMask(mRingSize - 1),
      mRing(new double[2 * static_cast<std::size_t>(mRingSize)]()),
      mOutputStep(inputRate / outputRate),
      mSums(SumsFor(kel::lstm_kernels::ActivePath())) {
  // A constructor running at the same time on another thread waits here until the tables are
  // complete.
  std::call_once(gTablesBuilt, BuildTables);
}

namespace {

// x + 1.0 taken `count` times, each sum rounded as on its own. Within one
// binade from 1 up to 2^52 adding 1 is exact, so the steps that stay below
// the next power of two are taken at once, and only the step that crosses it
// (which may round) on its own.
double AddOnes(double x, std::uint64_t count) {
  while (count > 0) {
    if (!(x >= 1.0 && x < 0x1p52)) {
      x += 1.0;
      --count;
      continue;
    }
    int exponent = 0;
    std::frexp(x, &exponent);  // x in [2^(exponent - 1), 2^exponent)
    const double top = std::ldexp(1.0, exponent);
    // For x = 5.5 and count = 5, top is 8 and exact is 2: x goes to 7.5, the crossing step gives
    // 8.5, and the next round adds the remaining 2 for 10.5.
    const double exact = std::ceil(top - x) - 1.0;  // top - x is exact (Sterbenz)
    if (static_cast<double>(count) <= exact) return x + static_cast<double>(count);
    x += exact;
    x += 1.0;
    count -= static_cast<std::uint64_t>(exact) + 1;
  }
  return x;
}

}  // namespace

void LanczosResampler::PushSamples(double** inputs, std::uint64_t count) {
  const double* in = inputs[0];
  double* ring = mRing.get();
  const std::uint64_t ringSize = static_cast<std::uint64_t>(mRingSize);
  std::uint64_t position = static_cast<std::uint64_t>(mWritePosition);
  // Only the last ring's worth of frames survives; earlier ones would be
  // overwritten before anything reads them.
  std::uint64_t skip = count > ringSize ? count - ringSize : 0;
  position = (position + skip) & static_cast<std::uint64_t>(mRingMask);
  for (std::uint64_t done = skip; done < count;) {
    const std::uint64_t run = std::min(count - done, ringSize - position);
    std::memcpy(ring + position, in + done, run * sizeof(double));
    // The second copy lets a 24-frame window be read in one stretch even where it crosses the end
    // of the ring.
    std::memcpy(ring + position + ringSize, in + done, run * sizeof(double));
    position = (position + run) & static_cast<std::uint64_t>(mRingMask);
    done += run;
  }
  mWritePosition = static_cast<std::int32_t>(position);
  // Skipped frames count too, so the lead stays in step with the input.
  mInputPhase = AddOnes(mInputPhase, count);
}

std::uint64_t LanczosResampler::PopSamples(double** outputs, std::uint64_t count) {
  // The read positions of a run of outputs first, then their sums.
  constexpr int kRun = 64;
  double* out = outputs[0];
  const double* ring = mRing.get();
  lanczos_sums::Tap taps[kRun];
  std::uint64_t done = 0;
  while (done < count) {
    const int want = static_cast<int>(std::min<std::uint64_t>(kRun, count - done));
    int n = 0;
    double outputPhase = mOutputPhase;
    for (; n < want; ++n) {
      const double lead = mInputPhase - outputPhase;
      // Written as a negation so that a NaN lead also stops the run.
      if (!(lead > kMinLead)) break;
      const double a = static_cast<double>(mWritePosition) - lead;
      std::int32_t b = static_cast<std::int32_t>(a);  // floor, in two steps
      // The cast rounds towards zero, so -2.5 becomes -2 and is lowered to -3; the mask then wraps
      // it to the ring's end.
      if (static_cast<double>(b) > a) --b;
      std::int32_t idx = b & mRingMask;
      // Moving to the second copy keeps the window's start, idx - 12, from falling before the
      // array.
      if (idx <= kA) idx += mRingSize;
      // For a = 100.25, b is 100 and u is 6144: frames 99 and 100 get kernel arguments -0.25 and
      // 0.75.
      const double u = (1.0 - (a - b)) * kRows;
      const int row = static_cast<int>(u);
      taps[n] = lanczos_sums::Tap{gKernel[row], gDelta[row], ring + (idx - kA), u - row};
      outputPhase += mOutputStep;
    }
    // Only produced outputs advance the phase, so a short pop resumes at the same position next
    // time.
    mOutputPhase = outputPhase;
    mSums(taps, n, out + done);
    done += static_cast<std::uint64_t>(n);
    if (n < want) break;
  }
  return done;
}

std::uint64_t LanczosResampler::SamplesNeededFor(std::uint64_t k) const {
  // With a lead of 0, a step of 1 and k = 1 this gives 15. The result is 0 exactly when more than
  // kMinLead would remain after k outputs.
  double needed = kMinLead - (mInputPhase - mOutputPhase - static_cast<double>(k) * mOutputStep) + 1.0;
  if (!(needed > 0.0)) needed = 0.0;  // also catches NaN
  return static_cast<std::uint64_t>(needed);
}

void LanczosResampler::RebasePhases() {
  // Subtracting the same amount from both phases keeps the lead while stopping them from growing
  // and losing precision.
  mInputPhase -= mOutputPhase;
  mOutputPhase = 0.0;
}

// Only the samples are cleared; phases and write position stay, so the lead is kept.
void LanczosResampler::ClearRing() {
  double* ring = mRing.get();
  for (std::int32_t i = 0; i < 2 * mRingSize; ++i) ring[i] = 0.0;
}
