// The library's compare cell: six relations of two operands, unsigned or signed
// (only the exact text "SIGNED" selects signed), with an asynchronous clear;
// plain, or with a result pipeline that moves one stage per enabled clock edge.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "sim/nodes/pipeline_ring.h"

#include <cstdint>

namespace Sim {

namespace LpmCompare {
// Port indexes, in creation order.
enum Port { kDataa, kDatab, kAclr, kClken, kAlb, kAeb, kAgb, kAleb, kAneb, kAgeb, kPortCount };

// What both classes take from their parameters.
struct Operands {
  int width = 1;
  bool isSigned = false;

  // Runs the reads into the holders (width, depth, representation), keeps what
  // they say and declares the ports.
  void ReadAndDeclare(Node_Base& node, const NDB::ParamQuery& query, const Frame::ParamRead* reads, size_t readCount,
                      NDB::ParamValue (&holders)[3], Port_Base* (&ports)[kPortCount]);
};
} // namespace LpmCompare

class Node_LpmCompare : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  Node_LpmCompare() = default;
  ~Node_LpmCompare() override = default;

  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;

private:
  Port_Base* ports_[LpmCompare::kPortCount] = {};
  LpmCompare::Operands operands_;
};

class Node_LpmComparePiped : public Node_Concurrent {
public:
  Node_LpmComparePiped() = default;
  ~Node_LpmComparePiped() override = default;

  // Its outputs change only at a clock edge, or at once through the clear.
  bool IsSequential() const override { return true; }
  bool HasCombinationalPath() const override { return true; }
  bool IsCombinationalFrom(Node_Base* driver) const override;
  // The clear empties the pipeline at once.
  bool OrderSensitive() const override { return Frame::IsDrivenByLogic(ports_[LpmCompare::kAclr]); }
  bool ChangesAtOnceFrom(const Node_Base* driver) const override {
    return Frame::IsDrivenBy(ports_[LpmCompare::kAclr], driver);
  }
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  bool ClockHook() override;
  std::unique_ptr<std::string> Describe() const override;

private:
  Port_Base* ports_[LpmCompare::kPortCount] = {};
  LpmCompare::Operands operands_;
  // One byte of relations per stage; empty for an invalid depth (inert node).
  PipelineRing<uint8_t> stages_;
  // What the last evaluation saw, for the next clock edge.
  uint8_t sampled_ = 0;
  bool sampledEnable_ = false;
  bool sampledClear_ = false;
};

} // namespace Sim
