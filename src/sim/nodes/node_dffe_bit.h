// A one-bit D flip-flop with clock enable and asynchronous preset, clear and
// load, computed on machine words. The design's one implicit clock reaches it
// through ClockHook; between edges Evaluate samples datain and ena for the next
// edge and applies the asynchronous inputs at once.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_dffe_frame.h"

#include <cstdint>

namespace Sim {

class Node_DFFE_Bit : public Node_Concurrent {
public:
  Node_DFFE_Bit() = default;
  ~Node_DFFE_Bit() override = default;

  void SetManager(Manager* manager) override { manager_ = manager; }
  Manager* GetManager() const override { return manager_; }
  bool IsSequential() const override { return true; }
  // Idle while the next edge cannot change the state.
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
  void ResetHook() override { state_ = 0; }

  // Tells the manager the pending flag (not virtual).
  void NotifyPending();

private:
  Port_Base* ports_[Dffe::kPortCount] = {};
  uint32_t state_ = 0;
  uint32_t sampledData_ = 0;
  uint32_t sampledEnable_ = 0;
  bool pending_ = false;
  Manager* manager_ = nullptr;
};

} // namespace Sim
