// A shift register of T x d stages of w bits with T evenly spaced taps: tap i
// shows stage (i + 1) x d, counting stage 1 as the value the latest enabled
// clock shifted in; shiftout shows the oldest stage. Its aclr is declared but
// never read.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "sim/nodes/pipeline_ring.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_HemShiftTaps : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  bool ChangesAtOnceFrom(const Node_Base*) const override { return false; }
  Node_HemShiftTaps() = default;
  ~Node_HemShiftTaps() override = default;

  // Its outputs change only at a clock.
  bool IsSequential() const override { return true; }
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  bool ClockHook() override;
  std::unique_ptr<std::string> Describe() const override;

private:
  enum Port { kShiftin, kClken, kShiftout, kAclr, kTaps, kPortCount };

  Port_Base* ports_[kPortCount] = {};
  int taps_ = 4;
  int distance_ = 3;
  int width_ = 8;
  // Stage k is At(k - 1). Empty when the size was refused: the node then
  // stays inert, outputs 0.
  PipelineRing<NUVO_UINTEGER> stages_;
  NUVO_UINTEGER sampled_;
  bool enable_ = true;
  NUVO_UINTEGER tapsValue_; // sized once
};

} // namespace Sim
