#pragma once

#include <string>

#include "pluginterfaces/vst/vsttypes.h"

namespace iplug {

// UTF-8 to the SDK's UTF-16 text, cut to `capacity` units with the zero.
void UTF8ToUTF16(const char* text, Steinberg::Vst::TChar* out, int capacity);
// SDK UTF-16 text to UTF-8 (null gives "").
std::string UTF16ToUTF8(const Steinberg::Vst::TChar* text);

}  // namespace iplug
