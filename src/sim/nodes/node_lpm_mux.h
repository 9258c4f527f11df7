// The lpm_mux cell: lpm_size inputs of lpm_width bits packed side by side in
// one data input, one of them chosen by sel. Node_MuxConc is combinational;
// Node_MuxPiped delays the choice by lpm_pipeline clocks and clears its whole
// line at once while aclr is set.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "sim/nodes/pipeline_ring.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

// The choice both classes make, with the buffer it works in.
class LpmMuxSelection {
public:
  // Reads the cell's parameters in their order; widths[] receives the data,
  // sel and result widths. Answers the "lpm_pipeline" number.
  int Configure(const NDB::ParamQuery& parameterQuery, const Node_Base& node, int (&widths)[3]);
  // out := input number sel of data, at out's width. A sel at or beyond
  // lpm_size (compared unsigned) makes every bit undefined while the value
  // plane keeps input 0, which is all a result under 32 bits shows.
  void Select(Port_Base* data, Port_Base* sel, NUVO_UINTEGER& out);

private:
  int width_ = 1;
  int size_ = 2;
  NUVO_UINTEGER work_; // the data value, sized once
};

class Node_MuxConc : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  Node_MuxConc() = default;
  ~Node_MuxConc() override = default;

  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;

private:
  enum Port { kData, kSel, kResult, kAclr, kClken, kPortCount };
  Port_Base* ports_[kPortCount] = {};
  LpmMuxSelection selection_;
  NUVO_UINTEGER result_;
};

class Node_MuxPiped : public Node_Concurrent {
public:
  Node_MuxPiped() = default;
  ~Node_MuxPiped() override = default;

  // Its result changes only at a clock, except through aclr.
  bool IsSequential() const override { return true; }
  bool HasCombinationalPath() const override { return true; }
  bool IsCombinationalFrom(Node_Base* driver) const override;
  // The clear empties the pipeline at once.
  bool OrderSensitive() const override { return Frame::IsDrivenByLogic(ports_[kAclr]); }
  bool ChangesAtOnceFrom(const Node_Base* driver) const override { return Frame::IsDrivenBy(ports_[kAclr], driver); }
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  bool ClockHook() override;

private:
  enum Port { kData, kSel, kAclr, kClken, kResult, kPortCount };
  Port_Base* ports_[kPortCount] = {};
  LpmMuxSelection selection_;
  // Empty when the depth was refused: the node then stays inert, result 0.
  PipelineRing<NUVO_UINTEGER> stages_;
  NUVO_UINTEGER staged_;
  NUVO_UINTEGER result_;
  bool enable_ = true;
};

} // namespace Sim
