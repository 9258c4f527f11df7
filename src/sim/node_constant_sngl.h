// The one process-wide (top) node: constant ports "(zero)", "(one)" and
// "(unused)" that drive unconnected inputs, and the name lookup through which
// design inputs and outputs (separate perimeter nodes) are found. Every manager
// re-initialises it and it outlives them all.
#pragma once

#include "sim/node_perimeter_in.h"

namespace Sim {

class Port_Constant;

class Node_Constant_Sngl : public Node_Perimeter_In {
public:
  Node_Constant_Sngl();

  // Own ports first; any other name is resolved as the "(perimeter io)" port of
  // the manager's node of that name.
  Port_Base* FindPort(const std::string& name) override;
  void SetManager(Manager* manager) override { manager_ = manager; }
  Manager* GetManager() const override { return manager_; }
  bool Evaluate() override { return false; }
  bool IsIdle() const override { return true; }
  bool IsDeletable() const override { return false; }
  void SetInput(const NUVO_UINTEGER&) override {}

  // A manager that goes away calls this so the node never follows a stale
  // pointer; a newer manager stays registered.
  void ReleaseManager(const Manager* manager);

  Port_Constant* ZeroPort() const { return zeroPort_; }
  Port_Constant* OnePort() const { return onePort_; }
  Port_Constant* UnusedPort() const { return unusedPort_; }

private:
  Manager* manager_ = nullptr;
  Port_Constant* zeroPort_ = nullptr;
  Port_Constant* onePort_ = nullptr;
  Port_Constant* unusedPort_ = nullptr;
};

// The (top) node, made on first use and kept until the process ends.
Node_Constant_Sngl* TopNode();

} // namespace Sim
