// Value helpers shared by the model libraries: sign extension, the pessimistic
// undefined rule of arithmetic, and a register pipeline with enable and clear.
#pragma once

#include "support/nuvo_uinteger.h"

#include <vector>

namespace ModelKit {

// True when any bit is undefined (or the whole value is Z, L or H).
bool AnyUndefinedWords(const NUVO_UINTEGER& value);
inline bool AnyUndefined(const NUVO_UINTEGER& value) {
  if (!value.fits_word())
    return AnyUndefinedWords(value);
  constexpr int32_t kWhole = NUVO_UINTEGER::kFlagZ | NUVO_UINTEGER::kFlagL | NUVO_UINTEGER::kFlagH;
  return (value.state() & kWhole) != 0 || value.x64() != 0;
}
// is_zero (the value plane only), inline for a one-word value.
inline bool IsZero(const NUVO_UINTEGER& value) { return value.fits_word() ? value.value64() == 0 : value.is_zero(); }
NUVO_UINTEGER AllUndefined(int width);
// The value at a new width: cut, or extended with zeros or (signed) its top bit.
NUVO_UINTEGER Extend(const NUVO_UINTEGER& value, int width, bool isSigned);
// Arithmetic with an undefined operand is wholly undefined at the result width.
NUVO_UINTEGER UndefinedIfAny(const NUVO_UINTEGER& result, const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);

// In place, at the value's own width (nothing allocated): all bits undefined,
// as AllUndefined would give.
void SetUndefined(NUVO_UINTEGER& value);
// 32 bits of a plane starting at bit from (which may be negative); bits outside
// the value read 0.
uint32_t WordAt(const NUVO_UINTEGER& value, int64_t from);
uint32_t UndefinedWordAt(const NUVO_UINTEGER& value, int64_t from);
// After changing words directly: the X flag set exactly when a bit is undefined,
// as the bit-by-bit setters leave it.
void SyncUndefinedFlag(NUVO_UINTEGER& value);

// N register stages of one width; 0 stages pass the input straight through.
// At an edge: clear empties every stage; else an enable of 1 shifts the input
// in, 0 holds, and an undefined enable makes every stage undefined.
class Pipeline {
public:
  Pipeline(int stages, int width);
  void Clock(const NUVO_UINTEGER& input, int enable);
  // Asynchronous clear: every stage 0 at once.
  void Clear();
  // The last stage, or the input when there are no stages.
  const NUVO_UINTEGER& Output(const NUVO_UINTEGER& input) const;
  int Stages() const { return static_cast<int>(stages_.size()); }

private:
  std::vector<NUVO_UINTEGER> stages_;
  int width_;
};

} // namespace ModelKit
