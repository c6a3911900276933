// A component handler that records the edits the host hears, in order, and
// a check that they form one gesture on one parameter.
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_support {

// Lives as long as the test that installs it; the count of references is not
// kept.
class EditRecorder : public Steinberg::Vst::IComponentHandler {
 public:
  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override { return Log('b', id, 0.0); }
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override {
    return Log('p', id, value);
  }
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override { return Log('e', id, 0.0); }
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  std::string kinds;  // 'b', 'p', 'e' per call
  std::vector<Steinberg::Vst::ParamID> ids;
  double lastValue = -1.0;  // of the last perform

  bool Ended() const { return !kinds.empty() && kinds.back() == 'e'; }
  void Clear() {
    kinds.clear();
    ids.clear();
    lastValue = -1.0;
  }

 private:
  Steinberg::tresult Log(char kind, Steinberg::Vst::ParamID id, double value) {
    kinds += kind;
    ids.push_back(id);
    if (kind == 'p') lastValue = value;
    return Steinberg::kResultOk;
  }
};

// One begin, at least one perform and one end, in that order, all for `id`.
inline ::testing::AssertionResult IsOneGesture(const EditRecorder& edits, Steinberg::Vst::ParamID id) {
  const std::string& k = edits.kinds;
  const bool shape =
      k.size() >= 3 && k.front() == 'b' && k.back() == 'e' && k.find_first_not_of('p', 1) == k.size() - 1;
  if (!shape) return ::testing::AssertionFailure() << "edits seen: \"" << k << "\"";
  for (const Steinberg::Vst::ParamID seen : edits.ids)
    if (seen != id) return ::testing::AssertionFailure() << "an edit of parameter " << seen << ", not " << id;
  return ::testing::AssertionSuccess();
}

}  // namespace test_support
