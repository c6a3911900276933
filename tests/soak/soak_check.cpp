#include "tests/soak/soak_check.h"

#include <cstdio>

namespace reliability {

namespace {

// A dropped or repeated frame moves the output by about its full swing; the
// run-to-run noise of the chain on a periodic input is far below this.
constexpr double kRepeatTolerance = 1e-3;
// A tenth of a frame of drift over the whole run.
constexpr double kDriftTolerance = 0.1;
constexpr std::int64_t kResidentGrowthKiB = 512;

template <class T>
void require(std::vector<std::string>& out, bool ok, const char* what, T value) {
  if (ok) return;
  char line[256];
  std::snprintf(line, sizeof line, "%s (%g)", what, static_cast<double>(value));
  out.emplace_back(line);
}

}  // namespace

std::vector<std::string> soakFailures(const SoakReport& r, const SoakOptions& o) {
  std::vector<std::string> out;
  if (!r.error.empty()) {
    out.push_back("did not start: " + r.error);
    return out;
  }
  const auto asked = static_cast<std::int64_t>(o.audioSeconds * o.sampleRate);
  require(out, r.frames == asked, "frames processed differ from frames asked", r.frames);
  require(out, r.failedBlocks == 0, "blocks answered other than kResultOk", r.failedBlocks);
  require(out, r.nonFinite == 0, "non-finite output samples", r.nonFinite);
  require(out, r.subnormal == 0, "subnormal output samples", r.subnormal);
  require(out, r.channelMismatch == 0, "stereo outputs differ", r.channelMismatch);
  require(out, r.windows > 0, "no analysis window after the warm-up", r.windows);
  require(out, r.silentWindows == 0, "silent windows while fed a sine", r.silentWindows);
  require(out, r.maxRepeatError < kRepeatTolerance, "periodic output did not repeat", r.maxRepeatError);
  require(out, r.maxDelayDrift < kDriftTolerance, "delay drifted (frames)", r.maxDelayDrift);
  require(out, r.latencySamplesFirst == r.latencySamplesLast, "reported latency changed", r.latencySamplesLast);
  require(out, r.allocations == 0, "heap allocations during process()", r.allocations);
  require(out, !r.locksCounted || r.locks == 0, "locks taken during process()", r.locks);
  require(out, r.heapInUseGrowth <= 0, "heap in use grew (bytes)", r.heapInUseGrowth);
  require(out, r.residentGrowthKiB < kResidentGrowthKiB, "resident memory grew (KiB)", r.residentGrowthKiB);
  return out;
}

}  // namespace reliability
