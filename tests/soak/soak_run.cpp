/*
 * Drives one effect session with a periodic sine and condenses the output into a SoakReport. Each
 * pass of the main loop fills the input, runs process() inside the counting scopes, then examines
 * the output frame by frame. After the warm-up each frame also feeds a one-second window that
 * yields a level and a delay, and the output is compared with itself one repetition period
 * earlier. Memory baselines are taken at the first frame after the warm-up and compared once the
 * loop has ended.
 */
#include "tests/soak/soak_run.h"

#include "tests/support/alloc_counter.h"
#include "tests/soak/effect_session.h"
#include "tests/soak/lock_counter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <numeric>
#include <random>
#include <unistd.h>
#include <vector>

using namespace Steinberg;

namespace reliability {

namespace {

constexpr int kInputPeriod = 100;  // frames per cycle of the test sine
constexpr double kWarmUpSeconds = 5.0;
constexpr double kSilentRms = 1e-3;

std::int64_t heapInUse() { return static_cast<std::int64_t>(mallinfo2().uordblks); }

// Read with plain system calls: stdio would allocate and disturb the heap
// figures around it.
std::int64_t residentKiB() {
  char text[128] = {};
  const int fd = ::open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return 0;
  // One byte stays zero as the terminator sscanf needs. The second field is the resident size in
  // pages: 2000 pages of 4096 bytes give 8000 KiB. Any failure gives 0.
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  long pages = 0, resident = 0;
  if (std::sscanf(text, "%ld %ld", &pages, &resident) != 2) return 0;
  return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE) / 1024;
}

bool isSubnormal(double v, bool single) {
  if (v == 0.0 || !std::isfinite(v)) return false;
  // A subnormal float becomes a normal number once widened to double, so fpclassify would miss it;
  // the limit is the smallest normal float.
  return single ? std::fabs(v) < 1.1754943508222875e-38 : std::fpclassify(v) == FP_SUBNORMAL;
}

double wrapFrames(double d) {
  // fmod keeps the sign of its argument, so -3 stays -3 and is then lifted to 97.
  d = std::fmod(d, double(kInputPeriod));
  if (d < 0) d += kInputPeriod;
  return d;
}

double driftFrames(double d, double reference) {
  // Takes the short way round the cycle, into -50 up to but not including 50: a delay of 99.5
  // against a reference of 0.5 is a drift of -1, not 99.
  double x = d - reference;
  while (x >= kInputPeriod / 2.0) x -= kInputPeriod;
  while (x < -kInputPeriod / 2.0) x += kInputPeriod;
  return x;
}

}  // namespace

std::int64_t repetitionPeriod(int sampleRate) {
  // Smallest multiple m of the input period with m * 100 * 48000 / rate whole.
  const std::int64_t rate = sampleRate;
  // At 44100 the divisor is gcd(44100, 4800000) = 300, so m is 147 and the period 14700 frames.
  const std::int64_t m = rate / std::gcd(rate, std::int64_t(kInputPeriod) * 48000);
  return m * kInputPeriod;
}

