/*
 * Converts host doubles to and from port values, position by position, using one type letter per
 * position. The constructor fixes the position counts and sets disabled_ once. Both conversions
 * return their argument for a disabled formatter, an out-of-range position or an unconverted
 * letter.
 */
#include "tamsil/formatport.h"

#include <cmath>

#include "tamsil/double_to_int64.h"

namespace {

// Only an exact length passes: a longer list disables the formatter as a shorter one does.
bool HasEntries(const std::vector<int>& list, int count) { return list.size() == static_cast<size_t>(count); }

} // namespace

formatport::formatport(const std::string& inTypes, const std::string& outTypes, const std::vector<int>& inWidths,
                       const std::vector<int>& inFrac, const std::vector<int>& outWidths,
                       const std::vector<int>& outFrac)
    : inputTypes_(inTypes), inputWidths_(inWidths), inputFrac_(inFrac), outputTypes_(outTypes),
      outputWidths_(outWidths), outputFrac_(outFrac) {
  // With "off", disabled_ stays 1 and both counts stay 0.
  if (inputTypes_ == "off")
    return;
  inputCount_ = static_cast<int>(inputTypes_.size());
  outputCount_ = static_cast<int>(outputTypes_.size());
  const bool complete = HasEntries(inputWidths_, inputCount_) && HasEntries(inputFrac_, inputCount_) &&
                        HasEntries(outputWidths_, outputCount_) && HasEntries(outputFrac_, outputCount_);
  disabled_ = complete ? 0 : 1;
}

formatport::~formatport() = default;

double formatport::PowerOfTwo(int n) { return std::ldexp(1.0, n); }

double formatport::ToSigned(int width, int64_t v) {
  if (width < 1 || width > 63)
    return static_cast<double>(v);
  // For width 8 and v 200: half is 128, and 200 ≥ 128, so the result is 200 − 256 = −56.
  const int64_t half = int64_t{1} << (width - 1);
  if (v >= half)
    return static_cast<double>(v) - PowerOfTwo(width);
  return static_cast<double>(v);
}

double formatport::ConvertInput(double x, int position) const {
  if (disabled_ || position < 0 || position >= inputCount_)
    return x;
  if (inputTypes_[position] != 'f')
    return x;
  // For 3 fraction bits, 1.25 becomes 1.25 × 8 = 10.
  return x * PowerOfTwo(inputFrac_[position]);
}

double formatport::ConvertOutput(double raw, int position) const {
  if (disabled_ || !HasOutput(position))
    return raw;
  const char type = outputTypes_[position];
  if (type == 'u' || type == 'b')
    return raw;
  const int64_t v = TruncateToInt64(raw);
  if (type == 'f') {
    const int frac = outputFrac_[position];
    // Summed in 64 bits: hostile lists must not overflow; any sum out of range
    // reads the value unchanged.
    const int64_t total = int64_t{outputWidths_[position]} + frac;
    // For width 4 and frac 4, total is 8. A raw 200 reads as −56 / 16 = −3.5.
    const int width = (total >= 1 && total <= 63) ? static_cast<int>(total) : 0;
    return ToSigned(width, v) / PowerOfTwo(frac);
  }
  return ToSigned(outputWidths_[position], v);
}
