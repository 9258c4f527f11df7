// The counter cell; its model library does the counting.
#pragma once

#include "sim/models/node_zmod.h"

namespace Sim {

class Node_Counter : public Node_ZMOD {
public:
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
};

} // namespace Sim
