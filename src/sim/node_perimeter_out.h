// A design output: captures the value of its input port "(perimeter io)" and,
// when the host reads it, reports runs of cycles in which it was undefined.
#pragma once

#include "sim/node_concurrent.h"
#include "support/nuvo_uinteger.h"

#include <cstdint>

namespace Sim {

class Node_Perimeter_Out : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  // Messages per output before it falls silent for good.
  static constexpr int MAX_UNDEFINED_MESSAGES = 100;

  Node_Perimeter_Out();

  std::string TypeLabel() const override;
  // One input "(perimeter io)" of the width the query answers (32 when it
  // answers nothing), reading undefined until linked.
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  // Captures the port's value; never reports a change.
  bool Evaluate() override;
  bool IsIdle() const override { return true; }
  // Kept for the cycle number of the reports; GetManager stays null.
  void SetManager(Manager* manager) override { manager_ = manager; }
  std::unique_ptr<std::string> Describe() const override;

  // The captured value (reports an undefined run first).
  NUVO_UINTEGER ReadValue();
  // The low 64 bits of the captured value; 0 when it is undefined.
  int64_t ReadInt64();

  Port_Base* GetPort() const { return port_; }

private:
  void ReportUndefined();
  int CurrentCycle() const;

  Port_Base* port_ = nullptr;
  NUVO_UINTEGER captured_;
  int messageCount_ = 0;
  int runStart_ = 0;
  int runEnd_ = 0;
  bool inRun_ = false;
  Manager* manager_ = nullptr;
};

} // namespace Sim
