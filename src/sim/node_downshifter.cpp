#include "sim/node_downshifter.h"

#include "sim/port_in.h"
#include "sim/type_labels.h"
#include "sim/value64.h"
#include "support/int_to_string.h"

namespace Sim {

std::string Node_Downshifter::TypeLabel() const { return Labels::Node_Downshifter; }

void Node_Downshifter::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  const int width = QueryWidth(parameterQuery);
  from_ = static_cast<Port_In*>(AddPort(NewInputPort("from", width, Unconnected::Undefined)));
  to_ = AddPort(NewCombOutputPort("to", width));
  ResetValue(scratch_, width, false);
  wordTo_ = Port_Out_Con::ExactlyWord(to_);
  doubleTo_ = Port_Out_Con64::Exactly(to_);
  PlanRead();
}

void Node_Downshifter::PlanRead() {
  // An input not linked yet reads through the call until it is.
  read_ = Read64Plan();
  if (from_ != nullptr && from_->GetWidth() >= 32 && from_->GetDriver() != nullptr)
    read_.Refresh(from_);
  if (from_ == nullptr || to_ == nullptr)
    path_ = kUnbuilt;
  else if (from_->GetWidth() < 32)
    path_ = kNarrow;
  else if (from_->GetWidth() == 32 && read_.Planned() && wordTo_ != nullptr && wordTo_->GetWidth() == 32)
    path_ = kOneWord;
  else
    path_ = from_->GetWidth() <= 64 ? kDouble : kWide;
}

// What from_->GetValue64() reads, then the store SetValue64 makes.
bool Node_Downshifter::Evaluate64() {
  Value64 value = read_.Read(from_);
  // The planes shift as two words, as the in-place shift of the general path
  // would move them (flags kept, vacated bits 0).
  value = ShiftDown64(value, shift_);
  if (wordTo_ != nullptr)
    return wordTo_->StoreWord64(value);
  if (doubleTo_ != nullptr)
    return doubleTo_->Store64(value);
  return to_->SetValue64(value);
}

// The one-word path first and alone, so that it needs no frame.
bool Node_Downshifter::Evaluate() {
  if (path_ == kOneWord)
    return wordTo_->StoreWord32(ShiftDown64(read_.ReadPlanned(), shift_));
  return EvaluateOther();
}

bool Node_Downshifter::EvaluateOther() {
  switch (path_) {
  case kDouble: return Evaluate64();
  case kNarrow: {
    const uint32_t word = from_->GetValueInt();
    return to_->SetValueInt(shift_ >= 32 ? 0u : word >> shift_);
  }
  case kWide:
    // Shifting in place at the full width compares and stores the same as the
    // narrower shifted value would: the port zero-extends it back anyway.
    scratch_ = from_->GetValue();
    scratch_ >>= shift_;
    return to_->SetValue(scratch_);
  default: return false;
  }
}

std::unique_ptr<std::string> Node_Downshifter::Describe() const {
  if (from_ == nullptr || to_ == nullptr)
    return nullptr;
  NUVO_UINTEGER from = from_->GetValue();
  NUVO_UINTEGER to = to_->GetValue();
  return std::make_unique<std::string>(std::string(from.to_hex()) + " >> " + IntToString(shift_) + "  -->  " +
                                       to.to_hex());
}

} // namespace Sim
