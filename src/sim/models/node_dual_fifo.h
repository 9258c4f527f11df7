// The dual-clock FIFO cell; its model library holds the words. Both of its
// clocks pulse with the simulation's one clock.
#pragma once

#include "sim/models/node_zmod.h"

namespace Sim {

class Node_DualFifo : public Node_ZMOD {
public:
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
};

} // namespace Sim
