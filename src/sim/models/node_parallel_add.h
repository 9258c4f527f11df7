// The parallel adder cell (several operands on one bus, shifted and summed by its model library).
#pragma once

#include "sim/models/node_zmod.h"

namespace Sim {

class Node_ParallelAdd : public Node_ZMOD {
public:
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
};

} // namespace Sim
