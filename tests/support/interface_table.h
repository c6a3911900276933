// Checks an object's queryInterface answers against a table: each offered
// interface is answered with a pointer that leads back to the same object,
// each refused one with kNoInterface and a null pointer.
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace interface_table {

struct Entry {
  const char* name;
  Steinberg::FUID iid;
  bool offered;
};
using Table = std::vector<Entry>;

// What every effect whose component is also its controller answers; callers
// append the optional interfaces they expect or expect refused.
inline Table SingleComponentInterfaces(Table extra) {
  using namespace Steinberg::Vst;
  Table table = {
      {"IComponent", IComponent::iid, true},
      {"IAudioProcessor", IAudioProcessor::iid, true},
      {"IProcessContextRequirements", IProcessContextRequirements::iid, true},
      {"IEditController", IEditController::iid, true},
      {"IEditController2", IEditController2::iid, true},
      {"IUnitInfo", IUnitInfo::iid, true},
      // Component and controller are one object: nothing to connect.
      {"IConnectionPoint", IConnectionPoint::iid, false},
  };
  table.insert(table.end(), extra.begin(), extra.end());
  return table;
}

// `checkOffered` sees each offered interface's pointer before it is released.
inline void ExpectAnswers(Steinberg::FUnknown* object, const Table& table,
                          const std::function<void(const Entry&, Steinberg::FUnknown*)>& checkOffered) {
  for (const Entry& e : table) {
    void* obj = reinterpret_cast<void*>(0x1);
    const Steinberg::tresult result = object->queryInterface(e.iid.toTUID(), &obj);
    if (!e.offered) {
      EXPECT_EQ(result, Steinberg::kNoInterface) << e.name;
      EXPECT_EQ(obj, nullptr) << e.name;
      continue;
    }
    ASSERT_EQ(result, Steinberg::kResultOk) << e.name;
    ASSERT_NE(obj, nullptr) << e.name;
    auto* unknown = static_cast<Steinberg::FUnknown*>(obj);
    checkOffered(e, unknown);
    unknown->release();
  }
}

}  // namespace interface_table
