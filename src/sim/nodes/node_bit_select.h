// Cells that reduce a data value to one bit by another input: the bit picker
// (Node_Mux_Sm, Node_Mux: the data bit named by the select number) and the
// selector (Node_Selector_Sm, Node_Selector: whether data and mask share a 1
// bit). Each comes in a word form and a wide form, built from a row.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"

#include <cstdint>

namespace Sim {

struct BitSelectRow;

class Node_BitSelect : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  ~Node_BitSelect() override = default;

  std::string TypeLabel() const override;
  bool IsIdle() const override { return true; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;

protected:
  explicit Node_BitSelect(const BitSelectRow& row) : row_(row) {}

private:
  // Data, then the select number or mask, then the one-bit output.
  enum Port { kData, kSelect, kOut, kPortCount };

  uint32_t PickBit();
  uint32_t AnyCommonBit();

  const BitSelectRow& row_;
  Port_Base* ports_[kPortCount] = {};
  int dataWidth_ = 6;
};

class Node_Mux_Sm : public Node_BitSelect {
public:
  Node_Mux_Sm();
};
class Node_Mux : public Node_BitSelect {
public:
  Node_Mux();
};
class Node_Selector_Sm : public Node_BitSelect {
public:
  Node_Selector_Sm();
};
class Node_Selector : public Node_BitSelect {
public:
  Node_Selector();
};

} // namespace Sim
