#include "sim/nodes/node_div_mod.h"

#include "sim/nodes/node_frame.h"
#include "sim/nodes/operand_widths.h"
#include "sim/type_labels.h"

#include <algorithm>

namespace Sim {

struct DivModRow {
  const char* label;
  bool isSigned;
  bool remainder;
};

namespace {

const DivModRow kUnsnDiv = {Labels::Node_UnsnDiv, false, false};
const DivModRow kSignDiv = {Labels::Node_SignDiv, true, false};
const DivModRow kUnsnMod = {Labels::Node_UnsnMod, false, true};
const DivModRow kSignMod = {Labels::Node_SignMod, true, true};

const Frame::PortRow kPorts[] = {
    {"dataa", Frame::kWidthA, Unconnected::Undefined},
    {"datab", Frame::kWidthB, Unconnected::Undefined},
    {"dataout", Frame::kWidthO, Frame::kOutput},
};

} // namespace

Node_UnsnDiv::Node_UnsnDiv() : Node_DivMod(kUnsnDiv) {}
Node_SignDiv::Node_SignDiv() : Node_DivMod(kSignDiv) {}
Node_UnsnMod::Node_UnsnMod() : Node_DivMod(kUnsnMod) {}
Node_SignMod::Node_SignMod() : Node_DivMod(kSignMod) {}

std::string Node_DivMod::TypeLabel() const { return row_.label; }

void Node_DivMod::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  const std::array<int, 3> widths = Frame::ReadOperandWidths(parameterQuery, 6, *this);
  widthA_ = widths[Frame::kWidthA];
  widthB_ = widths[Frame::kWidthB];
  widthOut_ = widths[Frame::kWidthO];
  dividendWidth_ = row_.isSigned ? std::max(widthA_, widthOut_) : widthA_;
  wordPath_ = widthA_ <= 32 && widthB_ <= 32 && widthOut_ <= 32;
  Frame::DeclarePorts(*this, kPorts, widths.data(), ports_);
  Frame::MakeZero(result_, widthOut_);
  division_.Reserve(dividendWidth_, widths[Frame::kWidthB]);
}

// Undefined operand bits do not reach the result; only a zero divisor (every
// value bit of it 0) or a signed overflow (most negative by -1) makes the whole
// output undefined. A signed remainder that is not negative never reads as
// negative after a cut to the output width: its top bit is cleared.
bool Node_DivMod::Evaluate() {
  if (wordPath_)
    return EvaluateWord();
  result_ = 0u;
  if (!division_.Divide(ports_[kDataa]->GetValue(), dividendWidth_, ports_[kDatab]->GetValue(), row_.isSigned)) {
    result_.set_all_x();
    return ports_[kDataout]->SetValue(result_);
  }
  const int words = result_.num_words();
  for (int i = 0; i < words; ++i)
    result_.set_word(i, row_.remainder ? division_.RemainderWord(i) : division_.QuotientWord(i));
  if (row_.isSigned && row_.remainder && !division_.RemainderNegative() && Arith::IsNegative(result_))
    result_.set_bit(result_.width() - 1, 0);
  return ports_[kDataout]->SetValue(result_);
}

// The same rules on numbers of at most 32 bits, in 64-bit arithmetic, where the
// most negative dividend over -1 cannot overflow.
bool Node_DivMod::EvaluateWord() {
  const int64_t a = Arith::WordOperand(ports_[kDataa]->GetValueInt(), widthA_, row_.isSigned);
  const int64_t b = Arith::WordOperand(ports_[kDatab]->GetValueInt(), widthB_, row_.isSigned);
  const int64_t mostNegative = -(int64_t{1} << (dividendWidth_ - 1));
  if (b == 0 || (row_.isSigned && a == mostNegative && b == -1)) {
    result_ = 0u;
    result_.set_all_x();
    return ports_[kDataout]->SetValue(result_);
  }
  const int64_t result = row_.remainder ? a % b : a / b;
  uint32_t word = static_cast<uint32_t>(result) & Frame::LowMask(widthOut_);
  if (row_.isSigned && row_.remainder && result >= 0)
    word &= ~(1u << (widthOut_ - 1));
  return ports_[kDataout]->SetValueInt(word);
}

std::unique_ptr<std::string> Node_DivMod::Describe() const {
  const char* format = row_.remainder ? "%d %% %d  -->  %d" : "%d / %d  -->  %d";
  return Frame::FormatText(format, Frame::TraceNumber(ports_[kDataa]), Frame::TraceNumber(ports_[kDatab]),
                           Frame::TraceNumber(ports_[kDataout]));
}

} // namespace Sim
