/*
 * Checks that the guard functions hand back what their callable returns, or a fallback value when
 * it throws.
 */
#include "kit/vst3sdk/include/vst3kit/boundary_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using namespace Steinberg;

namespace {

TEST(BoundaryGuard, PassesTheBodysResultThrough) {
  for (tresult r : {kResultOk, kResultFalse, kInvalidArgument, kNotImplemented})
    EXPECT_EQ(vst3kit::guardedResult([r] { return r; }), r);
  EXPECT_EQ(vst3kit::guardedValue<double>([] { return 0.25; }, -1.0), 0.25);
}

TEST(BoundaryGuard, TurnsAnyExceptionIntoTheFallback) {
  // With no second argument the fallback is kInternalError; the next lines pass their own.
  EXPECT_EQ(vst3kit::guardedResult([]() -> tresult { throw std::runtime_error("x"); }), kInternalError);
  EXPECT_EQ(vst3kit::guardedResult([]() -> tresult { throw std::bad_alloc(); }, kOutOfMemory), kOutOfMemory);
  // An int is not a std::exception, so this needs a handler that catches every type.
  EXPECT_EQ(vst3kit::guardedResult([]() -> tresult { throw 42; }, kResultFalse), kResultFalse);
  EXPECT_EQ(vst3kit::guardedValue<int32>([]() -> int32 { throw std::logic_error("y"); }, 7), 7);
}

}  // namespace
