// Two's-complement absolute value with an overflow output for the one input
// whose magnitude does not fit: the most negative number passes unchanged.
#pragma once

#include "sim/node_concurrent.h"
#include "support/nuvo_sinteger.h"

namespace Sim {

class Node_Abs : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  Node_Abs() = default;
  ~Node_Abs() override = default;

  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;

private:
  enum Port { kData, kResult, kOverflow, kPortCount };
  Port_Base* ports_[kPortCount] = {};
  int width_ = 1;
  NUVO_SINTEGER result_; // at the data width, reused
};

} // namespace Sim
