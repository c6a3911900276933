#pragma once

#include <memory>
#include <string>

#include "kit/iplug/host_identification.h"
#include "kit/iplug/igeditor_delegate.h"
#include "kit/iplug/iplug_structs.h"
#include "kit/iplug/timer.h"

namespace iplug {

// Host-facing base: the plug-in's identity from its configuration record,
// the host's identity, and the idle timer.
class IPlugAPIBase : public igraphics::IGEditorDelegate {
 public:
  IPlugAPIBase(const Config& config, const InstanceInfo& info);
  ~IPlugAPIBase() override;

  const char* GetPluginName() const { return mPluginName.c_str(); }
  const char* GetProductName() const { return mProductName.c_str(); }
  const char* GetMfrName() const { return mMfrName.c_str(); }
  const char* GetBundleID() const { return mBundleID.c_str(); }
  // Packed version: patch in the lowest byte, minor above it, major above that.
  int GetPluginVersion() const { return mVersion; }
  // "major.minor.patch".
  std::string GetPluginVersionStr() const;
  bool HasUI() const { return mHasUI; }
  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }
  int GetMinWidth() const { return mMinWidth; }
  int GetMaxWidth() const { return mMaxWidth; }
  int GetMinHeight() const { return mMinHeight; }
  int GetMaxHeight() const { return mMaxHeight; }
  bool GetHostResizeEnabled() const { return mHostResize; }

  // The host as it named itself when it initialised the plug-in.
  void SetHost(const char* hostName, int version);
  EHost GetHost() const { return mHost; }
  const char* GetHostName() const { return mHostName.c_str(); }
  int GetHostVersion() const { return mHostVersion; }

  // Idle work on the user-interface thread, every timer tick.
  virtual void OnIdle() {}
  // Asked by the host whether the editor supports a size.
  virtual bool OnHostRequestingSupportedViewConfiguration(int width, int height) { return (width + height) == 0; }

  // The idle timer, or null when the instance was created without one.
  Timer* GetIdleTimer() const { return mTimer.get(); }

 private:
  void OnTimer(Timer&) { OnIdle(); }

  std::string mPluginName;
  std::string mProductName;
  std::string mMfrName;
  std::string mBundleID;
  int mVersion;
  bool mHasUI;
  int mEditorWidth;
  int mEditorHeight;
  int mMinWidth;
  int mMaxWidth;
  int mMinHeight;
  int mMaxHeight;
  bool mHostResize;
  EHost mHost = kHostUninit;
  std::string mHostName;
  int mHostVersion = 0;
  std::unique_ptr<Timer> mTimer;
};

}  // namespace iplug
