#pragma once

#include <random>
#include <vector>

#include "engine/model/my_model_weights.h"

inline std::vector<float> shipped_weights() { return {kMyModelWeights.begin(), kMyModelWeights.end()}; }

// Guitar-level noise, reproducible.
inline std::vector<double> test_signal(std::size_t n, unsigned seed, double level = 0.3) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(-level, level);
  std::vector<double> v(n);
  for (auto& x : v) x = d(rng);
  return v;
}

// All zeros but the given entries: a network whose output is predictable.
inline std::vector<float> table_with(std::initializer_list<std::pair<int, float>> entries) {
  std::vector<float> w(2545, 0.0f);
  for (const auto& [index, value] : entries) w[index] = value;
  return w;
}
