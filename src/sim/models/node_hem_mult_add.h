// The multiply-add cell: up to four multipliers feeding two adders, with
// optional rounding, saturation, chain-out, accumulation and shift stages. Which
// defaults, parameters and ports apply depends on the device family the netlist
// names; its model library does the arithmetic.
#pragma once

#include "sim/models/node_zmod.h"

#include <string>

namespace Sim {

class Node_HemMultAdd : public Node_ZMOD {
public:
  // The two groups of device families that change the cell's defaults and ports.
  struct Family {
    bool extended = false; // the later families, the V families included
    bool v = false;        // the V families, which add coefficient selects and datac
  };
  // The whole text, ignoring case; blanks count.
  static Family ClassifyFamily(const std::string& text);

  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
};

} // namespace Sim
