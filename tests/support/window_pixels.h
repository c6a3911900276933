// Comparing a window's grabbed pixels (0x00RRGGBB, row by row) with what a
// test expects there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// Pixels of a w x h window that differ from `expected(x, y)` (ARGB; its alpha
// is ignored); -1 when the grab is not w x h.
template <class Expected>
long PixelMismatches(const std::vector<std::uint32_t>& shown, int w, int h, Expected expected) {
  if (shown.size() != static_cast<std::size_t>(w) * h) return -1;
  long wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (shown[static_cast<std::size_t>(y) * w + x] != (expected(x, y) & 0xffffffu)) ++wrong;
  return wrong;
}

// The same against an ARGB32 image whose rows are `stride` bytes apart.
inline long PixelMismatches(const std::vector<std::uint32_t>& shown, int w, int h, const unsigned char* image,
                            int stride) {
  return PixelMismatches(shown, w, h, [&](int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(image + static_cast<std::ptrdiff_t>(y) * stride)[x];
  });
}

}  // namespace test_support
