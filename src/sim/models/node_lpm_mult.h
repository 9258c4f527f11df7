// The multiplier cell; its model library computes the product.
#pragma once

#include "sim/models/node_zmod.h"

namespace Sim {

class Node_LpmMult : public Node_ZMOD {
public:
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
};

} // namespace Sim
