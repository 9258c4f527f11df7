// Cheap output setters for the cells' Steps, which mostly show what their
// outputs already hold.
#pragma once

#include "kit/model_kit.h"

#include <cstdint>

namespace ModelKit {

// Port::ShowNumber(word) for a word already below 2^width: an unchanged
// one-word port costs a few comparisons and nothing is written.
inline void ShowWord(Port& port, uint32_t word) {
  const NUVO_UINTEGER& value = port.value;
  if (value.fits_word() && value.value64() == word && value.x64() == 0 && value.state() == 0)
    return;
  port.ShowNumber(word);
}

} // namespace ModelKit
