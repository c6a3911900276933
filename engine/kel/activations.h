#pragma once

#include <atomic>
#include <cmath>
#include <string>
#include <unordered_map>

#include <Eigen/Dense>

#include "engine/kel/fast_math.h"

namespace kel::activations {

// Process-wide switch: when on, the recurrent layers use the fast forms of
// tanh and sigmoid of kel/fast_math.h. Turned on by EnableFastTanh, never turned off.
extern std::atomic<bool> fast_tanh_enabled;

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
