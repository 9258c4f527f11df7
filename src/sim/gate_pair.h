// A 2-input gate and the adapter that assembles its input, copied into one
// cache line so that the scheduler runs the pair from there: the adapter's two
// word reads and output cell, and the gate's truth table and output cell. The
// adapter's output is still stored in its cell, where the gate and any other
// reader find it. A copy goes stale when either plan changes; the scheduler
// remakes its pairs then (plan_generation.h).
#pragma once

#include "sim/node_adapter.h"
#include "sim/port_out.h"
#include "sim/word_gate.h"

#include <cstdint>

namespace Sim {

class alignas(64) GatePair {
public:
  // True, with the pair made, when the adapter gathers two fields from
  // drivers' words into a plain narrow output that the planned gate reads.
  bool Make(const Node_Adapter& adapter, const WordGate& gate) {
    const Node_Adapter::WordRead* reads = adapter.TwoReads();
    NarrowCell* cell = adapter.OutCell();
    if (reads == nullptr || cell == nullptr || !gate.Planned() || gate.In() != &cell->value)
      return false;
    reads_[0] = reads[0];
    reads_[1] = reads[1];
    adapterOut_ = cell;
    gateOut_ = gate.Out();
    truth_ = gate.Truth();
    gateInvert_ = gate.Invert();
    gateMask_ = gate.Mask();
    return true;
  }
  // The adapter's evaluation: true when its output changed.
  bool Gather() const { return adapterOut_->Store(Node_Adapter::Gather(reads_[0]) | Node_Adapter::Gather(reads_[1])); }
  // The gate's evaluation, on what the adapter's cell holds now.
  bool Gate() const {
    const uint32_t input = (adapterOut_->value ^ gateInvert_) & gateMask_;
    return gateOut_->Store(static_cast<uint32_t>(truth_ >> input) & 1u);
  }

private:
  Node_Adapter::WordRead reads_[2];
  NarrowCell* adapterOut_ = nullptr;
  NarrowCell* gateOut_ = nullptr;
  uint64_t truth_ = 0;
  uint32_t gateInvert_ = 0;
  uint32_t gateMask_ = 0;
};

static_assert(sizeof(GatePair) == 64, "a pair fills one cache line");

} // namespace Sim
