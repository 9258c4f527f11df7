// Unsigned and signed add/subtract units: a one-bit flag chooses a + b (1) or
// a - b (0), at the output width.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_AddSub : public Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  ~Node_AddSub() override = default;

  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;
  void OnInputConnected(Port_In*) override { UpdatePlans(); }
  void OnInputInverted(Port_In*) override { UpdatePlans(); }
  void OnReadsMoved() override { UpdatePlans(); }

protected:
  Node_AddSub(const char* label, bool isSigned) : signed_(isSigned), label_(label) {}

private:
  enum Port { kDataa, kDatab, kFlag, kDataout, kPortCount };

  void UpdatePlans();
  bool Evaluate64(bool add);

  // What evaluation reads first, together.
  bool signed_;
  // Every port under 32 bits: no undefined bits to carry, one 64-bit sum.
  bool wordPath_ = false;
  // Otherwise every port within 64 bits: the value and its undefined plane on
  // two words.
  bool path64_ = false;
  int widthA_ = 32, widthB_ = 32, widthOut_ = 32;
  // How the inputs are read, by port index.
  Frame::Read64Plan reads_[3];
  Port_Out_Con64* out64_ = nullptr; // dataout again (see Frame::Store64)
  Port_Base* ports_[kPortCount] = {};
  const char* label_;
  NUVO_UINTEGER result_; // at the output width, reused
};

class Node_UnsnAddSub : public Node_AddSub {
public:
  Node_UnsnAddSub();
};
class Node_SignAddSub : public Node_AddSub {
public:
  Node_SignAddSub();
};

} // namespace Sim
