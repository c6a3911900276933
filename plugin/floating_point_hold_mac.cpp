#include "plugin/floating_point_hold.h"

// macOS: the platform's default environment with denormals disabled; the
// standard update restores the saved one and re-raises the flags.
FloatingPointHold::FloatingPointHold() noexcept {
  std::fegetenv(&mSaved);
  std::fesetenv(FE_DFL_DISABLE_SSE_DENORMS_ENV);
}

void FloatingPointHold::Release() noexcept {
  if (mReleased) return;
  mReleased = true;
  std::feupdateenv(&mSaved);
}
