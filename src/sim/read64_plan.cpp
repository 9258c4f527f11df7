#include "sim/read64_plan.h"

#include "sim/port_in.h"

namespace Sim {

void Read64Plan::Refresh(Port_Base* input) {
  *this = Read64Plan();
  // Input and not output: a Port_In (constant ports answer both), told
  // without a cast, since every gate plans again when the words move.
  if (input == nullptr || !input->IsInput() || input->IsOutput())
    return;
  const auto* in = static_cast<const Port_In*>(input);
  if (in->GetWidth() > 64)
    return;
  const Port_In::Direct64 direct = in->DirectRead64();
  width_ = static_cast<uint8_t>(in->GetWidth());
  invert_ = direct.invert;
  if (direct.value64 != nullptr) {
    kind_ = kValue64;
    source_ = direct.value64;
  } else if (direct.value != nullptr) {
    kind_ = kValue;
    source_ = direct.value;
  } else if (direct.word != nullptr) {
    kind_ = kWord;
    source_ = direct.word;
  }
}

void Read64Plan::RefreshWord(Port_Base* input) {
  Refresh(input);
  if (ReadsWord() || input == nullptr || !input->IsInput() || input->IsOutput())
    return;
  const auto* in = static_cast<const Port_In*>(input);
  if (in->DriverWordAddress() == nullptr)
    return;
  // A narrow port with its driver's word is already a word plan: this one is
  // of 32 bits or more, whose GetValueInt cuts nothing.
  kind_ = kWord;
  source_ = in->DriverWordAddress();
  invert_ = in->InversionWord();
  width_ = 64;
}

} // namespace Sim
