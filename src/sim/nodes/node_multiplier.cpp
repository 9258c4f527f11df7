#include "sim/nodes/node_multiplier.h"

#include "sim/nodes/node_frame.h"
#include "sim/nodes/operand_widths.h"
#include "sim/nodes/wide_arith.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {
const Frame::PortRow kPorts[] = {
    {"dataa", Frame::kWidthA, Unconnected::Undefined},
    {"datab", Frame::kWidthB, Unconnected::Undefined},
    {"dataout", Frame::kWidthO, Frame::kOutput},
};
} // namespace

Node_UnsnMul::Node_UnsnMul() : Node_Multiplier(Labels::Node_UnsnMul, false) {}
Node_SignMul::Node_SignMul() : Node_Multiplier(Labels::Node_SignMul, true) {}

std::string Node_Multiplier::TypeLabel() const { return label_; }

void Node_Multiplier::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  const std::array<int, 3> widths = Frame::ReadOperandWidths(parameterQuery, 1, *this);
  widthA_ = widths[Frame::kWidthA];
  widthB_ = widths[Frame::kWidthB];
  widthOut_ = widths[Frame::kWidthO];
  productWidth_ = widthA_ + widthB_;
  wordPath_ = widthA_ < 32 && widthB_ < 32 && widthOut_ <= 32;
  Frame::DeclarePorts(*this, kPorts, widths.data(), ports_);
  Frame::MakeZero(product_, widths[Frame::kWidthO]);
}

// The product's low wo bits are the exact product modulo 2^wo, which is both
// the unsigned cut and the signed sign extension or truncation. An undefined
// operand bit makes every bit the product covers undefined; bits above it are 0.
bool Node_Multiplier::Evaluate() {
  if (wordPath_) {
    // Operands under 32 bits: the exact product fits 64 bits.
    const int64_t a = Arith::WordOperand(ports_[kDataa]->GetValueInt(), widthA_, signed_);
    const int64_t b = Arith::WordOperand(ports_[kDatab]->GetValueInt(), widthB_, signed_);
    const uint32_t product = static_cast<uint32_t>(static_cast<uint64_t>(a * b));
    return ports_[kDataout]->SetValueInt(product & Frame::LowMask(widthOut_));
  }
  const NUVO_UINTEGER& a = ports_[kDataa]->GetValue();
  const NUVO_UINTEGER& b = ports_[kDatab]->GetValue();
  if (a.has_x() || b.has_x()) {
    product_ = 0u;
    Arith::MarkUndefined(product_, productWidth_);
  } else {
    Arith::MultiplyInto(product_, a, b, signed_);
  }
  return ports_[kDataout]->SetValue(product_);
}

std::unique_ptr<std::string> Node_Multiplier::Describe() const {
  return Frame::FormatText("%d * %d  -->  %d", Frame::TraceNumber(ports_[kDataa]), Frame::TraceNumber(ports_[kDatab]),
                           Frame::TraceNumber(ports_[kDataout]));
}

} // namespace Sim
