#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

}  // namespace
