// The single-clock FIFO cell; its model library holds the words.
#pragma once

#include "sim/models/node_zmod.h"

namespace Sim {

class Node_SnglFifo : public Node_ZMOD {
public:
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
};

} // namespace Sim
