/*
 * Copies the plug-in's configuration into members of its own, identifies the host from its
 * reported name and drives OnIdle from an owned timer.
 */
#include "kit/iplug/iplug_api_base.h"

#include <cstdio>

namespace iplug {
namespace {

// Constructing a std::string from a null pointer is undefined, so null becomes empty text.
std::string OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

IPlugAPIBase::IPlugAPIBase(const Config& config, const InstanceInfo& info)
    : IGEditorDelegate(config.nParams),
      mPluginName(OrEmpty(config.pluginName)),
      mProductName(OrEmpty(config.productName)),
      mMfrName(OrEmpty(config.mfrName)),
      mBundleID(OrEmpty(config.bundleID)),
      mVersion(config.vendorVersion),
      mHasUI(config.plugHasUI),
      mEditorWidth(config.plugWidth),
      mEditorHeight(config.plugHeight),
      mMinWidth(config.plugMinWidth),
      mMaxWidth(config.plugMaxWidth),
      mMinHeight(config.plugMinHeight),
      mMaxHeight(config.plugMaxHeight),
      mHostResize(config.plugHostResize) {
  if (info.startIdleTimer) mTimer = Timer::Create([this](Timer& timer) { OnTimer(timer); }, IDLE_TIMER_RATE);
}

IPlugAPIBase::~IPlugAPIBase() {
  // The timer callback captures this, so ticks have to end before the object goes away.
  if (mTimer) mTimer->Stop();
}

std::string IPlugAPIBase::GetPluginVersionStr() const {
  char text[32];
  // 0x00010203 gives "1.2.3". The masks bound the text to 13 characters, well within the buffer.
  std::snprintf(text, sizeof(text), "%d.%d.%d", (mVersion >> 16) & 0xFFFF, (mVersion >> 8) & 0xFF, mVersion & 0xFF);
  return text;
}

void IPlugAPIBase::SetHost(const char* hostName, int version) {
  mHostName = OrEmpty(hostName);
  mHostVersion = version;
  mHost = LookUpHost(hostName);
}

}  // namespace iplug
