// Shifts a source port right so that a slice starting above bit 0 lands at bit
// 0. One downshifter is shared by every input that reads the same source bits.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/port_in.h"
#include "sim/port_out.h"
#include "sim/read64_plan.h"
#include "support/nuvo_uinteger.h"

#include <cstdint>

namespace Sim {

class Node_Downshifter : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  std::string TypeLabel() const override;
  bool IsIdle() const override { return true; }
  // Input "from" and output "to", both of the width the query answers.
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  // "to" := "from" shifted right by the shift amount; true when "to" changed.
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;
  void OnInputConnected(Port_In*) override { PlanRead(); }
  void OnInputInverted(Port_In*) override { PlanRead(); }
  void OnReadsMoved() override { PlanRead(); }

  void SetShift(uint16_t shift) { shift_ = shift; }
  uint16_t GetShift() const { return shift_; }

private:
  // How Evaluate goes, fixed at each plan: nothing before both ports exist,
  // the word calls below 32 bits, the planned 32-bit read stored into a plain
  // port of one word (what a design's word slices mostly take), the 64-bit
  // path, the general value above 64 bits.
  enum Path : uint8_t { kUnbuilt, kNarrow, kOneWord, kDouble, kWide };

  // "from" of 32 to 64 bits read where its driver keeps the value for good
  // (Read64Plan), and "to" stored into without a call when it is
  // a plain port of one word or a Port_Out_Con64: most shifters of a
  // word-level design take that path. Whatever has no plan takes the calls.
  void PlanRead();
  __attribute__((noinline)) bool EvaluateOther();
  bool Evaluate64();

  uint16_t shift_ = 0;
  Path path_ = kUnbuilt;
  Port_In* from_ = nullptr;
  Port_Base* to_ = nullptr;
  Read64Plan read_;
  Port_Out_Con* wordTo_ = nullptr;
  Port_Out_Con64* doubleTo_ = nullptr;
  NUVO_UINTEGER scratch_; // sized at CreatePorts so evaluation allocates nothing
};

} // namespace Sim
