/*
 * Turns a number into a one-hot value. CreatePorts reads the input and output widths, declares the
 * ports and sizes result_ to the output width. Evaluate clears result_, sets bit n when the input
 * n is below the output width, and stores it.
 */
#include "sim/nodes/node_decoder.h"

#include "sim/type_labels.h"

namespace Sim {

namespace {
// Holder indices, also used as port width indices in kPorts.
enum Holder { kWidthIn, kWidthOut };
const Frame::ParamRead kReads[] = {
    {"width", kWidthIn}, {"width", kWidthOut}, {"width_i", kWidthIn}, {"width_o", kWidthOut}};
const Frame::PortRow kPorts[] = {
    {"datain", kWidthIn, Unconnected::Undefined},
    {"dataout", kWidthOut, Frame::kOutput},
};
} // namespace

std::string Node_Decoder::TypeLabel() const { return Labels::Node_Decoder; }

void Node_Decoder::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  // By default the input is 1 bit and the output 2 bits.
  NDB::ParamValue holders[] = {1, 2};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  const int widths[] = {Frame::ClampWidth(holders[kWidthIn].GetInt(), *this),
                        Frame::ClampWidth(holders[kWidthOut].GetInt(), *this)};
  widthOut_ = widths[kWidthOut];
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
  Frame::MakeZero(result_, widthOut_);
}

bool Node_Decoder::Evaluate() {
  const uint32_t n = ports_[kDatain]->GetValueInt();
  // Clears the value but keeps its width, so the same object is reused.
  result_ = 0u;
  // With widthOut_ 4, input 2 gives 0b0100, and input 4 or more gives 0.
  if (n < static_cast<uint32_t>(widthOut_))
    result_.set_bit(static_cast<int>(n), 1);
  return ports_[kDataout]->SetValue(result_);
}

std::unique_ptr<std::string> Node_Decoder::Describe() const {
  const std::string in = Frame::HexText(ports_[kDatain]->GetValue());
  const std::string out = Frame::HexText(ports_[kDataout]->GetValue());
  return Frame::FormatText("data %s  -->  %s", in.c_str(), out.c_str());
}

} // namespace Sim
