// A design input: the host writes a pending value, and evaluation drives it
// onto the output port "(perimeter io)".
#pragma once

#include "sim/node_concurrent.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_Perimeter_In : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  Node_Perimeter_In();

  std::string TypeLabel() const override;
  // One output "(perimeter io)" of the width the query answers (32 when it
  // answers nothing); pending becomes all undefined at that width.
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  // Drives pending onto the port; always answers true.
  bool Evaluate() override;
  // Idle exactly while the port already holds pending.
  bool IsIdle() const override;
  std::unique_ptr<std::string> Describe() const override;

  // pending := value at pending's own width (cut or zero-extended).
  virtual void SetInput(const NUVO_UINTEGER& value);
  // pending := high * 2^32 + low, cut to pending's width, all bits defined.
  virtual void SetInput64(uint32_t low, uint32_t high);

  const NUVO_UINTEGER& GetPending() const { return pending_; }
  Port_Base* GetPort() const { return port_; }

protected:
  NUVO_UINTEGER pending_;
  Port_Base* port_ = nullptr;
};

} // namespace Sim
