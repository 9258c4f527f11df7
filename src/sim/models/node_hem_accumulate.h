// The accumulator cell; its model library holds the running sum.
#pragma once

#include "sim/models/node_zmod.h"

namespace Sim {

class Node_HemAccumulate : public Node_ZMOD {
public:
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
};

} // namespace Sim
