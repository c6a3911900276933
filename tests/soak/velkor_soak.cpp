// Long run of the whole effect at one host rate, faster than real time:
//   velkor_soak --hours 8 [--rate 44100] [--max-block 512] [--seed 1] [--double] [--fixed-blocks]
// Exits 0 when every check holds.
#include "tests/soak/effect_session.h"
#include "tests/soak/soak_check.h"
#include "tests/soak/soak_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: velkor_soak [--hours H | --minutes M] [--rate HZ] [--max-block N] [--seed S]\n"
               "                   [--double] [--fixed-blocks]\n");
}

void printLine(const reliability::SoakReport& r, double audioSeconds) {
  std::printf(
      "audio %8.1f min  blocks %10lld  peak %.3f  rms %.4f..%.4f  repeat-err %.2e  drift %.4f fr  "
      "allocs %llu  locks %llu  %.0fx real time\n",
      audioSeconds / 60.0, static_cast<long long>(r.blocks), r.outputPeak, r.minWindowRms, r.maxWindowRms,
      r.maxRepeatError, r.maxDelayDrift, static_cast<unsigned long long>(r.allocations),
      static_cast<unsigned long long>(r.locks), r.wallSeconds > 0 ? audioSeconds / r.wallSeconds : 0.0);
  // Makes each line appear at once even when the output goes to a file or pipe, where stdout is
  // normally fully buffered.
  std::fflush(stdout);
}

}  // namespace

// Reads the options, runs the soak and prints the verdict. The exit code is 0 for a pass, 1 when a
// bound was missed or the run did not start, and 2 for bad arguments.
int main(int argc, char** argv) {
  reliability::SoakOptions options;
  // Replaces the ten-minute default of SoakOptions when no length is given. If both --hours and
  // --minutes appear, the later one wins.
  options.audioSeconds = 8 * 3600.0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that lacks its value matches none of the value branches and ends in the usage
    // message, just like an unknown one.
    const bool hasValue = i + 1 < argc;
    if (arg == "--hours" && hasValue)
      options.audioSeconds = std::atof(argv[++i]) * 3600.0;
    else if (arg == "--minutes" && hasValue)
      options.audioSeconds = std::atof(argv[++i]) * 60.0;
    else if (arg == "--rate" && hasValue)
      options.sampleRate = std::atoi(argv[++i]);
    else if (arg == "--max-block" && hasValue)
      options.maxBlock = std::atoi(argv[++i]);
    else if (arg == "--seed" && hasValue)
      options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (arg == "--double")
      options.sampleSize = 1;
    else if (arg == "--fixed-blocks")
      options.randomBlocks = false;
    else {
      usage();
      return 2;
    }
  }
  // atof and atoi return 0 for text that is not a number, so "--rate abc" is stopped here.
  if (options.audioSeconds <= 0 || options.sampleRate <= 0 || options.maxBlock < 1) {
    usage();
    return 2;
  }
  std::printf("soak: %.2f h of audio at %d Hz, blocks %s %d, %s samples, seed %u\n", options.audioSeconds / 3600.0,
              options.sampleRate, options.randomBlocks ? "0 to" : "of", options.maxBlock,
              options.sampleSize ? "64-bit" : "32-bit", options.seed);
  const auto report =
      reliability::runSoak(reliability::linkedFactory(), options, [](const reliability::SoakReport& r, double seconds) {
        // The callback comes about once per audio minute, and this lets through roughly one in
        // ten: 600 s leaves 0 and prints, 660 s leaves 60 and does not.
        if (static_cast<long long>(seconds) % 600 < 60) printLine(r, seconds);
      });
  // Uses the frames actually processed, so a run that did not start prints zeros here and its
  // reason in the FAIL line below.
  printLine(report, double(report.frames) / options.sampleRate);
  const auto failures = reliability::soakFailures(report, options);
  // Raw figures come before the verdict and are printed on a pass too. The asked count is
  // truncated the same way as in soakFailures(), so the two numbers can be compared directly.
  std::printf(
      "frames %lld (asked %lld), failed blocks %lld, non-finite %lld, subnormal %lld, silent windows %lld\n"
      "delay %.4f -> %.4f frames, latency %lld -> %lld, heap growth %lld B, resident growth %lld KiB\n",
      static_cast<long long>(report.frames), static_cast<long long>(options.audioSeconds * options.sampleRate),
      static_cast<long long>(report.failedBlocks), static_cast<long long>(report.nonFinite),
      static_cast<long long>(report.subnormal), static_cast<long long>(report.silentWindows), report.firstDelayFrames,
      report.lastDelayFrames, static_cast<long long>(report.latencySamplesFirst),
      static_cast<long long>(report.latencySamplesLast), static_cast<long long>(report.heapInUseGrowth),
      static_cast<long long>(report.residentGrowthKiB));
  // One line for each missed bound, with the measured value in brackets; a run that did not start
  // gives a single line with its error.
  for (const auto& f : failures) std::printf("FAIL: %s\n", f.c_str());
  std::printf(failures.empty() ? "soak: PASS\n" : "soak: FAIL\n");
  return failures.empty() ? 0 : 1;
}
