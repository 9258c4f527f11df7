// A D flip-flop of W bits with clock enable and asynchronous preset, clear and
// load, computed on wide values. Enable, preset, clear and load data act bit by
// bit: a preset bit sets its own bit, a clear bit clears its own bit, a load bit
// takes its own adata bit (priority preset > clear > load per bit), and bits
// with no control asserted clock normally.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_dffe_frame.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_DFFE : public Node_Concurrent {
public:
  Node_DFFE() = default;
  ~Node_DFFE() override = default;

  void SetManager(Manager* manager) override { manager_ = manager; }
  Manager* GetManager() const override { return manager_; }
  bool IsSequential() const override { return true; }
  bool IsIdle() const override { return !pending_; }
  bool HasCombinationalPath() const override { return true; }
  bool IsCombinationalFrom(Node_Base* driver) const override;
  bool OrderSensitive() const override { return Dffe::HasAsyncLogic(ports_); }
  bool ChangesAtOnceFrom(const Node_Base* driver) const override { return Dffe::ChangesStateFrom(ports_, driver); }
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;
  bool ClockHook() override;
  void ResetHook() override { state_ = 0u; }

  void NotifyPending();

private:
  // Applies the asynchronous controls bit by bit; false when none is asserted.
  bool ApplyAsyncControls();
  // The same within 64 bits, on two words.
  bool ApplyAsyncControls64();

  Port_Base* ports_[Dffe::kPortCount] = {};
  int width_ = 1;
  NUVO_UINTEGER state_;
  NUVO_UINTEGER sampledData_;
  NUVO_UINTEGER sampledEnable_;
  bool pending_ = false;
  Manager* manager_ = nullptr;
};

} // namespace Sim