SoakReport runSoak(IPluginFactory* factory, const SoakOptions& options, const SoakProgress& progress) {
  SoakReport report;
  std::string error;
  auto session = EffectSession::create(factory, error);
  if (!session) {
    report.error = error;
    return report;
  }
  SessionConfig config;
  config.sampleRate = options.sampleRate;
  config.maxBlock = options.maxBlock;
  config.sampleSize = options.sampleSize;
  config.inputChannels = 2;
  config.outputChannels = 2;
  if (session->start(config) != kResultOk) {
    report.error = "set-up failed";
    return report;
  }
  const bool single = options.sampleSize == Vst::kSample32;
  const auto wallStart = std::chrono::steady_clock::now();

  // Everything the loop touches is made here, before the first block.
  const std::int64_t totalFrames = static_cast<std::int64_t>(options.audioSeconds * options.sampleRate);
  const std::int64_t warmUpFrames = static_cast<std::int64_t>(kWarmUpSeconds * options.sampleRate);
  // One second, which at 44100 is 441 whole input cycles; whole cycles keep other harmonics and
  // any offset out of the phase sums below.
  const std::int64_t windowFrames = options.sampleRate;
  report.period = repetitionPeriod(options.sampleRate);
  // Ring of the last period of output, indexed by frame modulo the period.
  std::vector<double> history(static_cast<std::size_t>(report.period), 0.0);
  double cosTable[kInputPeriod], sinTable[kInputPeriod];
  for (int k = 0; k < kInputPeriod; ++k) {
    const double w = 2.0 * M_PI * k / kInputPeriod;
    cosTable[k] = std::cos(w);
    sinTable[k] = std::sin(w);
  }
  std::mt19937 random(options.seed);
  // Zero is included, so empty blocks are also sent to process().
  std::uniform_int_distribution<int> blockSize(0, options.maxBlock);
  std::uniform_int_distribution<int> paramId(0, 5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // The index is the parameter ID. Plain values run from 0 to 10, so a tone of 5 is sent as 0.5.
  const double normalized[6] = {0.5,
                                options.tone / 10.0,
                                options.drive / 10.0,
                                options.tight ? 1.0 : 0.0,
                                options.clipping ? 1.0 : 0.0,
                                options.output / 10.0};
  vst3_host::ParameterChanges changes;
  // All six values go out with the first block, which is why the loop leaves this list alone until
  // one block has been processed.
  for (int id = 0; id < 6; ++id) changes.add(static_cast<Vst::ParamID>(id), 0, normalized[id]);

  report.latencySamplesFirst = session->processor()->getLatencySamples();
  std::int64_t frame = 0;
  std::int64_t windowStart = -1;
  double windowEnergy = 0.0;
  std::complex<double> windowIn, windowOut;
  bool haveReference = false;
  double referenceDelay = 0.0;
  std::int64_t heapAtWarmUp = 0, residentAtWarmUp = 0;
  std::int64_t nextProgress = 60 * std::int64_t(options.sampleRate);

  while (frame < totalFrames) {
    int n = options.randomBlocks ? blockSize(random) : options.maxBlock;
    // Trims the last block so the run ends exactly on totalFrames; soakFailures() demands
    // equality.
    n = static_cast<int>(std::min<std::int64_t>(n, totalFrames - frame));
    for (int s = 0; s < n; ++s) {
      // Shifts only what the effect hears. The analysis below keeps the unshifted sine as its
      // reference, so the lost frame appears as drift.
      const std::int64_t skipped = options.dropInputFrameAt >= 0 && frame + s >= options.dropInputFrameAt ? 1 : 0;
      const double x = options.level * sinTable[(frame + s + skipped) % kInputPeriod];
      session->setInput(0, s, x);
      session->setInput(1, s, x);
    }
    // Now and then the host resends a value the effect already has.
    if (report.blocks > 0) {
      changes.clear();
      if (n > 0 && unit(random) < 0.25) {
        const int id = paramId(random);
        changes.add(static_cast<Vst::ParamID>(id), static_cast<int32>(unit(random) * (n - 1)), normalized[id]);
      }
    }
    tresult result;
    {
      // The scopes cover process() alone and are read before they close, so the harness's own work
      // is not charged to the effect.
      test_support::AllocationScope allocations;
      LockScope locks;
      result = session->process(n, &changes);
      report.allocations += allocations.allocations();
      report.locks += locks.locks();
    }
    ++report.blocks;
    if (result != kResultOk) ++report.failedBlocks;

    for (int s = 0; s < n; ++s, ++frame) {
      const double y = session->output(0, s);
      const double y1 = session->output(1, s);
      if (!std::isfinite(y) || !std::isfinite(y1)) ++report.nonFinite;
      if (isSubnormal(y, single) || isSubnormal(y1, single)) ++report.subnormal;
      // NaN compares unequal even to itself, so a pair of NaNs is excluded here; nonFinite already
      // counts it.
      if (y != y1 && !(std::isnan(y) && std::isnan(y1))) ++report.channelMismatch;
      report.outputPeak = std::max(report.outputPeak, std::fabs(y));

      std::size_t slot = static_cast<std::size_t>(frame % report.period);
      // Waits one more period after the warm-up, so the stored value was itself recorded after the
      // warm-up. The slot is overwritten only after the comparison.
      if (frame >= warmUpFrames + report.period)
        report.maxRepeatError = std::max(report.maxRepeatError, std::fabs(y - history[slot]));
      history[slot] = y;

      if (frame < warmUpFrames) continue;
      if (windowStart < 0) {
        windowStart = frame;
        // Happens once: later windows set windowStart to a frame number, never back to -1.
        heapAtWarmUp = heapInUse();
        residentAtWarmUp = residentKiB();
      }
      const int k = static_cast<int>(frame % kInputPeriod);
      windowEnergy += y * y;
      // Correlates with one turn of e^(-i*2*pi*k/100) per cycle, which extracts the fundamental's
      // amplitude and phase.
      windowOut += std::complex<double>(y * cosTable[k], -y * sinTable[k]);
      const double x = options.level * sinTable[k];
      windowIn += std::complex<double>(x * cosTable[k], -x * sinTable[k]);
      if (frame + 1 - windowStart == windowFrames) {
        const double rms = std::sqrt(windowEnergy / double(windowFrames));
        if (report.windows == 0) report.minWindowRms = report.maxWindowRms = rms;
        report.minWindowRms = std::min(report.minWindowRms, rms);
        report.maxWindowRms = std::max(report.maxWindowRms, rms);
        if (rms < kSilentRms) ++report.silentWindows;
        const double angle = std::arg(windowOut / windowIn);
        // A lag of d frames turns the phase by -2*pi*d/100, so an angle of -pi/2 means 25 frames.
        const double delay = wrapFrames(-angle / (2.0 * M_PI / kInputPeriod));
        if (!haveReference) {
          referenceDelay = delay;
          report.firstDelayFrames = delay;
          haveReference = true;
        }
        report.lastDelayFrames = delay;
        report.maxDelayDrift = std::max(report.maxDelayDrift, std::fabs(driftFrames(delay, referenceDelay)));
        ++report.windows;
        windowStart = frame + 1;
        windowEnergy = 0.0;
        windowIn = windowOut = {};
      }
    }
    if (progress && frame >= nextProgress) {
      nextProgress += 60 * std::int64_t(options.sampleRate);
      report.frames = frame;
      report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
      // The report is partial at this point: the last latency, locksCounted and the memory growth
      // are filled in after the loop.
      progress(report, double(frame) / options.sampleRate);
    }
  }
  report.frames = frame;
  report.latencySamplesLast = session->processor()->getLatencySamples();
  report.locksCounted = LockScope::available();
  // A run that ends within the warm-up has no baseline, so both growth figures stay 0;
  // soakFailures() rejects it for having no windows.
  if (windowStart >= 0) {
    report.heapInUseGrowth = heapInUse() - heapAtWarmUp;
    report.residentGrowthKiB = residentKiB() - residentAtWarmUp;
  }
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return report;
}

}  // namespace reliability
