// Word addresses of our memory models.
#pragma once

#include "kit/value_helpers.h"
#include "support/nuvo_uinteger.h"

#include <cstdint>

namespace MemoryModel {

// -1 for an undefined address; words (out of range) for one at or beyond the
// memory's end, including any beyond 32 bits.
inline int64_t WordAddress(const NUVO_UINTEGER& address, int64_t words) {
  if (address.fits_word()) { // as below, without counting words
    if (ModelKit::AnyUndefined(address))
      return -1;
    const uint32_t low = address.to_uint();
    return low < uint64_t(words) ? int64_t(low) : words;
  }
  if (ModelKit::AnyUndefined(address))
    return -1;
  for (int i = 1; i < address.num_words(); ++i) {
    if (address.word(i) != 0)
      return words;
  }
  const uint32_t low = address.to_uint(); // word 0, read inline
  return low < uint64_t(words) ? int64_t(low) : words;
}

} // namespace MemoryModel
