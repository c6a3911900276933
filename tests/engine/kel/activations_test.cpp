/*
 * Checks activation functions bit for bit against models that round after each single-precision
 * step, then checks the registry that finds them by name. probe_values mixes signed zeros, tiny,
 * huge and non-finite inputs with 20000 random ones, and same_float judges the results. The
 * fast-tanh flag and the registry are shared by the whole process, and the last test changes both
 * and leaves them changed.
 */
#include "engine/kel/activations.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace act = kel::activations;

// Each single-precision operation done in double and rounded once; for
// +, -, * and / of floats this is the correctly rounded float result.
float R(double v) { return static_cast<float>(v); }

float reference_fast_tanh(float x) {
  const float a = std::fabs(x);
  const float q = R(double(x) * x);
  float n = R(double(R(double(a) * 0.82122666f)) + 0.89322984f);
  n = R(double(n) * q);
  n = R(double(n) + R(double(R(double(a) * 2.4555075f)) + 2.4555075f));
  n = R(double(n) * x);
  float d = R(double(R(double(x) * 0.8146427f)) * a);
  d = R(double(d) + x);
  d = R(double(std::fabs(d)) * R(double(q) + 2.4450665f));
  d = R(double(d) + 2.4450665f);
  return R(double(n) / d);
}

