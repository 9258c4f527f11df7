/*
 * Passes datain to dataout while the one-bit enable reads non-zero, and otherwise drives a fixed
 * 32-bit zero. The data width comes from the width parameter, which defaults to 1 and is clamped.
 */
#include "sim/nodes/node_buf_tri.h"

#include "sim/type_labels.h"

namespace Sim {

namespace {
const Frame::ParamRead kReads[] = {{"width", 0}};
const Frame::PortRow kPorts[] = {
    {"datain", 0, Unconnected::Undefined},
    {"enable", Frame::kOneBit, Unconnected::Undefined},
    {"dataout", 0, Frame::kOutput},
};
} // namespace

std::string Node_BufTri::TypeLabel() const { return Labels::Node_BufTri; }

void Node_BufTri::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[] = {1};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  const int widths[] = {Frame::ClampWidth(holders[0].GetInt(), *this)};
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
}

bool Node_BufTri::Evaluate() {
  // Only the enable's integer value is tested, so any non-zero reading enables the buffer.
  if (ports_[kEnable]->GetValueInt() == 0)
    return ports_[kDataout]->SetValue(zero_);
  return ports_[kDataout]->SetValue(ports_[kDatain]->GetValue());
}

std::unique_ptr<std::string> Node_BufTri::Describe() const {
  // A disabled buffer is traced as a fixed line, without reading datain.
  if (ports_[kEnable]->GetValueInt() == 0)
    return Frame::FormatText("%s  -->  %s", "Disable", "Z");
  const std::string in = Frame::HexText(ports_[kDatain]->GetValue());
  const std::string out = Frame::HexText(ports_[kDataout]->GetValue());
  return Frame::FormatText("%s  -->  %s", in.c_str(), out.c_str());
}

} // namespace Sim
