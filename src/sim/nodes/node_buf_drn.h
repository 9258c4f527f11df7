// An open-drain buffer: passes a zero input (with any undefined bits it
// carries) and otherwise releases its output to the high-impedance state. A
// port narrower than 32 bits cannot hold Z and reads 0.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_BufDrn : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  Node_BufDrn() = default;
  ~Node_BufDrn() override = default;

  std::string TypeLabel() const override;
  bool IsIdle() const override { return true; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;

private:
  enum Port { kDatain, kDataout, kPortCount };
  Port_Base* ports_[kPortCount] = {};
  NUVO_UINTEGER released_; // zero of the output width, flagged Z
};

} // namespace Sim
