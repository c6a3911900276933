// Renders fixed cases through the bundle and writes them, or checks them
// against files written on another platform.
//   velkor_render write <dir>
//   velkor_render check <dir>
#include "tests/host/support/loaded_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

using namespace host_test;

namespace {

struct Case {
  double rate;
  std::vector<std::pair<ParamID, double>> settings;  // normalised
};

// Three setups per rate, in the order that caseName relies on: index 4 is `hot` at 48 kHz. Values
// are normalised, so `hot` means Drive 8, Tone 3 and Tight on, and `clipped` means Clipping on and
// Output 7.
std::vector<Case> cases() {
  const std::vector<std::pair<ParamID, double>> defaults;
  const std::vector<std::pair<ParamID, double>> hot{{kParamDrive, 0.8}, {kParamTone, 0.3}, {kParamTight, 1.0}};
  const std::vector<std::pair<ParamID, double>> clipped{{kParamClipping, 1.0}, {kParamOutput, 0.7}};
  std::vector<Case> all;
  for (double rate : {44100.0, 48000.0}) {
    all.push_back({rate, defaults});
    all.push_back({rate, hot});
    all.push_back({rate, clipped});
  }
  return all;
}

// The index must be below 6. A new case needs its name at the same position, and since the name is
// also the file name, changing it orphans reference files already written.
std::string caseName(size_t index) {
  static const char* names[] = {"defaults_44k", "hot_44k", "clipped_44k", "defaults_48k", "hot_48k", "clipped_48k"};
  return names[index];
}

// Interleaved little-endian float64 (x86-64 is little-endian on both platforms).
std::vector<double> renderCase(const Case& c) {
  // The channel counts stay at the defaults of ProcessConfig; the two-channel input and the check
  // on the output below count on those being stereo.
  ProcessConfig config;
  config.sampleRate = c.rate;
  config.sampleSize = Steinberg::Vst::kSample64;
  config.maxBlock = 512;
  const Signal out = render(config, guitarInput(2, static_cast<int>(c.rate), c.rate), 512, c.settings);
  std::vector<double> interleaved;
  // An empty result is the failure signal that main looks for; render also returns no channels
  // when the instance could not be set up.
  if (out.size() != 2) return interleaved;
  // One second of audio: at 44.1 kHz that is 44100 frames, 88200 values and a file of 705600
  // bytes.
  for (size_t i = 0; i < out[0].size(); ++i) {
    interleaved.push_back(out[0][i]);
    interleaved.push_back(out[1][i]);
  }
  return interleaved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "write" && std::string(argv[1]) != "check")) {
    std::fprintf(stderr, "usage: velkor_render write|check <dir>\n");
    return 2;
  }
  const bool write = std::string(argv[1]) == "write";
  const std::string dir = argv[2];
  int failures = 0;
  const auto all = cases();
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string path = dir + "/" + caseName(i) + ".f64";
    const auto samples = renderCase(all[i]);
    if (samples.empty()) {
      std::fprintf(stderr, "%s: render failed\n", caseName(i).c_str());
      ++failures;
      // A failed case is counted and the loop goes on, so one run reports on all cases.
      continue;
    }
    if (write) {
      std::ofstream file(path, std::ios::binary);
      file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 8));
      if (!file) {
        std::fprintf(stderr, "%s: cannot write\n", path.c_str());
        ++failures;
      }
      continue;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<double> reference(samples.size());
    file.read(reinterpret_cast<char*>(reference.data()), static_cast<std::streamsize>(reference.size() * 8));
    // A short or missing file makes the read fail, and peek finds bytes left over in a longer one,
    // so only a reference of exactly the expected length is compared.
    if (!file || file.peek() != EOF) {
      std::fprintf(stderr, "%s: missing or of another length\n", path.c_str());
      ++failures;
      continue;
    }
    double peak = 0.0, worst = 0.0;
    for (size_t s = 0; s < samples.size(); ++s) {
      peak = std::max(peak, std::fabs(reference[s]));
      worst = std::max(worst, std::fabs(samples[s] - reference[s]));
    }
    // Relative to the reference's peak, but never tighter than 1e-6: a peak of 0.5 gives 1e-6, a
    // peak of 4 gives 4e-6.
    const double limit = 1e-6 * std::max(1.0, peak);
    std::printf("%s: max difference %.3g (limit %.3g)\n", caseName(i).c_str(), worst, limit);
    if (!(worst <= limit)) ++failures;
  }
  std::printf("%d passed, %d failed\n", static_cast<int>(all.size()) - failures, failures);
  return failures == 0 ? 0 : 1;
}
