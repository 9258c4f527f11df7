/*
 * Builds a node's output ports and its starting state. Port classes are chosen by width. Init
 * fixes the order: name and id first, then the ports the subclass declares, then Reset, which can
 * therefore rely on the ports existing.
 */
#include "sim/node_concurrent.h"

#include "sim/port_out.h"

namespace Sim {

std::unique_ptr<Port_Base> Node_Concurrent::NewCombOutputPort(const std::string& name, int width) {
  // The 33-to-64 test must come first, since the wider test below also takes those widths: 48
  // gives a Port_Out_Con64, while 32 or 100 gives a Port_Out_Con.
  if (width > 32 && width <= 64)
    return MakePort<Port_Out_Con64>(name, this, width);
  if (width >= 32)
    return MakePort<Port_Out_Con>(name, this, width);
  return MakePort<Port_Out_Con_Int>(name, this, width);
}

std::unique_ptr<Port_Base> Node_Concurrent::NewRegisteredOutputPort(const std::string& name, int width) {
  if (width >= 32)
    return MakePort<Port_Out_Reg>(name, this, width);
  return MakePort<Port_Out_Reg_Int>(name, this, width);
}

void Node_Concurrent::Init(std::string_view name, const NDB::ParamQuery& parameterQuery, unsigned id) {
  SetNameAndId(name, id);
  CreatePorts(parameterQuery);
  Reset();
}

int Node_Concurrent::QueryWidth(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue answer(32);
  parameterQuery(nullptr, &answer);
  const int width = answer.GetInt();
  // A zero or negative answer still gives a one-bit node.
  return width < 1 ? 1 : width;
}

void Node_Concurrent::ResetValue(NUVO_UINTEGER& value, int width, bool undefined) {
  // Resizing comes before clearing because the assignment below keeps whatever width the value
  // already has.
  value.resize(static_cast<unsigned>(width < 1 ? 1 : width));
  value = 0u;
  if (undefined)
    value.set_all_x();
}

} // namespace Sim
