#pragma once

#include "pluginterfaces/base/funknown.h"

#include <cstring>

namespace vst3_host {

// Base for objects the host owns (on its stack or in a member): reference
// counting is a no-op, the plug-in never deletes them.
template <class Interface>
class HostObject : public Interface {
 public:
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override {
    if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid) ||
        Steinberg::FUnknownPrivate::iidEqual(iid, Interface::iid)) {
      *obj = static_cast<Interface*>(this);
      return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 protected:
  HostObject() = default;
  ~HostObject() = default;
};

}  // namespace vst3_host
