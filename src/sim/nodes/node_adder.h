// Adders with a carry input and a carry output: an unsigned one on machine words
// for outputs under 32 bits (_Sm) and unsigned and signed ones on wide values.
// The three differ only in the row of the table they are built from.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

struct AdderRow;

class Node_Adder : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  ~Node_Adder() override = default;

  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;
  void OnInputConnected(Port_In*) override { UpdatePlans(); }
  void OnInputInverted(Port_In*) override { UpdatePlans(); }
  void OnReadsMoved() override { UpdatePlans(); }

protected:
  explicit Node_Adder(const AdderRow& row) : row_(row) {}

private:
  enum Port { kDataa, kDatab, kCin, kDataout, kCout, kPortCount };

  bool EvaluateWord();
  bool EvaluateWide();
  bool Evaluate64();

  void UpdatePlans();

  // What evaluation reads first, together.
  const AdderRow& row_;
  int widthA_ = 1, widthB_ = 1, widthOut_ = 1;
  // The sum fits 64-bit arithmetic on the inputs' low words.
  bool wordPath_ = true;
  // Otherwise every port within 64 bits: the sum in 128-bit arithmetic.
  bool path64_ = false;
  // How the inputs are read, by port index.
  Frame::Read64Plan reads_[3];
  // dataout and cout again when they are the plain classes (see Frame::Store64).
  Port_Out_Con64* out64_ = nullptr;
  Port_Out_Con_Int* coutWord_ = nullptr;
  // dataout again for the word path's store without the call: a narrow
  // port, or a plain port of 32 bits.
  Port_Out_Con_Int* dataWord_ = nullptr;
  Port_Out_Con* dataOneWord_ = nullptr;
  Port_Base* ports_[kPortCount] = {};
  NUVO_UINTEGER sum_; // wo + 1 bits, reused so evaluating allocates nothing
};

class Node_UnsnAdd_Sm : public Node_Adder {
public:
  Node_UnsnAdd_Sm();
};
class Node_UnsnAdd : public Node_Adder {
public:
  Node_UnsnAdd();
};
class Node_SignAdd : public Node_Adder {
public:
  Node_SignAdd();
};

} // namespace Sim
