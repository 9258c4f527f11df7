// A decoder from a number to a one-hot value: bit n of the output is set for
// input n, and the output is 0 when n is not below the output width.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_Decoder : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  Node_Decoder() = default;
  ~Node_Decoder() override = default;

  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;

private:
  enum Port { kDatain, kDataout, kPortCount };
  Port_Base* ports_[kPortCount] = {};
  int widthOut_ = 2;
  NUVO_UINTEGER result_; // reused at the output width, so evaluating allocates nothing
};

} // namespace Sim
