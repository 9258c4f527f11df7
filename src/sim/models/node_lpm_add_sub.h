// The adder/subtractor cell; its model library computes the result.
#pragma once

#include "sim/models/node_zmod.h"

namespace Sim {

class Node_LpmAddSub : public Node_ZMOD {
public:
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
};

} // namespace Sim
