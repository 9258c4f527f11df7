// The dual-port RAM cell (one write port, one read port); its model library holds the memory.
#pragma once

#include "sim/models/node_zmod.h"

namespace Sim {

class Node_RamDP : public Node_ZMOD {
public:
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
};

} // namespace Sim
