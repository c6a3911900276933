#pragma once

#include <atomic>
#include <cmath>
#include <string>
#include <unordered_map>

#include <Eigen/Dense>

namespace kel::activations {

// Process-wide switch: when on, the recurrent layers use the fast forms of
// tanh and sigmoid below. Turned on by EnableFastTanh, never turned off.
extern std::atomic<bool> fast_tanh_enabled;

// Rational tanh approximation. Every operation is single precision and runs
// in exactly this order; the build keeps contraction off.
inline float fast_tanh(float x) {
  const float a = std::fabs(x);
  const float q = x * x;
  float n = (a * 0.82122666f + 0.89322984f) * q;
  n = n + (a * 2.4555075f + 2.4555075f);
  n = n * x;
  float d = (x * 0.8146427f) * a + x;
  d = std::fabs(d) * (q + 2.4450665f) + 2.4450665f;
  return n / d;
}

inline float fast_sigmoid(float x) {
  const float t = fast_tanh(x * 0.5f);
  return (t + 1.0f) * 0.5f;
}

inline float standard_sigmoid(float x) { return 1.0f / (std::exp(-x) + 1.0f); }

// Element-wise function applied in place. The matrix and block forms treat
// the storage from the first element as rows x columns consecutive values.
class Activation {
 public:
  constexpr Activation() = default;
  virtual ~Activation() = default;

  virtual void apply(Eigen::MatrixXf& matrix) { apply(matrix.data(), matrix.rows() * matrix.cols()); }
  virtual void apply(Eigen::Block<Eigen::MatrixXf> block) { apply(block.data(), block.rows() * block.cols()); }
  virtual void apply(Eigen::Block<Eigen::MatrixXf, -1, -1, true> block) {
    apply(block.data(), block.rows() * block.cols());
  }
  virtual void apply(float* /*data*/, long /*size*/) {}
};

class ActivationTanh : public Activation {
 public:
  using Activation::apply;
  void apply(float* data, long size) override;
};

class ActivationHardTanh : public Activation {
 public:
  using Activation::apply;
  void apply(float* data, long size) override;
};

class ActivationFastTanh : public Activation {
 public:
  using Activation::apply;
  void apply(float* data, long size) override;
};

class ActivationReLU : public Activation {
 public:
  using Activation::apply;
  void apply(float* data, long size) override;
};

class ActivationSigmoid : public Activation {
 public:
  using Activation::apply;
  void apply(float* data, long size) override;
};

// The one object of each kind; constant-initialised, alive for the whole run.
extern ActivationTanh tanh_activation;
extern ActivationHardTanh hard_tanh_activation;
extern ActivationFastTanh fast_tanh_activation;
extern ActivationReLU relu_activation;
extern ActivationSigmoid sigmoid_activation;

// Name -> activation object ("Tanh", "Hardtanh", "Fasttanh", "ReLU", "Sigmoid").
extern std::unordered_map<std::string, Activation*> Registry;

// Turns the fast-tanh switch on and makes "Tanh" denote the fast form.
void EnableFastTanh();

}  // namespace kel::activations
