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

bool Node_Downshifter::Evaluate() {
  if (from_ == nullptr || to_ == nullptr)
    return false;
  if (from_->GetWidth() < 32) {
    const uint32_t word = from_->GetValueInt();
    return to_->SetValueInt(shift_ >= 32 ? 0u : word >> shift_);
  }
  if (from_->GetWidth() <= 64)
    return Evaluate64();
  // Shifting in place at the full width compares and stores the same as the
  // narrower shifted value would: the port zero-extends it back anyway.
  scratch_ = from_->GetValue();
  scratch_ >>= shift_;
  return to_->SetValue(scratch_);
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
