// A buffer with an enable. A disabled buffer drives zero, not high impedance.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_BufTri : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  Node_BufTri() = default;
  ~Node_BufTri() override = default;

  std::string TypeLabel() const override;
  bool IsIdle() const override { return true; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;

private:
  enum Port { kDatain, kEnable, kDataout, kPortCount };
  Port_Base* ports_[kPortCount] = {};
  const NUVO_UINTEGER zero_{0u, 32};
};

} // namespace Sim
