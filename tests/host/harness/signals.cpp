/*
 * Builds deterministic test signals and the measures used to judge processed audio. The generators
 * return one channel of doubles, and the measures read such a channel, or a whole signal indexed
 * by channel and then frame, without changing it. Nothing is shared between calls, so they may
 * come in any order. Where a measure takes `from`, the frames before it are left out, which lets a
 * test skip a start-up stretch.
 */
#include "tests/host/harness/signals.h"

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

namespace vst3_host {

std::vector<double> sine(int frames, double sampleRate, double frequency, double amplitude) {
  std::vector<double> x(static_cast<size_t>(frames));
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate);
  return x;
}

std::vector<double> noise(int frames, double amplitude, std::uint32_t seed) {
  // The generator is local and seeded on each call, so equal arguments repeat the same samples
  // within one build. How the distribution maps random bits to doubles is up to the standard
  // library, so exact values can differ between platforms.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-amplitude, amplitude);
  std::vector<double> x(static_cast<size_t>(frames));
  for (auto& v : x) v = dist(rng);
  return x;
}

std::vector<double> impulses(int frames, int spacing, double amplitude) {
  std::vector<double> x(static_cast<size_t>(frames), 0.0);
  // The first impulse sits on frame 0. `spacing` is the stride and must be above zero: 10 frames
  // with spacing 4 put impulses at 0, 4 and 8.
  for (size_t i = 0; i < x.size(); i += static_cast<size_t>(spacing)) x[i] = amplitude;
  return x;
}

std::vector<double> plucks(int frames, double sampleRate, double amplitude) {
  std::vector<double> x(static_cast<size_t>(frames), 0.0);
  const double notes[] = {82.41, 110.0, 146.83, 196.0};
  // A new note starts every quarter second, 12000 frames at 48000 Hz.
  const size_t period = static_cast<size_t>(sampleRate * 0.25);
  for (size_t i = 0; i < x.size(); ++i) {
    const size_t n = i / period;
    // Time restarts with each note, so the tail of the previous note is cut, not mixed in.
    const double t = static_cast<double>(i % period) / sampleRate;
    const double f = notes[n % 4];
    double v = 0.0;
    // Harmonic h starts at 1/h of the level and decays h times as fast as the first, so a note
    // loses its brightness as it rings. The sum is not normalised: `amplitude` is a scale, not a
    // bound on the peak.
    for (int h = 1; h <= 6; ++h) v += std::sin(2.0 * std::numbers::pi * f * h * t) * std::exp(-t * 6.0 * h) / h;
    x[i] = amplitude * v;
  }
  return x;
}

double rms(const std::vector<double>& x, size_t from) {
  double sum = 0.0;
  for (size_t i = from; i < x.size(); ++i) sum += x[i] * x[i];
  return x.size() > from ? std::sqrt(sum / static_cast<double>(x.size() - from)) : 0.0;
}

double peak(const std::vector<double>& x, size_t from) {
  double m = 0.0;
  for (size_t i = from; i < x.size(); ++i) m = std::max(m, std::fabs(x[i]));
  return m;
}

double offFundamentalRatio(const std::vector<double>& x, double sampleRate, double frequency, size_t from) {
  // Least-squares fit of a*sin + b*cos + c over the analysed range.
  double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0, sum = 0, total = 0;
  const size_t n = x.size() - from;
  for (size_t i = from; i < x.size(); ++i) {
    const double w = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate;
    const double s = std::sin(w), c = std::cos(w);
    ss += s * s;
    cc += c * c;
    sc += s * c;
    xs += x[i] * s;
    xc += x[i] * c;
    sum += x[i];
  }
  const double mean = sum / static_cast<double>(n);
  // Determinant of the 2x2 normal equations. The cross term `sc` matters when the range does not
  // hold whole periods, because sine and cosine are then not orthogonal over it.
  const double det = ss * cc - sc * sc;
  const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
  double residual = 0;
  for (size_t i = from; i < x.size(); ++i) {
    const double w = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate;
    const double e = x[i] - mean - a * std::sin(w) - b * std::cos(w);
    residual += e * e;
    total += (x[i] - mean) * (x[i] - mean);
  }
  // A constant signal has no energy around its mean and gives 0 instead of a division by zero.
  return total > 0 ? residual / total : 0.0;
}

double maxDifference(const Signal& a, const Signal& b, size_t from) {
  // Infinity exceeds any finite tolerance, so a missing channel or a short render fails the
  // caller's comparison.
  if (a.size() != b.size()) return INFINITY;
  double worst = 0.0;
  for (size_t c = 0; c < a.size(); ++c) {
    if (a[c].size() != b[c].size()) return INFINITY;
    for (size_t i = from; i < a[c].size(); ++i) {
      const double d = std::fabs(a[c][i] - b[c][i]);
      if (!(d <= worst)) worst = d;  // NaN counts as worst
    }
  }
  return worst;
}

std::string firstNonNormal(const Signal& signal, bool asFloat) {
  for (size_t c = 0; c < signal.size(); ++c) {
    for (size_t i = 0; i < signal[c].size(); ++i) {
      const double v = signal[c][i];
      // The class depends on the width: 1e-40 is a normal double but subnormal once narrowed to
      // float. Zero has its own class and passes.
      const int kind = asFloat ? std::fpclassify(static_cast<float>(v)) : std::fpclassify(v);
      if (kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL) {
        std::ostringstream out;
        out << "channel " << c << " frame " << i << " value " << v
            << (kind == FP_SUBNORMAL ? " (subnormal)" : " (not finite)");
        return out.str();
      }
    }
  }
  return {};
}

bool allFinite(const Signal& signal) {
  for (const auto& channel : signal)
    for (double v : channel)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace vst3_host
