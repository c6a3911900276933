#pragma once

#include "tests/host/harness/host_object.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <atomic>
#include <string>

namespace vst3_host {

// The host context handed to initialize(); its name is what the plug-in sees
// as the host's identity.
class HostApplication : public HostObject<Steinberg::Vst::IHostApplication> {
 public:
  explicit HostApplication(std::string name = "Velkor Test Host") : mName(std::move(name)) {}

  Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

 private:
  std::string mName;
};

// Records what the edit controller tells the host; safe from any thread.
class ComponentHandler : public HostObject<Steinberg::Vst::IComponentHandler> {
 public:
  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override;
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

  int edits() const { return mEdits.load(); }
  int restarts() const { return mRestarts.load(); }

 private:
  std::atomic<int> mEdits{0};
  std::atomic<int> mRestarts{0};
};

// UTF-16 (VST3 String128) to UTF-8 and back, ASCII-exact.
std::string toUtf8(const Steinberg::Vst::TChar* text);
void toString128(const std::string& text, Steinberg::Vst::String128 out);

}  // namespace vst3_host
