/*
 * Evaluates the latch by priority: clear wins over preset. With neither set, a closed latch writes
 * nothing, so the output port keeps the last value it was given.
 */
#include "sim/nodes/node_latch.h"

#include "sim/type_labels.h"

namespace Sim {

namespace {
// Every input reads undefined when unconnected, and every port is one bit wide, so no widths array
// is needed.
const Frame::PortRow kPorts[] = {
    {"datain", Frame::kOneBit, Unconnected::Undefined}, {"latch_enable", Frame::kOneBit, Unconnected::Undefined},
    {"aclr", Frame::kOneBit, Unconnected::Undefined},   {"apre", Frame::kOneBit, Unconnected::Undefined},
    {"dataout", Frame::kOneBit, Frame::kOutput},
};
}

std::string Node_Latch::TypeLabel() const { return Labels::Node_Latch; }

void Node_Latch::CreatePorts(const NDB::ParamQuery&) { Frame::DeclarePorts(*this, kPorts, nullptr, ports_); }

bool Node_Latch::Evaluate() {
  if (ports_[kAclr]->GetValueInt() != 0)
    return ports_[kDataout]->SetValueInt(0);
  if (ports_[kApre]->GetValueInt() != 0)
    return ports_[kDataout]->SetValueInt(1);
  // Returning false reports no output change. An open latch passes datain's whole value on, not
  // just its integer reading.
  if (ports_[kEnable]->GetValueInt() == 0)
    return false;
  return ports_[kDataout]->SetValue(ports_[kDatain]->GetValue());
}

std::unique_ptr<std::string> Node_Latch::Describe() const {
  const std::string in = Frame::HexText(ports_[kDatain]->GetValue());
  const std::string out = Frame::HexText(ports_[kDataout]->GetValue());
  return Frame::FormatText("in %s   --%s-->   out %s", in.c_str(), ports_[kEnable]->GetValueInt() != 0 ? "ENA" : "dis",
                           out.c_str());
}

} // namespace Sim
