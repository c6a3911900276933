// Runs the resampling container (or the whole wrapper with --model) for hours
// of audio at 44.1 and 88.2 kHz in blocks of random size, faster than real
// time, and checks after every block that no output fell short and that the
// two resampling sides keep their fixed relation (no drift).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <random>
#include <vector>

#include "engine/model/my_model.h"
#include "engine/resampling/resampling_adapter.h"
#include "engine/resampling/resampling_kel.h"

namespace {

struct Prefill {
  double rate, inputPrefill;
};

bool SoakContainer(const Prefill& p, double hours) {
  constexpr int kMaxBlock = 4096;
  ResamplingAdapter adapter(48000.0);
  adapter.Reset(p.rate, kMaxBlock);
  const double ratio = p.rate / 48000.0;
  std::vector<double> in(kMaxBlock), out(kMaxBlock);
  for (int k = 0; k < kMaxBlock; ++k) in[k] = 0.3 * std::sin(0.013 * k);
  const ResamplingAdapter::BlockFunction copy = [](double** i, double** o, int n) { std::copy(i[0], i[0] + n, o[0]); };
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> size(0, kMaxBlock);
  const long long total = static_cast<long long>(p.rate * 3600.0 * hours);
  double worst = 0.0, minLead = 1e9, maxLead = -1e9;
  long long done = 0;
  try {
    while (done < total) {
      const int n = size(rng);
      double* ip = in.data();
      double* op = out.data();
      adapter.ProcessBlock(&ip, &op, n, copy);
      done += n;
      const double lead = adapter.GetInputSide()->Lead();
      minLead = std::min(minLead, lead);
      maxLead = std::max(maxLead, lead);
      worst = std::max(worst, std::fabs(adapter.GetOutputSide()->Lead() - (p.inputPrefill - lead) / ratio));
    }
  } catch (const std::exception& e) {
    std::printf("%g Hz: FAILED at frame %lld: %s\n", p.rate, done, e.what());
    return false;
  }
  // Phase rounding moves the two sides apart by a few millionths of a frame
  // per hour; a thousandth of a frame would be a real drift.
  const bool ok = worst < 1e-3 && minLead > 13.0 - ratio - 1e-6 && maxLead <= 13.0 + ratio + 1e-6;
  std::printf("%g Hz: %.2f h (%lld frames) container: input lead %.6f..%.6f, cushion drift %.3g frames: %s\n", p.rate,
              done / p.rate / 3600.0, done, minLead, maxLead, worst, ok ? "ok" : "FAILED");
  return ok;
}

bool SoakWrapper(double rate, double hours) {
  constexpr int kMaxBlock = 1024;
  ResamplingKEL wrapper(std::make_unique<MyModel>(BuildMyModel()));
  wrapper.Reset(rate, kMaxBlock);
  std::vector<double> in(kMaxBlock), out(kMaxBlock);
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> size(0, kMaxBlock);
  std::normal_distribution<double> noise(0.0, 0.1);
  for (double& x : in) x = noise(rng);
  const long long total = static_cast<long long>(rate * 3600.0 * hours);
  long long done = 0, nonFinite = 0;
  try {
    while (done < total) {
      const int n = size(rng);
      wrapper.process(in.data(), out.data(), n);
      for (int k = 0; k < n; ++k) nonFinite += !std::isfinite(out[k]);
      done += n;
    }
  } catch (const std::exception& e) {
    std::printf("%g Hz: FAILED at frame %lld: %s\n", rate, done, e.what());
    return false;
  }
  std::printf("%g Hz: %.2f h (%lld frames) through the network, non-finite outputs %lld: %s\n", rate,
              done / rate / 3600.0, done, nonFinite, nonFinite == 0 ? "ok" : "FAILED");
  return nonFinite == 0;
}

}  // namespace

int main(int argc, char** argv) {
  double hours = 3.0;
  bool model = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--model") == 0)
      model = true;
    else
      hours = std::atof(argv[i]);
  }
  bool ok = true;
  for (const Prefill& p : {Prefill{44100.0, 27.0}, Prefill{88200.0, 39.0}}) {
    const auto start = std::chrono::steady_clock::now();
    ok = (model ? SoakWrapper(p.rate, hours) : SoakContainer(p, hours)) && ok;
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("  took %.1f s (%.0fx real time)\n", secs, hours * 3600.0 / secs);
  }
  return ok ? 0 : 1;
}
