// OR, AND and XOR reductions of one input to a single bit, each in a word form
// for inputs up to 32 bits (_Sm) and a wide form. The six classes differ only
// in the row of the table they are built from.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "sim/port_out.h"
#include "sim/word_gate.h"

#include <cstdint>

namespace Sim {

struct ReductionRow;

// The shared body; each reduction class below only names its row.
class Node_CombReduce : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  ~Node_CombReduce() override = default;

  std::string TypeLabel() const override;
  bool IsIdle() const override { return true; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;
  void OnInputConnected(Port_In*) override { UpdatePlans(); }
  void OnInputInverted(Port_In*) override { UpdatePlans(); }
  void OnReadsMoved() override { UpdatePlans(); }
  // A word form with a planned read touches its first line, the word it
  // reads and its output's word; its input port not at all.
  void AddHotAddresses(std::vector<uintptr_t>& addresses, bool called) const override;
  const WordGate* GetWordGate() const override { return &gate_; }

protected:
  explicit Node_CombReduce(const ReductionRow& row) : row_(row) {}

private:
  enum Port { kDatain, kDataout, kPortCount };

  uint32_t ReduceWord(uint32_t word) const;
  uint32_t ReduceWide(const NUVO_UINTEGER& value) const;
  uint32_t Reduce64(uint64_t word) const;
  void UpdatePlans();

  // A word form of up to WordGate::kMaxWidth bits with a planned read and a
  // plain narrow output: its whole evaluation, first in the node.
  WordGate gate_;
  // What a word form's evaluation reads otherwise: the driver's word and the
  // inversion the narrow input reads through (no look at the input port; null
  // when the driver keeps no word, then the port is asked), the output stored
  // into without a virtual call (null when not the plain narrow class), the
  // operation and the width's mask.
  const uint32_t* inWord_ = nullptr;
  NarrowCell* outCell_ = nullptr; // the output's cell, stored into without a look at the port
  uint32_t inInvert_ = 0;
  uint32_t mask_ = 0x3;
  const ReductionRow& row_;
  // How the 64-bit path reads the input (in port order), and the width.
  Frame::Read64Plan reads_[1];
  int width_ = 2;
  // The input is the plain narrow class (WordIn), the output too (WordOut).
  // Flags rather than typed pointers keep a 2-input gate with its ports
  // within four cache lines.
  bool inIsWord_ = false;
  bool outIsWord_ = false;
  Port_Base* ports_[kPortCount] = {};

  Port_In_Int* WordIn() const { return inIsWord_ ? static_cast<Port_In_Int*>(ports_[kDatain]) : nullptr; }
  Port_Out_Con_Int* WordOut() const { return outIsWord_ ? static_cast<Port_Out_Con_Int*>(ports_[kDataout]) : nullptr; }
};

class Node_CombOr_Sm : public Node_CombReduce {
public:
  Node_CombOr_Sm();
};
class Node_CombOr : public Node_CombReduce {
public:
  Node_CombOr();
};
class Node_CombAnd_Sm : public Node_CombReduce {
public:
  Node_CombAnd_Sm();
};
class Node_CombAnd : public Node_CombReduce {
public:
  Node_CombAnd();
};
class Node_CombXor_Sm : public Node_CombReduce {
public:
  Node_CombXor_Sm();
};
class Node_CombXor : public Node_CombReduce {
public:
  Node_CombXor();
};

} // namespace Sim
