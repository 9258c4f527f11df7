/*
 * Selects dataa or datab by a one-bit select and drives the choice onto dataout at the output
 * width. CreatePorts reads three widths, decides for each data port whether the 64-bit path
 * applies and prepares read plans, which UpdatePlans refreshes for dataa, datab and select.
 * Evaluate then either takes the 64-bit path for the chosen port or copies its full value into the
 * reused result.
 */
#include "sim/nodes/node_bus_mux2.h"

#include "sim/type_labels.h"

namespace Sim {

namespace {
enum Holder { kWidthA, kWidthB, kWidthOut, kHolderCount };
// The generic width parameter is read into all three holders before width_a, width_b and width_o;
// each holder starts at 6.
const Frame::ParamRead kReads[] = {{"width", kWidthA},   {"width", kWidthB},   {"width", kWidthOut},
                                   {"width_a", kWidthA}, {"width_b", kWidthB}, {"width_o", kWidthOut}};
const Frame::PortRow kPorts[] = {
    {"dataa", kWidthA, Unconnected::Undefined},
    {"datab", kWidthB, Unconnected::Undefined},
    {"select", Frame::kOneBit, Unconnected::Undefined},
    {"dataout", kWidthOut, Frame::kOutput},
};
} // namespace

std::string Node_BusMux2::TypeLabel() const { return Labels::Node_BusMux2; }

void Node_BusMux2::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[kHolderCount] = {6, 6, 6};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  int widths[kHolderCount];
  for (int i = 0; i < kHolderCount; ++i)
    widths[i] = Frame::ClampWidth(holders[i].GetInt(), *this);
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
  out64_ = Port_Out_Con64::Exactly(ports_[kDataout]);
  widthOut_ = widths[kWidthOut];
  for (int k : {kDataa, kDatab})
    path64_[k] = widthOut_ <= 64 && ports_[k] != nullptr && ports_[k]->GetWidth() <= 64;
  Frame::MakeZero(result_, widthOut_);
  UpdatePlans();
}

void Node_BusMux2::UpdatePlans() {
  for (int k = 0; k < 3; ++k)
    reads_[k].Refresh(ports_[k]);
}

bool Node_BusMux2::Evaluate() {
  // Select 0 picks dataa; any other word picks datab.
  const int pick = reads_[kSelect].ReadWord(ports_[kSelect]) == 0 ? kDataa : kDatab;
  Port_Base* chosen = ports_[pick];
  // Within 64 bits on two words, as below.
  if (path64_[pick])
    return Frame::Store64(out64_, ports_[kDataout], SyncX64(AtWidth64(reads_[pick].Read(chosen), widthOut_)));
  result_ = chosen->GetValue();
  // Cutting may drop every undefined bit; the flag must then say so.
  Frame::SyncUndefinedFlag(result_);
  return ports_[kDataout]->SetValue(result_);
}

std::unique_ptr<std::string> Node_BusMux2::Describe() const {
  const std::string a = Frame::HexText(ports_[kDataa]->GetValue());
  const std::string b = Frame::HexText(ports_[kDatab]->GetValue());
  const std::string out = Frame::HexText(ports_[kDataout]->GetValue());
  return Frame::FormatText("(%s, %s)  sel %d  -->  %s", a.c_str(), b.c_str(),
                           static_cast<int>(ports_[kSelect]->GetValueInt()), out.c_str());
}

} // namespace Sim
