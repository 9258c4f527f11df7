// The 2-to-1 multiplexers of one data width W: Node_MuxSimple with one select
// bit for the whole value, Node_MuxSmall (words) and Node_Mux2to1 (wide) with a
// select bit per data bit. The three differ in the row they are built from.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

struct Mux2Row;

class Node_Mux2Family : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  ~Node_Mux2Family() override = default;

  std::string TypeLabel() const override;
  bool IsIdle() const override { return true; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;

protected:
  explicit Node_Mux2Family(const Mux2Row& row) : row_(row) {}

private:
  // Port slots; Node_MuxSimple creates its select after the output, the
  // per-bit muxes before it, so the slots are filled through the row's table.
  enum Port { kDataa, kDatab, kSelect, kDataout, kPortCount };

  bool EvaluateWholeValue();
  bool EvaluatePerBit();

  const Mux2Row& row_;
  Port_Base* ports_[kPortCount] = {};
  int width_ = 1;
  NUVO_UINTEGER result_; // the per-bit result at W bits, reused so evaluating allocates nothing
};

class Node_MuxSimple : public Node_Mux2Family {
public:
  Node_MuxSimple();
};
class Node_MuxSmall : public Node_Mux2Family {
public:
  Node_MuxSmall();
};
class Node_Mux2to1 : public Node_Mux2Family {
public:
  Node_Mux2to1();
};

} // namespace Sim
