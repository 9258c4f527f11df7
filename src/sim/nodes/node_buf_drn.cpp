/*
 * Drives the output with the input when the input is zero, and otherwise with a Z-flagged zero of
 * the output width. CreatePorts builds that released value once, so Evaluate only chooses between
 * two values.
 */
#include "sim/nodes/node_buf_drn.h"

#include "sim/type_labels.h"

namespace Sim {

namespace {
const Frame::ParamRead kReads[] = {{"width", 0}};
const Frame::PortRow kPorts[] = {
    {"datain", 0, Unconnected::Undefined},
    {"dataout", 0, Frame::kOutput},
};

// Trace text shows a zero value as ZERO instead of its hex digits.
std::string ZeroOrHex(const NUVO_UINTEGER& value) { return value.is_zero() ? "ZERO" : Frame::HexText(value); }
} // namespace

std::string Node_BufDrn::TypeLabel() const { return Labels::Node_BufDrn; }

void Node_BufDrn::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[] = {1};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  const int widths[] = {Frame::ClampWidth(holders[0].GetInt(), *this)};
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
  Frame::MakeZero(released_, widths[0]);
  // Built once here; Evaluate hands this same object to the output each time it releases.
  released_.set_z();
}

bool Node_BufDrn::Evaluate() {
  const NUVO_UINTEGER& in = ports_[kDatain]->GetValue();
  if (in.is_zero())
    return ports_[kDataout]->SetValue(in);
  return ports_[kDataout]->SetValue(released_);
}

std::unique_ptr<std::string> Node_BufDrn::Describe() const {
  const std::string in = ZeroOrHex(ports_[kDatain]->GetValue());
  const std::string out = ZeroOrHex(ports_[kDataout]->GetValue());
  return Frame::FormatText("in %s  -->  %s", in.c_str(), out.c_str());
}

} // namespace Sim
