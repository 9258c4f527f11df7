// The words of our FIFO models, oldest first, and how their sizes are checked.
#pragma once

#include "memory/bit_memory.h"
#include "support/nuvo_uinteger.h"

#include <cstdint>
#include <cstdio>
#include <deque>

namespace MemoryModel {

// True when numwords words of width bits fit the models' limit; else prints why.
inline bool FifoSizeAllowed(const char* library, int64_t numWords, int width) {
  if (numWords >= 1 && numWords * width <= kMaxMemoryBits)
    return true;
  std::printf("%s: a FIFO of %lld words of %d bits is outside the model's limit of 1 word to %lld bits; "
              "its outputs stay undefined\n",
              library, static_cast<long long>(numWords), width, static_cast<long long>(kMaxMemoryBits));
  std::fflush(stdout);
  return false;
}

// usedw: the count modulo 2^width of the port.
inline NUVO_UINTEGER CountValue(int64_t count, int width) {
  NUVO_UINTEGER value(0u, width);
  value.set_word(0, static_cast<uint32_t>(count));
  if (width > 32)
    value.set_word(1, static_cast<uint32_t>(count >> 32));
  return value;
}

using FifoWords = std::deque<NUVO_UINTEGER>;

} // namespace MemoryModel
