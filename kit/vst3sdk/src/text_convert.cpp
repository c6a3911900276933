/*
 * Copies text between fixed-size fields, either byte for byte or by converting between UTF-8 and
 * UTF-16 one code point at a time. A null source counts as empty, a count of zero or less writes
 * nothing, and text that does not fit is cut so that a terminator remains. The two converters drop
 * a code point whole instead of splitting it and put U+FFFD in place of malformed input.
 */
#include "kit/vst3sdk/src/text_convert.h"

#include <cstdint>
#include <cstring>

namespace vst3kit::textconv {

using Steinberg::char16;
using Steinberg::char8;
using Steinberg::int32;

namespace {

int32 boundedLength8(const char8* src, int32 count) {
  int32 n = 0;
  while (n < count && src[n] != 0) ++n;
  return n;
}

// Decodes one code point at src[i]; malformed input yields U+FFFD and one byte.
char32_t decodeUtf8(const char8* src, int32 length, int32& i) {
  const auto lead = static_cast<unsigned char>(src[i]);
  int32 extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text gives up just its lead byte, so the bytes behind it
  // are decoded afresh. With length 3, a three-byte lead at i = 1 needs index 3 and ends here.
  if (i + extra >= length) {
    ++i;
    return 0xFFFD;
  }
  for (int32 k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(src[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
  i += extra + 1;
  // The continuation bytes are already consumed here, so a bad value costs the whole sequence but
  // gives a single U+FFFD. The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, and
  // are refused as overlong.
  if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace

void copy8(char8* dst, const char8* src, int32 count) {
  if (count <= 0) return;
  const int32 n = src ? boundedLength8(src, count - 1) : 0;
  if (n > 0) std::memcpy(dst, src, static_cast<size_t>(n));
  std::memset(dst + n, 0, static_cast<size_t>(count - n));
}

void utf8ToUtf16(char16* dst, const char8* src, int32 count) {
  if (count <= 0) return;
  const int32 length = src ? boundedLength8(src, count) : 0;
  int32 out = 0;
  int32 i = 0;
  while (i < length) {
    const char32_t cp = decodeUtf8(src, length, i);
    const int32 units = cp >= 0x10000 ? 2 : 1;
    // One unit stays reserved for the terminator. With count 4 and out 2, a surrogate pair would
    // end at 4 where 3 are usable, so the loop stops before writing half of it.
    if (out + units > count - 1) break;
    if (units == 2) {
      // U+1F600 gives v = 0xF600 and so the pair D83D DE00.
      const char32_t v = cp - 0x10000;
      dst[out++] = static_cast<char16>(0xD800 + (v >> 10));
      dst[out++] = static_cast<char16>(0xDC00 + (v & 0x3FF));
    } else
      dst[out++] = static_cast<char16>(cp);
  }
  while (out < count) dst[out++] = 0;
}

void utf16ToUtf8(char8* dst, const char16* src, int32 count) {
  if (count <= 0) return;
  int32 length = 0;
  if (src)
    while (length < count && src[length] != 0) ++length;
  int32 out = 0;
  for (int32 i = 0; i < length;) {
    char32_t cp = static_cast<uint16_t>(src[i++]);
    // A high surrogate is joined only with a low one directly behind it. Otherwise it becomes
    // U+FFFD alone, and the next unit is read on its own.
    if (cp >= 0xD800 && cp <= 0xDBFF && i < length && static_cast<uint16_t>(src[i]) >= 0xDC00 &&
        static_cast<uint16_t>(src[i]) <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint16_t>(src[i]) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF)
      cp = 0xFFFD;

    char8 bytes[4];
    int32 n = 0;
    if (cp < 0x80)
      bytes[n++] = static_cast<char8>(cp);
    else if (cp < 0x800) {
      bytes[n++] = static_cast<char8>(0xC0 | (cp >> 6));
      bytes[n++] = static_cast<char8>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      // U+20AC takes this branch and becomes E2 82 AC.
      bytes[n++] = static_cast<char8>(0xE0 | (cp >> 12));
      bytes[n++] = static_cast<char8>(0x80 | ((cp >> 6) & 0x3F));
      bytes[n++] = static_cast<char8>(0x80 | (cp & 0x3F));
    } else {
      bytes[n++] = static_cast<char8>(0xF0 | (cp >> 18));
      bytes[n++] = static_cast<char8>(0x80 | ((cp >> 12) & 0x3F));
      bytes[n++] = static_cast<char8>(0x80 | ((cp >> 6) & 0x3F));
      bytes[n++] = static_cast<char8>(0x80 | (cp & 0x3F));
    }
    if (out + n > count - 1) break;
    std::memcpy(dst + out, bytes, static_cast<size_t>(n));
    out += n;
  }
  std::memset(dst + out, 0, static_cast<size_t>(count - out));
}

}  // namespace vst3kit::textconv
