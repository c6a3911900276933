#pragma once

#include <cfenv>

// Holds the floating-point environment around the denormal-sensitive part of
// a block: exception flags cleared, all exceptions masked, flush-to-zero and
// denormals-are-zero on. Release() (or the destructor) restores the saved
// environment and raises again the exception flags raised meanwhile.
class FloatingPointHold {
 public:
  FloatingPointHold() noexcept;
  ~FloatingPointHold() { Release(); }
  FloatingPointHold(const FloatingPointHold&) = delete;
  FloatingPointHold& operator=(const FloatingPointHold&) = delete;

  void Release() noexcept;

 private:
  std::fenv_t mSaved{};
  unsigned int mSavedControl = 0;
  bool mReleased = false;
};
