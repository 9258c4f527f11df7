// Unsigned and signed multipliers on wide values: the product of the two
// operands brought to the output width (the signed one sign-extended).
#pragma once

#include "sim/node_concurrent.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_Multiplier : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  ~Node_Multiplier() override = default;

  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;

protected:
  Node_Multiplier(const char* label, bool isSigned) : label_(label), signed_(isSigned) {}

private:
  enum Port { kDataa, kDatab, kDataout, kPortCount };

  const char* label_;
  bool signed_;
  Port_Base* ports_[kPortCount] = {};
  int widthA_ = 1, widthB_ = 1, widthOut_ = 1;
  int productWidth_ = 2; // wa + wb
  // Word inputs (no undefined bits) and a product kept to at most 32 bits.
  bool wordPath_ = true;
  NUVO_UINTEGER product_; // at the output width, reused
};

class Node_UnsnMul : public Node_Multiplier {
public:
  Node_UnsnMul();
};
class Node_SignMul : public Node_Multiplier {
public:
  Node_SignMul();
};

} // namespace Sim
