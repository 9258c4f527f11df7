#include "sim/nodes/node_abs.h"

#include "sim/nodes/node_frame.h"
#include "sim/nodes/wide_arith.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {
const Frame::ParamRead kReads[] = {{"lpm_width", 0}};
const Frame::PortRow kPorts[] = {
    {"data", 0, Unconnected::Undefined},
    {"result", 0, Frame::kOutput},
    {"overflow", Frame::kOneBit, Frame::kOutput},
};
} // namespace

std::string Node_Abs::TypeLabel() const { return Labels::Node_Abs; }

void Node_Abs::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[] = {1};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  width_ = Frame::ClampWidth(holders[0].GetInt(), *this);
  const int widths[] = {width_};
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
  Frame::MakeZero(result_, widths[0]);
}

// Decided on the value plane. The negation keeps the undefined bits of a wide
// input; up to 32 bits the added one is a 32-bit constant whose (empty)
// undefined plane the result takes. A one-bit 1 is the most negative number.
bool Node_Abs::Evaluate() {
  if (width_ < 32) {
    const uint32_t data = ports_[kData]->GetValueInt();
    const uint32_t sign = 1u << (width_ - 1);
    const bool negative = (data & sign) != 0, mostNegative = (data & (sign - 1)) == 0;
    const uint32_t overflow = negative && mostNegative ? 1u : 0u;
    const uint32_t result = negative && !mostNegative ? (0u - data) & Frame::LowMask(width_) : data;
    bool changed = ports_[kOverflow]->SetValueInt(overflow);
    changed |= ports_[kResult]->SetValueInt(result);
    return changed;
  }
  const NUVO_UINTEGER& data = ports_[kData]->GetValue();
  result_ = data;
  uint32_t overflow = 0;
  if (Arith::IsNegative(data)) {
    if (Arith::IsMostNegative(data)) {
      overflow = 1;
    } else {
      result_.negate();
      if (result_.fits_word())
        result_ = result_.to_uint();
    }
  }
  bool changed = ports_[kOverflow]->SetValueInt(overflow);
  changed |= ports_[kResult]->SetValue(result_);
  return changed;
}

} // namespace Sim
