#pragma once

#include <cmath>

// The network's fast activations, free of any dependency so that the training
// tools compute exactly the same function.
namespace kel::activations {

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

}  // namespace kel::activations
