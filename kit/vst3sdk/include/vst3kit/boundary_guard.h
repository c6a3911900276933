#pragma once
// Keeps exceptions from crossing the VST3 boundary: runs the body and turns
// anything it throws into a result the host understands.

#include "pluginterfaces/base/funknown.h"

#include <utility>

namespace vst3kit {

// Answers the body's result, or `onException` when it throws.
template <typename Body>
Steinberg::tresult guardedResult(Body&& body, Steinberg::tresult onException = Steinberg::kInternalError) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return onException;
  }
}

// Answers the body's value, or `onException` when it throws.
template <typename T, typename Body>
T guardedValue(Body&& body, T onException) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return onException;
  }
}

}  // namespace vst3kit
