/*
 * Checks that FloatingPointHold changes the SSE control register for its lifetime and afterwards
 * gives back the host's control bits and exception flags. One test ends the hold by leaving the
 * scope, the other by calling Release.
 */
#include "plugin/floating_point_hold.h"

#include <xmmintrin.h>

#include <cfenv>
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// Kept out of the optimiser's reach.
volatile double gTiny = DBL_MIN;
volatile double gZero = 0.0;

TEST(FloatingPointHold, FlushesDenormalsInsideAndRestoresTheHostAfter) {
  const unsigned int hostControl = _mm_getcsr();
  std::feclearexcept(FE_ALL_EXCEPT);
  double inside = 0.0;
  {
    FloatingPointHold hold;
    // 0x8040 is flush-to-zero (bit 15) together with denormals-are-zero (bit 6).
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0x8040u);
    inside = gTiny / 4.0;  // subnormal result
    EXPECT_EQ(inside, 0.0);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT) & FE_DIVBYZERO, 0);
  }
  // The low six bits are sticky exception flags, which the divisions may have raised, so the
  // comparison masks them out and covers the control bits alone.
  EXPECT_EQ(_mm_getcsr() & ~0x3Fu, hostControl & ~0x3Fu);
  const double outside = gTiny / 4.0;
  EXPECT_GT(outside, 0.0);
}

TEST(FloatingPointHold, FlagsRaisedInsideAreRaisedAgainAfter) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_INEXACT);  // raised by the host before the block
  FloatingPointHold hold;
  EXPECT_EQ(std::fetestexcept(FE_INEXACT), 0) << "the hold starts with clear flags";
  volatile double inf = 1.0 / gZero;
  (void)inf;
  hold.Release();
  EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
  EXPECT_NE(std::fetestexcept(FE_INEXACT), 0) << "the host's own flag survives";
  hold.Release();  // a second release changes nothing
  EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
