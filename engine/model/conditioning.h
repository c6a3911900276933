#pragma once

#include <cstddef>

// The network's conditioning inputs, in the order it takes them (the last
// four entries of its input vector, and MyModel::mTargetParams).
enum class Conditioning : std::size_t { kTight = 0, kClipping = 1, kDrive = 2, kTone = 3 };

constexpr std::size_t kConditioningCount = 4;

constexpr std::size_t Index(Conditioning c) { return static_cast<std::size_t>(c); }
