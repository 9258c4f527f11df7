// A one-bit transparent latch with asynchronous clear and preset. Its output
// port holds its state: while the latch is closed nothing writes it.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"

namespace Sim {

class Node_Latch : public Node_Concurrent {
public:
  Node_Latch() = default;
  ~Node_Latch() override = default;

  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;

private:
  enum Port { kDatain, kEnable, kAclr, kApre, kDataout, kPortCount };
  Port_Base* ports_[kPortCount] = {};
};

} // namespace Sim
