#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "tests/engine/trained/fixture_files.h"
#include "engine/model/my_model.h"
#include "engine/model/my_model_weights.h"

namespace {

using trained_fixtures::CircuitClip;
using trained_fixtures::Describe;
using trained_fixtures::ReadSamples;

void SetTargets(MyModel& model, const std::array<float, 4>& setting) {
  for (int k = 0; k < 4; ++k) model.mTargetParams[k] = setting[static_cast<std::size_t>(k)];
}

// Runs `input` through the model in consecutive blocks of the given sizes.
std::vector<double> RunBlocks(MyModel& model, const std::vector<float>& input, const std::vector<int>& blocks) {
  std::vector<double> in(input.begin(), input.end());
  std::vector<double> out(in.size(), 0.0);
  std::size_t pos = 0;
  for (int n : blocks) {
    model.process(in.data() + pos, out.data() + pos, n);
    model.finalize_(n);
    pos += static_cast<std::size_t>(n);
  }
  return out;
}

std::vector<int> EvenBlocks(std::size_t total, int size) {
  std::vector<int> blocks(total / static_cast<std::size_t>(size), size);
  if (const int rest = static_cast<int>(total % static_cast<std::size_t>(size)); rest > 0) blocks.push_back(rest);
  return blocks;
}

double Esr(const std::vector<double>& prediction, const std::vector<float>& target) {
  double err = 0.0, energy = 0.0;
  for (std::size_t i = 0; i < target.size(); ++i) {
    const double d = prediction[i] - target[i];
    err += d * d;
    energy += static_cast<double>(target[i]) * target[i];
  }
  return err / energy;
}

TEST(TrainedWeights, TableIsFinite) {
  for (std::size_t i = 0; i < kMyModelWeights.size(); ++i) ASSERT_TRUE(std::isfinite(kMyModelWeights[i])) << i;
}

// A freshly built model, retargeted and fed blocks of mixed sizes, gives what
// the training framework computed for the same network and stream (fade-in
// and smoothing included).
TEST(TrainedWeights, ReproducesTrainingFrameworkOutput) {
  const auto& d = Describe();
  const auto input = ReadSamples("model_input.f32");
  const auto expected = ReadSamples("model_output.f32");
  ASSERT_EQ(input.size(), expected.size());
  std::size_t total = 0;
  for (int b : d.modelBlocks) total += static_cast<std::size_t>(b);
  ASSERT_EQ(total, input.size());

  MyModel model = BuildMyModel();
  SetTargets(model, d.modelSetting);
  const auto output = RunBlocks(model, input, d.modelBlocks);

  double worst = 0.0, energy = 0.0;
  std::size_t worst_at = 0;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const double diff = std::fabs(output[i] - expected[i]);
    if (diff > worst) worst = diff, worst_at = i;
    energy += output[i] * output[i];
  }
  EXPECT_LE(worst, 2e-5) << "at sample " << worst_at;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(output.size())), 1e-3) << "the clip must not be silent";
}

class CircuitClipTest : public ::testing::TestWithParam<std::size_t> {};

// After a silent pre-roll (fade-in done, conditioning settled), the network's
// error against the circuit at a setting it never saw stays within the bound.
TEST_P(CircuitClipTest, EsrAgainstCircuitWithinBound) {
  const auto& d = Describe();
  ASSERT_LT(GetParam(), d.circuitClips.size());
  const CircuitClip& clip = d.circuitClips[GetParam()];
  ASSERT_LE(clip.esrBound, 0.10);
  const auto input = ReadSamples("circuit_input.f32");
  const auto target = ReadSamples("circuit_output_" + std::to_string(clip.index) + ".f32");
  ASSERT_EQ(input.size(), target.size());

  std::vector<float> stream(static_cast<std::size_t>(d.circuitPreroll), 0.0f);
  stream.insert(stream.end(), input.begin(), input.end());
  auto blocks = EvenBlocks(static_cast<std::size_t>(d.circuitPreroll), d.circuitBlock);
  const auto clip_blocks = EvenBlocks(input.size(), d.circuitBlock);
  blocks.insert(blocks.end(), clip_blocks.begin(), clip_blocks.end());

  MyModel model = BuildMyModel();
  SetTargets(model, clip.setting);
  const auto output = RunBlocks(model, stream, blocks);
  const std::vector<double> prediction(output.begin() + d.circuitPreroll, output.end());

  const double esr = Esr(prediction, target);
  EXPECT_LE(esr, clip.esrBound);
  EXPECT_NEAR(esr, clip.measuredEsr, 1e-3) << "the engine and the training side disagree";
}

INSTANTIATE_TEST_SUITE_P(HeldOutSettings, CircuitClipTest, ::testing::Values(0u, 1u, 2u));

