// Truncation of a host's double toward zero into a signed 64-bit integer.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A plain cast is undefined for NaN and for values beyond the int64 range; the
// host may pass either, so NaN reads as 0 and large values saturate.
inline int64_t TruncateToInt64(double x) {
  if (std::isnan(x))
    return 0;
  // 2^63 is exactly representable; every double below it converts safely.
  constexpr double kLimit = 9223372036854775808.0;
  if (x >= kLimit)
    return std::numeric_limits<int64_t>::max();
  if (x < -kLimit)
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}
