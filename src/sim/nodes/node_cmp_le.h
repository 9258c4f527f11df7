// Unsigned and signed comparators answering a <= b, or a < b while equ_ok
// reads 0.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"

namespace Sim {

class Node_CmpLE : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  ~Node_CmpLE() override = default;

  std::string TypeLabel() const override;
  bool IsIdle() const override { return true; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;
  void OnInputConnected(Port_In*) override { UpdatePlans(); }
  void OnInputInverted(Port_In*) override { UpdatePlans(); }

protected:
  Node_CmpLE(const char* label, bool isSigned) : label_(label), signed_(isSigned) {}

private:
  enum Port { kDataa, kDatab, kEquOk, kOut, kPortCount };

  const char* label_;
  bool signed_;
  Port_Base* ports_[kPortCount] = {};
  // How the inputs are read, by port index.
  Frame::Read64Plan reads_[3];
  void UpdatePlans();
  int widthA_ = 6, widthB_ = 6;
};

class Node_UnsnCmpLE : public Node_CmpLE {
public:
  Node_UnsnCmpLE();
};
class Node_SignCmpLE : public Node_CmpLE {
public:
  Node_SignCmpLE();
};

} // namespace Sim
