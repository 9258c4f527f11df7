// A planned read of an input of up to 64 bits: where the driver keeps its
// value in one place, the read goes there without a call.
#pragma once

#include "sim/port_base.h"
#include "sim/value64.h"
#include "support/nuvo_uinteger.h"

#include <cstdint>

namespace Sim {

// An input of up to 64 bits read as GetValue64 reads it, without the call
// where the driver keeps its value in one place (Port_In::DirectRead64). The
// owner refreshes it whenever the input is relinked or its inversion changes.
class Read64Plan {
public:
  void Refresh(Port_Base* input);
  // A plan for ReadWord alone (Read and ReadPlanned are not for it): the
  // read GetValueInt makes of an input, its driver's low word through the
  // inversion word (and a narrow port's cut), wherever the driver keeps that
  // word for good, whatever else its value holds.
  void RefreshWord(Port_Base* input);
  bool Planned() const { return kind_ != kCall; }
  // A plan that reads a word (every planned read of a narrow input), and
  // that read.
  bool ReadsWord() const { return kind_ == kWord; }
  uint32_t ReadPlannedWord() const {
    return static_cast<uint32_t>((*static_cast<const uint32_t*>(source_) ^ invert_) & Mask());
  }
  Value64 Read(Port_Base* input) const { return Planned() ? ReadPlanned() : input->GetValue64(); }
  // Read for a plan known to be made: no port needed.
  Value64 ReadPlanned() const {
    switch (kind_) {
    case kValue64: {
      const auto* value = static_cast<const Value64*>(source_);
      return {value->value & Mask(), value->x & Mask(), value->flags};
    }
    case kValue: {
      const auto* value = static_cast<const NUVO_UINTEGER*>(source_);
      return {value->value64() & Mask(), value->x64() & Mask(), value->state()};
    }
    case kWord: return {(*static_cast<const uint32_t*>(source_) ^ invert_) & Mask(), 0, 0};
    default: __builtin_unreachable();
    }
  }
  // What GetValueInt reads, for an input of any width.
  uint32_t ReadWord(Port_Base* input) const { return ReadsWord() ? ReadPlannedWord() : input->GetValueInt(); }

private:
  // Where the read goes (Port_In::Direct64): a Value64, a NUVO_UINTEGER or a
  // word for good, else the call. Small, since a cell holds one per input.
  enum Kind : uint8_t { kCall, kValue64, kValue, kWord };
  uint64_t Mask() const { return ~uint64_t{0} >> (64 - width_); }

  const void* source_ = nullptr;
  uint32_t invert_ = 0;
  Kind kind_ = kCall;
  uint8_t width_ = 64; // the input's, 1 to 64 when planned
};

} // namespace Sim
