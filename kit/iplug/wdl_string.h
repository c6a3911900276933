/*
 * Wraps a std::string behind a small C-style interface in which null input means empty text. Set()
 * and SetFormatted() replace the content and Append() extends it, all with an optional or given
 * length limit. The pointer from Get() holds only until the text is next changed.
 */
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

// A small owned, zero-terminated 8-bit text. Get() never returns null.
class WDL_String {
 public:
  WDL_String() = default;
  explicit WDL_String(const char* text) { Set(text); }
  WDL_String(const WDL_String&) = default;
  WDL_String& operator=(const WDL_String&) = default;
  WDL_String(WDL_String&&) noexcept = default;
  WDL_String& operator=(WDL_String&&) noexcept = default;

  // Copies `text` (null gives the empty text). With maxLen >= 0 at most
  // maxLen characters are taken.
  void Set(const char* text, int maxLen = -1) {
    if (!text) {
      mText.clear();
      return;
    }
    std::size_t n = 0;
    if (maxLen >= 0) {  // never reads beyond maxLen characters
      const void* zero = std::memchr(text, 0, static_cast<std::size_t>(maxLen));
      n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : static_cast<std::size_t>(maxLen);
    } else {
      n = std::strlen(text);
    }
    mText.assign(text, n);
  }

  void Append(const char* text, int maxLen = -1) {
    // The copy is made before mText grows, so `text` may point into this same string.
    WDL_String tail;
    tail.Set(text, maxLen);
    mText += tail.mText;
  }

  void SetFormatted(int maxLen, const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 3, 4)))
#endif
  {
    if (maxLen < 0) maxLen = 0;
    // maxLen does not count the closing zero, hence the extra byte.
    std::string buffer(static_cast<std::size_t>(maxLen) + 1, '\0');
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (written < 0) {
      mText.clear();
      return;
    }
    // vsnprintf() returns the full length the text would need, not what was stored, so the real
    // length is measured: 123456 printed with maxLen 4 returns 6 but leaves "1234".
    buffer.resize(std::strlen(buffer.c_str()));
    mText = std::move(buffer);
  }

  const char* Get() const { return mText.c_str(); }
  // Counts bytes, so a UTF-8 character outside ASCII counts more than once.
  int GetLength() const { return static_cast<int>(mText.size()); }
  void Clear() { mText.clear(); }

 private:
  std::string mText;
};
