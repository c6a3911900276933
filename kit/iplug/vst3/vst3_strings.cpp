/*
 * Converts text between the kit's UTF-8 and the SDK's zero-terminated UTF-16. Both directions go
 * through one code point at a time, and surrogate pairs stand for code points from 0x10000 up.
 */
#include "kit/iplug/vst3/vst3_strings.h"

#include <cstdint>

namespace iplug {

void UTF8ToUTF16(const char* text, Steinberg::Vst::TChar* out, int capacity) {
  if (!out || capacity <= 0) return;
  int n = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
  // One unit stays reserved for the closing zero, so longer text is cut.
  while (*p && n < capacity - 1) {
    std::uint32_t cp = *p++;
    int extra = 0;
    if (cp >= 0xF0) {
      cp &= 0x07;
      extra = 3;
    } else if (cp >= 0xE0) {
      cp &= 0x0F;
      extra = 2;
    } else if (cp >= 0xC0) {
      cp &= 0x1F;
      extra = 1;
    } else if (cp >= 0x80) {
      cp = 0xFFFD;  // stray continuation byte
    }
    // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC. The text's
    // closing zero is no continuation byte, so a sequence cut short ends here and becomes 0xFFFD
    // below.
    for (; extra > 0 && (*p & 0xC0) == 0x80; --extra) cp = (cp << 6) | (*p++ & 0x3F);
    if (extra > 0) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // A pair that does not fit whole is dropped, so the output never ends in half a pair.
      if (n + 2 > capacity - 1) break;
      cp -= 0x10000;
      // Example: 0x1F600 less 0x10000 is 0xF600, giving the units 0xD83D and 0xDE00.
      out[n++] = static_cast<Steinberg::Vst::TChar>(0xD800 + (cp >> 10));
      out[n++] = static_cast<Steinberg::Vst::TChar>(0xDC00 + (cp & 0x3FF));
    } else {
      out[n++] = static_cast<Steinberg::Vst::TChar>(cp);
    }
  }
  out[n] = 0;
}

std::string UTF16ToUTF8(const Steinberg::Vst::TChar* text) {
  std::string out;
  if (!text) return out;
  for (const Steinberg::Vst::TChar* p = text; *p; ++p) {
    std::uint32_t cp = static_cast<std::uint16_t>(*p);
    // Reading p[1] stays in bounds: *p is not zero, so at worst p[1] is the closing zero.
    if (cp >= 0xD800 && cp < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint16_t>(p[1]) - 0xDC00);
      ++p;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace iplug
