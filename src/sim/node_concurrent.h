// The base of every concrete node class: the start-up sequence and the port
// factories that pick wide or narrow ports by width.
#pragma once

#include "sim/node_base.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_Concurrent : public Node_Base {
public:
  bool IsSequential() const override { return false; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override = 0;
  // Width 33 to 64 gives a Port_Out_Con64, other widths of 32 or more a
  // Port_Out_Con, narrower ones a Port_Out_Con_Int.
  std::unique_ptr<Port_Base> NewCombOutputPort(const std::string& name, int width) override;

  // Names the node, gives it its id, declares its ports and resets it.
  void Init(std::string_view name, const NDB::ParamQuery& parameterQuery, unsigned id);

  // Width 32 or more gives a Port_Out_Reg, else a Port_Out_Reg_Int.
  std::unique_ptr<Port_Base> NewRegisteredOutputPort(const std::string& name, int width);

protected:
  // The width a node without a width parameter of its own is given: the query
  // is asked with a null name and a preset of 32 (kept when it answers nothing).
  static int QueryWidth(const NDB::ParamQuery& parameterQuery);
  // Gives a value field a new width (assignment keeps a value's width), all 0
  // or all undefined.
  static void ResetValue(NUVO_UINTEGER& value, int width, bool undefined);
};

} // namespace Sim
