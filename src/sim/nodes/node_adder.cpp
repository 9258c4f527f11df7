#include "sim/nodes/node_adder.h"

#include "sim/nodes/node_frame.h"
#include "sim/nodes/operand_widths.h"
#include "sim/nodes/wide_arith.h"
#include "sim/type_labels.h"
#include "support/message_queue.h"

namespace Sim {

struct AdderRow {
  const char* label;
  bool wide;
  bool isSigned;
};

namespace {

const AdderRow kUnsnSm = {Labels::Node_UnsnAdd_Sm, false, false};
const AdderRow kUnsn = {Labels::Node_UnsnAdd, true, false};
const AdderRow kSign = {Labels::Node_SignAdd, true, true};

const Frame::PortRow kPorts[] = {
    {"dataa", Frame::kWidthA, Unconnected::Undefined}, {"datab", Frame::kWidthB, Unconnected::Undefined},
    {"cin", Frame::kOneBit, Unconnected::Undefined},   {"dataout", Frame::kWidthO, Frame::kOutput},
    {"cout", Frame::kOneBit, Frame::kOutput},
};

} // namespace

Node_UnsnAdd_Sm::Node_UnsnAdd_Sm() : Node_Adder(kUnsnSm) {}
Node_UnsnAdd::Node_UnsnAdd() : Node_Adder(kUnsn) {}
Node_SignAdd::Node_SignAdd() : Node_Adder(kSign) {}

std::string Node_Adder::TypeLabel() const { return row_.label; }

void Node_Adder::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  const std::array<int, 3> widths = Frame::ReadOperandWidths(parameterQuery, 1, *this);
  widthA_ = widths[Frame::kWidthA];
  widthB_ = widths[Frame::kWidthB];
  widthOut_ = widths[Frame::kWidthO];
  // Bits above wo + 1 of the inputs never reach the sum or the carry.
  wordPath_ = !row_.wide || widthOut_ < 32 || (widthOut_ == 32 && widthA_ <= 32 && widthB_ <= 32);
  path64_ = widthA_ <= 64 && widthB_ <= 64 && widthOut_ <= 64;
  if (!row_.wide && widthOut_ > 31)
    QueueMessage(MessageLevel::InternalError, "Small UnsnAdd configured with bitwidth beyond limits");
  Frame::DeclarePorts(*this, kPorts, widths.data(), ports_);
  out64_ = Port_Out_Con64::Exactly(ports_[kDataout]);
  coutWord_ = Port_Out_Con_Int::Exactly(ports_[kCout]);
  dataWord_ = Port_Out_Con_Int::Exactly(ports_[kDataout]);
  dataOneWord_ = Port_Out_Con::ExactlyWord(ports_[kDataout]);
  Frame::MakeZero(sum_, widthOut_ + 1);
  UpdatePlans();
}

// The word path reads words only, so its plans read the drivers' words even
// where the drivers keep more.
void Node_Adder::UpdatePlans() {
  for (int k = 0; k < 3; ++k) {
    if (wordPath_)
      reads_[k].RefreshWord(ports_[k]);
    else
      reads_[k].Refresh(ports_[k]);
  }
}

bool Node_Adder::Evaluate() {
  if (wordPath_)
    return EvaluateWord();
  return path64_ ? Evaluate64() : EvaluateWide();
}

// Three word reads, one addition, two word writes. The sum is kept in 64 bits so
// that the carry is the true one out of wo bits even when a word adder was
// configured beyond its limit with wo = 32.
bool Node_Adder::EvaluateWord() {
  const int64_t a = Arith::WordOperand(reads_[kDataa].ReadWord(ports_[kDataa]), widthA_, row_.isSigned);
  const int64_t b = Arith::WordOperand(reads_[kDatab].ReadWord(ports_[kDatab]), widthB_, row_.isSigned);
  const uint64_t sum = static_cast<uint64_t>(a) + static_cast<uint64_t>(b) + reads_[kCin].ReadWord(ports_[kCin]);
  const uint32_t carry = widthOut_ < 64 ? static_cast<uint32_t>(sum >> widthOut_) & 1u : 0u;
  bool changed = Frame::StoreWord(coutWord_, ports_[kCout], carry);
  const uint32_t word = static_cast<uint32_t>(sum) & Frame::LowMask(widthOut_);
  if (dataOneWord_ != nullptr) {
    const Value64 value{word, 0, 0};
    return (widthOut_ == 32 ? dataOneWord_->StoreWord32(value) : dataOneWord_->StoreWord64(value)) || changed;
  }
  return Frame::StoreWord(dataWord_, ports_[kDataout], word) || changed;
}

// The sum at wo + 1 bits, started defined: adders never produce undefined bits.
// Bit wo is the carry; the output port keeps the low wo bits.
bool Node_Adder::EvaluateWide() {
  sum_ = 0u;
  Arith::SumInto(sum_, ports_[kDataa]->GetValue(), row_.isSigned, ports_[kDatab]->GetValue(), row_.isSigned,
                 reads_[kCin].ReadWord(ports_[kCin]), false);
  const uint32_t carry = (sum_.word(widthOut_ / 32) >> (widthOut_ % 32)) & 1u;
  // Cleared so that the carry bit, above the port's width, never reads as a change.
  if (carry != 0)
    sum_.set_bit(widthOut_, 0);
  bool changed = ports_[kCout]->SetValueInt(carry);
  changed |= ports_[kDataout]->SetValue(sum_);
  return changed;
}

// EvaluateWide within 64 bits: the operands extended to 128 bits, so that bit
// wo of the sum is the carry even at wo = 64.
bool Node_Adder::Evaluate64() {
  using Wide = unsigned __int128;
  const auto extend = [this](uint64_t word, int width) {
    return row_.isSigned ? static_cast<Wide>(static_cast<__int128>(Signed64(word, width))) : Wide{word};
  };
  const Wide sum = extend(reads_[0].Read(ports_[kDataa]).value, widthA_) +
                   extend(reads_[1].Read(ports_[kDatab]).value, widthB_) + reads_[kCin].ReadWord(ports_[kCin]);
  const uint32_t carry = static_cast<uint32_t>(sum >> widthOut_) & 1u;
  bool changed = Frame::StoreWord(coutWord_, ports_[kCout], carry);
  changed |= Frame::Store64(out64_, ports_[kDataout], Value64{static_cast<uint64_t>(sum) & Mask64(widthOut_), 0, 0});
  return changed;
}

std::unique_ptr<std::string> Node_Adder::Describe() const {
  const char* cin = ports_[kCin]->GetValueInt() != 0 ? "+cin " : "";
  const char* cout = ports_[kCout]->GetValueInt() != 0 ? "+cout" : "";
  return Frame::FormatText("%d + %d %s -->  %d%s", Frame::TraceNumber(ports_[kDataa]),
                           Frame::TraceNumber(ports_[kDatab]), cin, Frame::TraceNumber(ports_[kDataout]), cout);
}

} // namespace Sim
