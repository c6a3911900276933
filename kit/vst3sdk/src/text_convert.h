#pragma once
// Bounded copies between the SDK's fixed-size UTF-8 and UTF-16 text fields.
// `count` is the size of both the source and the destination field; the
// destination is always terminated and zero-filled behind the text.

#include "pluginterfaces/base/ftypes.h"

namespace vst3kit::textconv {

void copy8(Steinberg::char8* dst, const Steinberg::char8* src, Steinberg::int32 count);
void utf8ToUtf16(Steinberg::char16* dst, const Steinberg::char8* src, Steinberg::int32 count);
void utf16ToUtf8(Steinberg::char8* dst, const Steinberg::char16* src, Steinberg::int32 count);

}  // namespace vst3kit::textconv
