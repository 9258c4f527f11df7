// Cheap output setters for the cells' Steps, which mostly show what their
// outputs already hold.
#pragma once

#include "kit/model_kit.h"

#include <cstdint>

namespace ModelKit {

// Port::ShowNumber(word) for a word already below 2^width: an unchanged
// one-word port costs a few comparisons and nothing is written.
inline void ShowWord(Port& port, uint32_t word) {
  NUVO_UINTEGER& value = port.value;
  if (!value.fits_word())
    return port.ShowNumber(word);
  if (value.value64() != word || value.x64() != 0 || value.state() != 0)
    value.set_planes64(word, 0, 0); // as value = word leaves it
}

// The bits of a port of at most 32 bits (all 32 for a wider one), for
// ShowCountWord; a cell keeps it until a declaration changes the width.
inline uint32_t WordMask(const Port& port) { return port.width >= 32 ? ~0u : (1u << port.width) - 1u; }

// Port::ShowNumber(number), given WordMask(port).
inline void ShowNumberWord(Port& port, uint32_t number, uint32_t mask) {
  if (!port.value.fits_word())
    return port.ShowNumber(number);
  ShowWord(port, number & mask);
}

// Port::ShowCount(count), given WordMask(port).
inline void ShowCountWord(Port& port, int64_t count, uint32_t mask) {
  if (!port.value.fits_word())
    return port.ShowCount(count);
  ShowWord(port, static_cast<uint32_t>(count) & mask);
}

} // namespace ModelKit
