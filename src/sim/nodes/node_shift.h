// Shifters and rotators by an amount that arrives on an input: Node_SHL and
// Node_SHR shift in a working width W, the larger of the input and output
// widths; Node_ROL and Node_ROR rotate within the input width and then bring
// the result to the output width. Value and undefined planes move together.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "support/nuvo_uinteger.h"

#include <cstdint>

namespace Sim {

struct ShiftRow;

class Node_Shift : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  ~Node_Shift() override = default;

  std::string TypeLabel() const override;
  bool IsIdle() const override { return true; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;
  void OnInputConnected(Port_In*) override { UpdatePlans(); }
  void OnInputInverted(Port_In*) override { UpdatePlans(); }
  void OnReadsMoved() override { UpdatePlans(); }

protected:
  explicit Node_Shift(const ShiftRow& row) : row_(row) {}

private:
  enum Port { kDatain, kAmount, kFill, kDataout, kPortCount };

  // Evaluate on two words with their undefined bits, for a working value and
  // an output of at most 64 bits; the same steps as the general code.
  bool Evaluate64();
  void ShiftLeft(uint32_t n);
  void ShiftRight(uint32_t n);
  void Rotate(uint32_t n);
  // Copies bit `from` of work_ (both planes) into bits [from + 1, to).
  void ExtendSign(int from, int to);

  void UpdatePlans();

  // What evaluation reads first, together.
  const ShiftRow& row_;
  int widthIn_ = 6;
  // work_'s width and the output's.
  int widthWork_ = 6, widthOut_ = 6;
  // The left shifter's sign-extend mode, or the right shifter's arithmetic mode.
  bool signedMode_ = false;
  bool fits64_ = false; // Evaluate64 serves
  // How the inputs are read, by port index.
  Frame::Read64Plan reads_[3];
  Port_Out_Con64* out64_ = nullptr; // dataout again (see Frame::Store64)
  Port_Base* ports_[kPortCount] = {};
  // Both sized once: the working value (W bits, or the input width for the
  // rotators) and the result at the output width. A result carrying bits above
  // the output width would report a change at every evaluation.
  NUVO_UINTEGER work_;
  NUVO_UINTEGER spare_; // the rotators' second half
  NUVO_UINTEGER result_;
};

class Node_SHL : public Node_Shift {
public:
  Node_SHL();
};
class Node_SHR : public Node_Shift {
public:
  Node_SHR();
};
class Node_ROL : public Node_Shift {
public:
  Node_ROL();
};
class Node_ROR : public Node_Shift {
public:
  Node_ROR();
};

} // namespace Sim
