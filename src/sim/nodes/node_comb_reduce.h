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
  // row: the class's row in the table of reductions (node_comb_reduce.cpp).
  explicit Node_CombReduce(uint8_t row) : row_(row) {}

private:
  enum Port { kDatain, kDataout, kPortCount };

  const ReductionRow& Row() const;
  uint32_t ReduceWord(uint32_t word) const;
  uint32_t ReduceWide(const NUVO_UINTEGER& value) const;
  uint32_t Reduce64(uint64_t word) const;
  void UpdatePlans();
  // The ports, as CreatePorts filed them: the input first among the inputs,
  // the output first among the rest (the node has no registered ports); null
  // while not filed.
  Port_Base* Datain() const { return Inputs().empty() ? nullptr : Inputs()[0]; }
  Port_Base* Dataout() const {
    const size_t at = Inputs().size() + RegisteredOutputs().size();
    return PortEntries().size() > at ? PortEntries()[at] : nullptr;
  }
  // The driver's word a word form reads when it reads one straight (through
  // the input's inversion, cut to the mask), or null.
  const uint32_t* InWord() const { return InWord(WordIn()); }
  const uint32_t* InWord(const Port_In_Int* wordIn) const;

  // A word form of up to WordGate::kMaxWidth bits with a planned read and a
  // plain narrow output: its whole evaluation, first in the node. Otherwise
  // still the width's mask and the output's cell, stored into without a look
  // at the port (null when the output is not the plain narrow class).
  WordGate gate_;
  // How the 64-bit path reads the input (wide forms).
  Frame::Read64Plan reads_[1];
  int width_ = 2;
  uint8_t row_;
  // The input is the plain narrow class (WordIn), the output too. A gate of
  // a large design is the node and its two ports in three cache lines: the
  // node keeps no field more, its ports are found in the node's port table.
  bool inIsWord_ = false;
  bool outIsWord_ = false;

  Port_In_Int* WordIn() const { return inIsWord_ ? static_cast<Port_In_Int*>(Datain()) : nullptr; }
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
