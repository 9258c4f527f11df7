#include "sim/nodes/node_add_sub.h"

#include "sim/nodes/node_frame.h"
#include "sim/nodes/operand_widths.h"
#include "sim/nodes/wide_arith.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {
const Frame::PortRow kPorts[] = {
    {"dataa", Frame::kWidthA, Unconnected::Undefined},
    {"datab", Frame::kWidthB, Unconnected::Undefined},
    {"flag", Frame::kOneBit, Unconnected::Undefined},
    {"dataout", Frame::kWidthO, Frame::kOutput},
};
} // namespace

Node_UnsnAddSub::Node_UnsnAddSub() : Node_AddSub(Labels::Node_UnsnAddSub, false) {}
Node_SignAddSub::Node_SignAddSub() : Node_AddSub(Labels::Node_SignAddSub, true) {}

std::string Node_AddSub::TypeLabel() const { return label_; }

void Node_AddSub::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  const std::array<int, 3> widths = Frame::ReadOperandWidths(parameterQuery, 32, *this);
  widthA_ = widths[Frame::kWidthA];
  widthB_ = widths[Frame::kWidthB];
  widthOut_ = widths[Frame::kWidthO];
  wordPath_ = widthA_ < 32 && widthB_ < 32 && widthOut_ < 32;
  path64_ = widthA_ <= 64 && widthB_ <= 64 && widthOut_ <= 64;
  Frame::DeclarePorts(*this, kPorts, widths.data(), ports_);
  out64_ = Port_Out_Con64::Exactly(ports_[kDataout]);
  Frame::MakeZero(result_, widthOut_);
  UpdatePlans();
}

void Node_AddSub::UpdatePlans() {
  for (int k = 0; k < 3; ++k)
    reads_[k].Refresh(ports_[k]);
}

// dataa is first brought to wo bits (sign-extended in the signed unit), so the
// low wo bits of the exact result are all that is kept. The undefined plane
// (and whole-value state) comes from one operand, as the value operators give
// it: a difference keeps dataa's; an unsigned sum the wider operand's (datab's
// at equal widths); a signed sum datab's. An unconnected flag reads 0: subtract.
bool Node_AddSub::Evaluate() {
  const bool add = (reads_[kFlag].ReadWord(ports_[kFlag]) & 1u) != 0;
  if (wordPath_) {
    const int64_t a = Arith::WordOperand(reads_[kDataa].ReadWord(ports_[kDataa]), widthA_, signed_);
    const int64_t b = Arith::WordOperand(reads_[kDatab].ReadWord(ports_[kDatab]), widthB_, signed_);
    const uint32_t result = static_cast<uint32_t>(add ? a + b : a - b);
    return ports_[kDataout]->SetValueInt(result & Frame::LowMask(widthOut_));
  }
  if (path64_)
    return Evaluate64(add);
  const NUVO_UINTEGER& a = ports_[kDataa]->GetValue();
  const NUVO_UINTEGER& b = ports_[kDatab]->GetValue();
  const bool planesFromB = add && (signed_ || b.width() >= widthOut_);
  result_ = planesFromB ? b : a;
  Arith::SumInto(result_, a, signed_, b, signed_, 0, !add);
  Frame::SyncUndefinedFlag(result_);
  return ports_[kDataout]->SetValue(result_);
}

// The wide path on two words: the sum or difference of the extended operands
// cut to wo bits, with the planes of the operand the wide path copies.
bool Node_AddSub::Evaluate64(bool add) {
  const Value64 a = reads_[0].Read(ports_[kDataa]);
  const Value64 b = reads_[1].Read(ports_[kDatab]);
  const auto extend = [this](uint64_t word, int width) {
    return signed_ ? static_cast<uint64_t>(Signed64(word, width)) : word;
  };
  const uint64_t ea = extend(a.value, widthA_), eb = extend(b.value, widthB_);
  Value64 result = AtWidth64(add && (signed_ || widthB_ >= widthOut_) ? b : a, widthOut_);
  result.value = (add ? ea + eb : ea - eb) & Mask64(widthOut_);
  return Frame::Store64(out64_, ports_[kDataout], SyncX64(result));
}

std::unique_ptr<std::string> Node_AddSub::Describe() const {
  const char* op = ports_[kFlag]->GetValueInt() != 0 ? "+" : "-";
  return Frame::FormatText("%d %s %d  -->  %d", Frame::TraceNumber(ports_[kDataa]), op,
                           Frame::TraceNumber(ports_[kDatab]), Frame::TraceNumber(ports_[kDataout]));
}

} // namespace Sim
