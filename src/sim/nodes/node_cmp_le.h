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
  void OnReadsMoved() override { UpdatePlans(); }

protected:
  Node_CmpLE(const char* label, bool isSigned) : signed_(isSigned), label_(label) {}

private:
  enum Port { kDataa, kDatab, kEquOk, kOut, kPortCount };

  void UpdatePlans();

  // What evaluation reads first, together.
  bool signed_;
  int widthA_ = 6, widthB_ = 6;
  // How the inputs are read, by port index.
  Frame::Read64Plan reads_[3];
  Port_Out_Con_Int* outWord_ = nullptr; // out again (see Frame::StoreWord)
  Port_Base* ports_[kPortCount] = {};
  const char* label_;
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
