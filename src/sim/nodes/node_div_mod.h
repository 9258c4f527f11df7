// Unsigned and signed dividers and remainders on wide values, exact at every
// width: the dividend is divided at its own width (a signed one sign-extended to
// the output width when that is wider) and the result brought to the output
// width. A zero divisor makes the output undefined.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/wide_arith.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

struct DivModRow;

class Node_DivMod : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  ~Node_DivMod() override = default;

  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;

protected:
  explicit Node_DivMod(const DivModRow& row) : row_(row) {}

private:
  enum Port { kDataa, kDatab, kDataout, kPortCount };

  const DivModRow& row_;
  Port_Base* ports_[kPortCount] = {};
  bool EvaluateWord();

  int widthA_ = 6, widthB_ = 6, widthOut_ = 6;
  int dividendWidth_ = 6;
  // Operands and output of at most 32 bits.
  bool wordPath_ = true;
  Arith::LongDivision division_;
  NUVO_UINTEGER result_; // at the output width, reused
};

class Node_UnsnDiv : public Node_DivMod {
public:
  Node_UnsnDiv();
};
class Node_SignDiv : public Node_DivMod {
public:
  Node_SignDiv();
};
class Node_UnsnMod : public Node_DivMod {
public:
  Node_UnsnMod();
};
class Node_SignMod : public Node_DivMod {
public:
  Node_SignMod();
};

} // namespace Sim
