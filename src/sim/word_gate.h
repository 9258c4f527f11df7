// A one-bit function of a narrow input word, kept as a truth table: what a
// node computes when its output bit follows from an input of a few bits read
// straight from the driver's word. The node evaluates through it; a scheduler
// that knows a node's gate evaluates it the same way without the virtual call.
#pragma once

#include "sim/plan_generation.h"
#include "sim/port_out.h"

#include <cstdint>

namespace Sim {

class WordGate {
public:
  // Inputs of up to this many bits: a table of 2^6 entries fills 64 bits.
  static constexpr int kMaxWidth = 6;

  // True when the gate may be evaluated: its input word and output are known.
  bool Planned() const { return in_ != nullptr; }
  // The output for the input now (Planned() only); true when it changed.
  bool Evaluate() const { return out_->Store(Output((*in_ ^ invert_) & mask_)); }
  // The table's entry for an input below 2^kMaxWidth.
  uint32_t Output(uint32_t input) const { return static_cast<uint32_t>(truth_ >> input) & 1u; }

  // The plan's parts, for a copy that evaluates it elsewhere (Planned() only;
  // Out() and Mask() also after Hold).
  const uint32_t* In() const { return in_; }
  NarrowCell* Out() const { return out_; }
  uint64_t Truth() const { return truth_; }
  uint32_t Invert() const { return invert_; }
  uint32_t Mask() const { return mask_; }

  // Reads (*in ^ invert) & mask, which must stay below 2^kMaxWidth, and
  // stores bit k of truth for input k into the output's cell.
  void Plan(const uint32_t* in, uint32_t invert, uint32_t mask, uint64_t truth, NarrowCell* out) {
    in_ = in;
    invert_ = invert;
    mask_ = mask;
    truth_ = truth;
    out_ = out;
    PlanGeneration::Bump();
  }
  void Clear() {
    in_ = nullptr;
    PlanGeneration::Bump();
  }
  // Clear, keeping the mask and the output cell (Mask(), Out()) for a node
  // that evaluates otherwise and keeps them nowhere else.
  void Hold(uint32_t mask, NarrowCell* out) {
    Clear();
    mask_ = mask;
    out_ = out;
  }
  // The table of a planned gate reading that mask, or none: lets a node
  // planning again keep the table when only the words' places changed.
  bool KeepsTable(uint32_t mask) const { return Planned() && mask_ == mask; }
  uint64_t Table() const { return truth_; }

private:
  const uint32_t* in_ = nullptr;
  NarrowCell* out_ = nullptr;
  uint64_t truth_ = 0;
  uint32_t invert_ = 0;
  uint32_t mask_ = 0;
};

} // namespace Sim
