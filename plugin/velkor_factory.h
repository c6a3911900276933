#pragma once

#include "pluginterfaces/base/ipluginbase.h"

namespace velkor {

// The class identifier's two fixed words; the codes follow them.
constexpr unsigned kClassIdWord1 = 0xF2AEE70Du;
constexpr unsigned kClassIdWord2 = 0x00DE4F4Eu;

constexpr const char* kFactoryUrl = "https://brenholt.example/velkor";
constexpr const char* kFactoryEmail = "support@brenholt.example";
constexpr const char* kSdkVersionText = "VST 3.7.10";

// The effect's class identifier in this platform's byte layout.
const Steinberg::FUID& VelkorClassId();
Steinberg::PFactoryInfo VelkorFactoryInfo();
// Filled once per load of the module.
const Steinberg::PClassInfo2& VelkorClassInfo();

// The registered create function: a new effect under the create-instance
// lock, answered as its audio-processor interface.
Steinberg::FUnknown* CreateInstance(void* context);

// The module's factory: built and registered on first use, and with one more
// reference on every later call while it lives.
Steinberg::IPluginFactory* GetVelkorPluginFactory();

}  // namespace velkor
