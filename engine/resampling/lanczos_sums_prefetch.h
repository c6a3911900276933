#pragma once

#include <xmmintrin.h>

#include "engine/resampling/lanczos_sums.h"

namespace lanczos_sums {

// The table rows of an output a few ahead: rows are read in no order the
// hardware can guess.
constexpr int kPrefetchAhead = 4;
inline void PrefetchRows(const Tap& tap) {
  for (int line = 0; line < 3; ++line) {
    _mm_prefetch(reinterpret_cast<const char*>(tap.kernel + 8 * line), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(tap.delta + 8 * line), _MM_HINT_T0);
  }
}

}  // namespace lanczos_sums