// Amplitude of the k-th harmonic of f0 in a steady segment.
double Harmonic(const std::vector<double>& y, std::size_t from, double f0, int k) {
  double re = 0.0, im = 0.0;
  const double w = 2.0 * std::numbers::pi * f0 * k / 48000.0;
  for (std::size_t i = from; i < y.size(); ++i) {
    re += y[i] * std::cos(w * static_cast<double>(i));
    im += y[i] * std::sin(w * static_cast<double>(i));
  }
  return std::hypot(re, im);
}

// The circuit clips harder with the Drive knob up; so must the network.
TEST(TrainedWeights, MoreDriveMeansMoreHarmonics) {
  const double f0 = 187.5;  // a whole number of cycles in the window
  std::vector<float> sine(48000 * 4);
  for (std::size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * f0 * static_cast<double>(i) / 48000.0));
  auto third_ratio = [&](float drive) {
    MyModel model = BuildMyModel();
    SetTargets(model, {0.0f, 0.0f, drive, 0.5f});
    const auto y = RunBlocks(model, sine, EvenBlocks(sine.size(), 512));
    const std::size_t from = sine.size() - 48000;
    return Harmonic(y, from, f0, 3) / Harmonic(y, from, f0, 1);
  };
  const double low = third_ratio(0.0f);
  const double high = third_ratio(1.0f / 3.0f);
  EXPECT_GT(low, 0.01) << "even at Drive 0 the circuit distorts";
  EXPECT_GT(high, low * 1.1);
}

// The circuit is odd-symmetric (two matched diodes): a negated input gives
// the negated output, silence gives silence and a steady tone no even
// harmonics. The network must agree up to float rounding.
TEST(TrainedWeights, IsOddSymmetricLikeTheCircuit) {
  const double f0 = 200.0;  // a whole number of cycles in a second
  std::vector<float> x(48000 * 3);
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < x.size(); ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double t = static_cast<double>(i) / 48000.0;
    const double burst = std::exp(-4.0 * std::fmod(t, 0.75)) * ((noise >> 9) / 8388608.0 - 0.5);
    x[i] = static_cast<float>(0.4 * std::sin(2.0 * std::numbers::pi * f0 * t) + 0.5 * burst);
  }
  std::vector<float> negated(x.size());
  std::transform(x.begin(), x.end(), negated.begin(), [](float v) { return -v; });
  const std::vector<float> silence(48000, 0.0f);
  // Tight, Clipping, Drive, Tone as the plug-in sets them (Tight 0 or 0.5,
  // Clipping 0 or 0.1, Drive 0 to 1/3, Tone 0 to 1).
  const std::array<float, 4> settings[] = {{0.0f, 0.0f, 1.0f / 6.0f, 0.5f},
                                           {0.5f, 0.0f, 1.0f / 3.0f, 0.1f},
                                           {0.0f, 0.1f, 0.3f, 0.0f},
                                           {0.5f, 0.1f, 0.07f, 0.9f}};
  for (const auto& setting : settings) {
    std::string name;
    for (float v : setting) name += (name.empty() ? "" : "_") + std::to_string(v).substr(0, 4);
    SCOPED_TRACE(name);
    auto run = [&](const std::vector<float>& in) {
      MyModel model = BuildMyModel();
      SetTargets(model, setting);
      return RunBlocks(model, in, EvenBlocks(in.size(), 512));
    };
    const auto y = run(x);
    const auto yNeg = run(negated);
    double worst = 0.0, peak = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i) {
      worst = std::max(worst, std::fabs(y[i] + yNeg[i]));
      peak = std::max(peak, std::fabs(y[i]));
    }
    RecordProperty("odd_error_" + name, std::to_string(worst / peak));
    std::printf("%s: odd error %.3g of the peak\n", name.c_str(), worst / peak);
    EXPECT_LT(worst, 1e-5 * peak) << "y(-x) + y(x), worst, against the peak " << peak;

    const auto idle = run(silence);
    double idlePeak = 0.0;
    for (double v : idle) idlePeak = std::max(idlePeak, std::fabs(v));
    EXPECT_LT(idlePeak, 1e-6) << "silence in, silence out";

    // Even harmonics of the steady tone (the last second, after the bursts
    // have decayed), against the fundamental.
    std::vector<float> tone(48000 * 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * f0 * static_cast<double>(i) / 48000.0));
    const auto yt = run(tone);
    const std::size_t from = tone.size() - 48000;
    const double fundamental = Harmonic(yt, from, f0, 1);
    for (int k : {2, 4, 6}) {
      const double db = 20.0 * std::log10(Harmonic(yt, from, f0, k) / fundamental + 1e-30);
      EXPECT_LT(db, -100.0) << "harmonic " << k;
    }
  }
}

}  // namespace
