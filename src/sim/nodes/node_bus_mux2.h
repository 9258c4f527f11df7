// A bus multiplexer whose two inputs and output have widths of their own: the
// chosen input is cut or zero-filled to the output width, and on outputs of 32
// bits or more its undefined bits and whole-value state pass too.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_BusMux2 : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  Node_BusMux2() = default;
  ~Node_BusMux2() override = default;

  std::string TypeLabel() const override;
  bool IsIdle() const override { return true; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;
  void OnInputConnected(Port_In*) override { UpdatePlans(); }
  void OnInputInverted(Port_In*) override { UpdatePlans(); }
  void OnReadsMoved() override { UpdatePlans(); }

private:
  enum Port { kDataa, kDatab, kSelect, kDataout, kPortCount };
  void UpdatePlans();

  // How the inputs are read, by port index.
  Frame::Read64Plan reads_[3];
  // The output width; by input, whether it and the output are within 64
  // bits; the output again when it is a Port_Out_Con64 (see Frame::Store64).
  int widthOut_ = 1;
  bool path64_[2] = {};
  Port_Out_Con64* out64_ = nullptr;
  Port_Base* ports_[kPortCount] = {};
  // The chosen value at the output width: a wider input's high bits must not
  // make every evaluation report a change.
  NUVO_UINTEGER result_;
};

} // namespace Sim