bool same_float(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// 1e19f squares to 1e38, which is still finite, but the next products overflow and fast_tanh ends
// in infinity over infinity, a NaN. The denormal and 1e-30f square to zero.
std::vector<float> probe_values() {
  std::vector<float> v{0.0f,
                       -0.0f,
                       1.0f,
                       -1.0f,
                       0.5f,
                       10.0f,
                       -10.0f,
                       1e-30f,
                       3.0e5f,
                       1e19f,
                       1e-3f,
                       std::numeric_limits<float>::denorm_min(),
                       std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> wide(-20.0f, 20.0f);
  for (int i = 0; i < 20000; ++i) v.push_back(wide(rng));
  return v;
}

TEST(FastTanh, IsBitExactAgainstStepwiseSinglePrecision) {
  for (float x : probe_values()) ASSERT_TRUE(same_float(act::fast_tanh(x), reference_fast_tanh(x))) << "x = " << x;
}

TEST(FastTanh, KnownValuesAndOddSymmetry) {
  EXPECT_EQ(act::fast_tanh(0.0f), 0.0f);
  EXPECT_NEAR(act::fast_tanh(1.0f), 0.761844f, 1e-6f);
  EXPECT_NEAR(std::tanh(1.0f), 0.761594f, 1e-6f);
  EXPECT_NEAR(act::fast_tanh(10.0f), 1.00033f, 1e-5f);
  // The approximation is not bounded by 1: it is already above it at 10, and for large inputs it
  // tends to the ratio of the two leading coefficients, about 1.00808.
  EXPECT_GT(act::fast_tanh(10.0f), 1.0f);
  EXPECT_NEAR(act::fast_tanh(1e6f), 0.82122666f / 0.8146427f, 1e-5f);
  for (float x : probe_values()) {
    if (std::isnan(x)) continue;
    ASSERT_TRUE(same_float(act::fast_tanh(-x), -act::fast_tanh(x))) << "x = " << x;
  }
}

TEST(FastSigmoid, IsHalfTanhOfHalfShiftedAndExactAtZero) {
  EXPECT_EQ(act::fast_sigmoid(0.0f), 0.5f);
  for (float x : probe_values()) {
    // The sigmoid is (fast_tanh(x / 2) + 1) / 2 with a rounding after each step. For x = 2 that is
    // (0.76184 + 1) / 2, about 0.88092.
    const float expected = R(double(R(double(reference_fast_tanh(R(double(x) * 0.5))) + 1.0)) * 0.5);
    ASSERT_TRUE(same_float(act::fast_sigmoid(x), expected)) << "x = " << x;
  }
}

struct MapCase {
  float in;
  float out;
};

void expect_maps(act::Activation& f, const std::vector<MapCase>& cases) {
  std::vector<float> data;
  for (const auto& c : cases) data.push_back(c.in);
  f.apply(data.data(), static_cast<long>(data.size()));
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_TRUE(same_float(data[i], cases[i].out)) << "in " << cases[i].in << " gave " << data[i];
}

TEST(Activations, HardTanhClampsAndKeepsNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  expect_maps(act::hard_tanh_activation, {{3.0f, 1.0f}, {-3.0f, -1.0f}, {0.25f, 0.25f}, {nan, nan}, {1.0f, 1.0f}});
}

TEST(Activations, ReLUZeroesNonPositiveAndNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Both -0.0 and NaN must come out as +0.0, as a test of v > 0 would give; same_float would
  // reject a -0.0.
  expect_maps(act::relu_activation, {{-2.0f, 0.0f}, {-0.0f, 0.0f}, {nan, 0.0f}, {1.5f, 1.5f}});
}

TEST(Activations, ElementFormulasMatchScalarFunctions) {
  const std::vector<float> xs = probe_values();
  struct Case {
    act::Activation* f;
    float (*scalar)(float);
  };
  // In the sigmoid the sum 1 + exp(-x) is rounded to single before the division, and the quotient
  // is rounded again.
  const Case cases[] = {
      {&act::tanh_activation, [](float x) { return tanhf(x); }},
      {&act::fast_tanh_activation, [](float x) { return act::fast_tanh(x); }},
      {&act::sigmoid_activation, [](float x) { return R(1.0 / R(double(expf(-x)) + 1.0)); }},
  };
  for (const Case& c : cases) {
    std::vector<float> data = xs;
    c.f->apply(data.data(), static_cast<long>(data.size()));
    for (std::size_t i = 0; i < xs.size(); ++i) ASSERT_TRUE(same_float(data[i], c.scalar(xs[i]))) << "x = " << xs[i];
  }
}

TEST(Activations, MatrixAndBlockFormsCoverWholeStorage) {
  Eigen::MatrixXf m(2, 3);
  m << -1, 2, -3, 4, -5, 6;
  act::relu_activation.apply(m);
  Eigen::MatrixXf expected(2, 3);
  expected << 0, 2, 0, 4, 0, 6;
  EXPECT_EQ(m, expected);

  // Eigen stores columns one after another, so the block is one run of 6 floats starting at offset
  // 3. Columns 0 and 3 border it and would turn to 0 if the run began or ended in the wrong place.
  Eigen::MatrixXf n = Eigen::MatrixXf::Constant(3, 4, -1.0f);
  act::relu_activation.apply(n.middleCols(1, 2));  // whole columns: 6 values
  EXPECT_EQ(n.col(0), Eigen::VectorXf::Constant(3, -1.0f));
  EXPECT_EQ(n.middleCols(1, 2), Eigen::MatrixXf::Zero(3, 2));
  EXPECT_EQ(n.col(3), Eigen::VectorXf::Constant(3, -1.0f));

  Eigen::MatrixXf p = Eigen::MatrixXf::Constant(3, 3, 5.0f);
  act::hard_tanh_activation.apply(p.block(0, 1, 3, 1));
  EXPECT_EQ(p.col(1), Eigen::VectorXf::Constant(3, 1.0f));
  EXPECT_EQ(p.col(2), Eigen::VectorXf::Constant(3, 5.0f));
}

TEST(Activations, NonPositiveCountChangesNothing) {
  for (long count : {0L, -3L}) {
    std::vector<float> data{-1.0f, 2.0f};
    act::relu_activation.apply(data.data(), count);
    act::fast_tanh_activation.apply(data.data(), count);
    EXPECT_EQ(data, (std::vector<float>{-1.0f, 2.0f}));
  }
}

// The only test in this binary that calls EnableFastTanh: it checks the
// registry as loaded, then after one and two calls.
TEST(Registry, EnableFastTanhRedirectsTanhOnce) {
  // These checks hold only before the first EnableFastTanh call in the process, as the redirect of
  // Tanh is not undone.
  ASSERT_EQ(act::Registry.size(), 5u);
  EXPECT_EQ(act::Registry.at("Tanh"), &act::tanh_activation);
  EXPECT_EQ(act::Registry.at("Hardtanh"), &act::hard_tanh_activation);
  EXPECT_EQ(act::Registry.at("Fasttanh"), &act::fast_tanh_activation);
  EXPECT_EQ(act::Registry.at("ReLU"), &act::relu_activation);
  EXPECT_EQ(act::Registry.at("Sigmoid"), &act::sigmoid_activation);
  // Names must match exactly, case included.
  EXPECT_EQ(act::Registry.count("HardTanh"), 0u);
  EXPECT_EQ(act::Registry.count("tanh"), 0u);
  EXPECT_FALSE(act::fast_tanh_enabled.load());

  act::EnableFastTanh();
  EXPECT_TRUE(act::fast_tanh_enabled.load());
  EXPECT_EQ(act::Registry.at("Tanh"), &act::fast_tanh_activation);
  EXPECT_EQ(act::Registry.at("Fasttanh"), &act::fast_tanh_activation);
  const auto after_first = act::Registry;

  act::EnableFastTanh();
  EXPECT_TRUE(act::fast_tanh_enabled.load());
  EXPECT_EQ(act::Registry, after_first);
}

}  // namespace
