#include <xmmintrin.h>

#include "plugin/floating_point_hold.h"

// Linux and Windows on x86-64. The SSE control register is saved and set
// explicitly: some C runtimes (mingw-w64) hold and restore only the x87 unit.
namespace {

constexpr unsigned int kFlagBits = 0x003Fu;  // the six SSE exception flags
constexpr unsigned int kMaskBits = 0x1F80u;  // all exceptions masked
constexpr unsigned int kDenormalsAreZero = 0x0040u;
constexpr unsigned int kFlushToZero = 0x8000u;

}  // namespace

FloatingPointHold::FloatingPointHold() noexcept {
  std::feholdexcept(&mSaved);
  mSavedControl = _mm_getcsr();
  _mm_setcsr((mSavedControl & ~kFlagBits) | kMaskBits | kFlushToZero | kDenormalsAreZero);
}

void FloatingPointHold::Release() noexcept {
  if (mReleased) return;
  mReleased = true;
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  const bool restored = std::fesetenv(&mSaved) == 0;
  _mm_setcsr(mSavedControl);
  if (restored && raised != 0) {
    std::feraiseexcept(raised);
    _mm_setcsr(_mm_getcsr() | (static_cast<unsigned int>(raised) & kFlagBits));
  }
}
