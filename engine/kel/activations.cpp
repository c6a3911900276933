/*
 * Holds one object per activation, their element-wise loops and a table from names to those
 * objects. EnableFastTanh redirects "Tanh" by changing its table entry, so pointers fetched
 * earlier keep the form they had.
 */
#include "engine/kel/activations.h"

namespace kel::activations {

std::atomic<bool> fast_tanh_enabled{false};

constinit ActivationTanh tanh_activation;
constinit ActivationHardTanh hard_tanh_activation;
constinit ActivationFastTanh fast_tanh_activation;
constinit ActivationReLU relu_activation;
constinit ActivationSigmoid sigmoid_activation;

std::unordered_map<std::string, Activation*> Registry = {
    {"Tanh", &tanh_activation}, {"Hardtanh", &hard_tanh_activation}, {"Fasttanh", &fast_tanh_activation},
    {"ReLU", &relu_activation}, {"Sigmoid", &sigmoid_activation},
};

void ActivationTanh::apply(float* data, long size) {
  for (long i = 0; i < size; ++i) data[i] = std::tanh(data[i]);
}

void ActivationHardTanh::apply(float* data, long size) {
  // Comparisons written so that a NaN falls through both and stays NaN.
  for (long i = 0; i < size; ++i) {
    float v = data[i] < -1.0f ? -1.0f : data[i];
    data[i] = v > 1.0f ? 1.0f : v;
  }
}

void ActivationFastTanh::apply(float* data, long size) {
  for (long i = 0; i < size; ++i) data[i] = fast_tanh(data[i]);
}

void ActivationReLU::apply(float* data, long size) {
  // A NaN fails the comparison and becomes 0, unlike in the hard tanh.
  for (long i = 0; i < size; ++i) data[i] = data[i] > 0.0f ? data[i] : 0.0f;
}

void ActivationSigmoid::apply(float* data, long size) {
  for (long i = 0; i < size; ++i) data[i] = standard_sigmoid(data[i]);
}

void EnableFastTanh() {
  // The flag is atomic but Registry is a plain map without a lock, so no other thread may be using
  // the table during this call.
  fast_tanh_enabled.store(true, std::memory_order_relaxed);
  // A reference, so the assignment below rewrites the table itself; it stays valid through the
  // second lookup.
  Activation*& tanh_entry = Registry["Tanh"];
  Activation* fast_entry = Registry["Fasttanh"];
  if (tanh_entry != fast_entry) tanh_entry = fast_entry;
}

}  // namespace kel::activations
