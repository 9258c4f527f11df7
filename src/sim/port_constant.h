// A port with a fixed value: the drivers of unconnected inputs on the (top) node.
// It answers both as an input and as a registered output, so its node files it
// in both lists; latching and resetting it do nothing.
#pragma once

#include "sim/port_out.h"

namespace Sim {

class Port_Constant : public Port_Out {
public:
  // The port's width is the constant's width.
  Port_Constant(const std::string& name, Node_Base* owner, const NUVO_UINTEGER& constant);

  bool IsInput() const override { return true; }
  bool IsOutput() const override { return true; }
  bool IsRegistered() const override { return true; }
  void SetDriver(Port_Base*) override {}
  bool SetValueInt(uint32_t) override { return false; }
  bool SetValue(const NUVO_UINTEGER&) override { return false; }
  bool SetValue64(const Value64&) override { return false; }
  bool Latch() override { return false; }
  void Reset() override {}

  // The constant carried to another width: undefined bits stay undefined
  // everywhere, a constant of ones stays all ones, zeros stay zeros. Wide
  // unconnected inputs read their default this way.
  NUVO_UINTEGER AtWidth(int width) const;
};

} // namespace Sim
