/*
 * Holds floats in a heap array whose elements are atomic one by one, not as a group. Both copy
 * operations end in the same relaxed element loop, so a copy taken during stores can mix old and
 * new values. Moves hand over the array itself and leave the source with size 0. Indices are not
 * checked.
 */
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

// A fixed-length run of floats that other threads may store into while the
// owner reads them. Copies take a snapshot of the values.
class AtomicFloatArray {
 public:
  AtomicFloatArray() = default;
  explicit AtomicFloatArray(std::size_t size) : mSize(size), mValues(new std::atomic<float>[size]) {
    for (std::size_t i = 0; i < mSize; ++i) mValues[i].store(0.0f, std::memory_order_relaxed);
  }
  AtomicFloatArray(const AtomicFloatArray& other) : AtomicFloatArray(other.mSize) { copy_values(other); }
  AtomicFloatArray(AtomicFloatArray&& other) noexcept
      : mSize(std::exchange(other.mSize, 0)), mValues(std::move(other.mValues)) {}
  AtomicFloatArray& operator=(const AtomicFloatArray& other) {
    if (this != &other) {
      // Only a size change replaces the array, which invalidates references from operator[]; with
      // equal sizes the values are stored in place and those references stay valid.
      if (mSize != other.mSize) *this = AtomicFloatArray(other.mSize);
      copy_values(other);
    }
    return *this;
  }
  AtomicFloatArray& operator=(AtomicFloatArray&& other) noexcept {
    mSize = std::exchange(other.mSize, 0);
    mValues = std::move(other.mValues);
    return *this;
  }

  std::size_t size() const { return mSize; }
  std::atomic<float>& operator[](std::size_t i) { return mValues[i]; }
  const std::atomic<float>& operator[](std::size_t i) const { return mValues[i]; }
  float load(std::size_t i) const { return mValues[i].load(std::memory_order_relaxed); }

 private:
  // Both arrays must already have the same size, since mSize bounds the reads from other too.
  void copy_values(const AtomicFloatArray& other) {
    for (std::size_t i = 0; i < mSize; ++i) mValues[i].store(other.load(i), std::memory_order_relaxed);
  }

  std::size_t mSize = 0;
  std::unique_ptr<std::atomic<float>[]> mValues;
};
