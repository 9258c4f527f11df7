/*
 * Output ports keep a value that inputs read. Port_Out_Con stores at once and reports a change.
 * Port_Out_Reg stores into a next value that Latch copies to the current one. The _Int classes
 * keep only a word, and Port_Out_Con64 keeps a Value64 that it copies into current_ only when a
 * whole value is asked for. Values live in the owner's arena when it has one, so NewValue and
 * EndValue must make the same choice. The Exactly helpers match the exact dynamic type, so that
 * callers can skip virtual calls.
 */
#include "sim/port_out.h"

#include "sim/node_base.h"
#include "support/message_queue.h"

#include <typeinfo>

namespace Sim {

// The WordOnly constructor leaves current_ null; only this one allocates it.
Port_Out::Port_Out(const std::string& name, Node_Base* owner, int width) : Port_Out(name, owner, width, WordOnly{}) {
  current_ = NewValue();
}

Port_Out::Port_Out(const std::string& name, Node_Base* owner, int width, WordOnly)
    : Port_Base(name, owner, width), current_(nullptr) {
  // Points at word_ by default; subclasses may point lowWord_ at their own word.
  lowWord_ = &word_.value;
}

Port_Out::~Port_Out() { EndValue(current_); }

NUVO_UINTEGER* Port_Out::NewValue() {
  // EndValue repeats this arena test, so the owner's arena state must not change between a value's
  // allocation and its release.
  if (owner_ != nullptr && owner_->InArena())
    return new (owner_->AllocateNearNode(sizeof(NUVO_UINTEGER), alignof(NUVO_UINTEGER))) NUVO_UINTEGER(0, width_);
  return new NUVO_UINTEGER(0, width_);
}

void Port_Out::EndValue(NUVO_UINTEGER* value) {
  if (value == nullptr)
    return;
  if (owner_ != nullptr && owner_->InArena())
    Arena::Destroy(value);
  else
    delete value;
}

void Port_Out::SetDriver(Port_Base*) {
  QueueMessage(MessageLevel::InternalError, "Cannot assign port dependancies to OUTPUT ports");
}

void Port_Out::Reset() {
  if (current_ != nullptr)
    *current_ = 0u;
  word_.value = 0;
}

bool Port_Out_Con::SetValueInt(uint32_t value) {
  // Ports of 32 bits or less always store through the word path.
  if (width_ <= 32)
    return StoreWord64(Value64{value, 0, 0});
  if (Fits64())
    return Port_Out_Con::SetValue64(Value64{value, 0, 0});
  return SetValue(NUVO_UINTEGER(value, 32));
}

bool Port_Out_Con::SetValue(const NUVO_UINTEGER& value) {
  // Ports of 33 to 64 bits, given a value of at most 64 bits, take the 64-bit path.
  if (IsDoubleWord() && value.width() <= 64)
    return Port_Out_Con::SetValue64(Read64(value));
  // Compared before the value is brought to the port's width, so bits above
  // the width count as a change. Equal means the store would leave the planes
  // and flags as they are, so there is nothing to store.
  if (value == *current_)
    return false;
  StoreCurrent(value);
  return true;
}

bool Port_Out_Con::SetValue64(const Value64& value) {
  if (!IsDoubleWord())
    return SetOtherValue64(value);
  // The low word is already this one when nothing changes.
  word_.value = static_cast<uint32_t>(value.value);
  // update_planes64's answer is the change result.
  return current_->update_planes64(value.value, value.x, value.flags);
}

// Reached by ports that are not of two words: those that Fits64 accepts store as a word; the rest
// build a NUVO_UINTEGER.
__attribute__((noinline)) bool Port_Out_Con::SetOtherValue64(const Value64& value) {
  if (!Fits64())
    return Port_Base::SetValue64(value);
  return StoreWord64(value);
}

Port_Out_Con* Port_Out_Con::ExactlyWord(Port_Base* port) {
  // Subclasses such as Port_Out_Con64 or Port_Out_Con_Int are rejected, because typeid must match
  // exactly.
  return port != nullptr && typeid(*port) == typeid(Port_Out_Con) && port->GetWidth() <= 32
             ? static_cast<Port_Out_Con*>(port)
             : nullptr;
}

Port_Out_Con64::Port_Out_Con64(const std::string& name, Node_Base* owner, int width)
    : Port_Out_Con(name, owner, width), mask_(Mask64(width_)) {
  lowWord_ = &lowWord64_;
}

Port_Out_Con64* Port_Out_Con64::Exactly(Port_Base* port) {
  return port != nullptr && typeid(*port) == typeid(Port_Out_Con64) ? static_cast<Port_Out_Con64*>(port) : nullptr;
}

const NUVO_UINTEGER& Port_Out_Con64::GetValue() {
  // current_ is brought in step with value64_ only when they differ.
  if (!Equal64(*current_, value64_))
    current_->set_planes64(value64_.value, value64_.x, value64_.flags);
  return *current_;
}

bool Port_Out_Con64::SetValue(const NUVO_UINTEGER& value) {
  if (value.width() <= 64)
    return Store64(Read64(value));
  // The general comparison and store on current_, brought in step first.
  Port_Out_Con64::GetValue();
  const bool changed = Port_Out_Con::SetValue(value);
  // The 64-bit copies are rebuilt from current_ after the general store.
  value64_ = Read64(*current_);
  lowWord64_ = static_cast<uint32_t>(value64_.value);
  return changed;
}

void Port_Out_Con64::Reset() {
  Port_Out_Con::Reset();
  // The 64-bit copies follow the zeroed current_.
  value64_ = Read64(*current_);
  lowWord64_ = static_cast<uint32_t>(value64_.value);
}

Port_Out_Reg::Port_Out_Reg(const std::string& name, Node_Base* owner, int width)
    : Port_Out(name, owner, width), next_(NewValue()) {
  // Starts undefined, so a Latch before any store leaves current undefined.
  next_->set_all_x();
}

Port_Out_Reg::~Port_Out_Reg() { EndValue(next_); }

bool Port_Out_Reg::SetValueInt(uint32_t value) {
  if (Fits64())
    return Port_Out_Reg::SetValue64(Value64{value, 0, 0});
  return SetValue(NUVO_UINTEGER(value, 32));
}

bool Port_Out_Reg::SetValue(const NUVO_UINTEGER& value) {
  if (IsDoubleWord() && value.width() <= 64)
    return Port_Out_Reg::SetValue64(Read64(value));
  *next_ = value;
  // A register store never reports a change; only Latch does.
  return false;
}

bool Port_Out_Reg::SetValue64(const Value64& value) {
  if (!Fits64())
    return Port_Base::SetValue64(value);
  next_->set_planes64(value.value, value.x, value.flags);
  return false;
}

bool Port_Out_Reg::Latch() {
  if (IsDoubleWord()) {
    const Value64 next = Read64(*next_);
    // A two-word value is compared and copied on its planes, without a NUVO_UINTEGER comparison.
    const bool changed = !Equal64(*current_, next);
    StoreCurrent64(next);
    return changed;
  }
  const bool changed = *current_ != *next_;
  StoreCurrent(*next_);
  return changed;
}

Port_Out_Con_Int::Port_Out_Con_Int(const std::string& name, Node_Base* owner, int width)
    : Port_Out_Con(name, owner, width, WordOnly{}) {
  // The mask cuts stored words to the port's width.
  word_.mask = WidthMask(width_);
}

Port_Out_Con_Int* Port_Out_Con_Int::Exactly(Port_Base* port) {
  return port != nullptr && typeid(*port) == typeid(Port_Out_Con_Int) ? static_cast<Port_Out_Con_Int*>(port) : nullptr;
}

void Port_Out_Con_Int::MoveTo(NarrowCell* cell) {
  // A null cell moves the value back into the port's own word_.
  if (cell == nullptr)
    cell = &word_;
  if (cell == Cell())
    return;
  *cell = *Cell();
  lowWord_ = &cell->value;
}

const NUVO_UINTEGER& Port_Out_Con_Int::GetValue() {
  NUVO_UINTEGER& buffer = Buffer();
  // Built from the low word only, so no undefined bits or flags appear.
  buffer = *lowWord_;
  return buffer;
}

void Port_Out_Con_Int::Reset() {
  if (current_ != nullptr)
    *current_ = 0u;
}

Port_Out_Reg_Int::Port_Out_Reg_Int(const std::string& name, Node_Base* owner, int width)
    : Port_Out_Reg(name, owner, width, WordOnly{}), mask_(WidthMask(width_)) {
  lowWord_ = &currentInt_;
}

const NUVO_UINTEGER& Port_Out_Reg_Int::GetValue() {
  NUVO_UINTEGER& buffer = Buffer();
  buffer = currentInt_;
  return buffer;
}

bool Port_Out_Reg_Int::SetValueInt(uint32_t value) {
  // Stored unmasked; Latch applies the mask.
  nextInt_ = value;
  return false;
}

bool Port_Out_Reg_Int::Latch() {
  // The change is judged before masking. For example, at width 4, with current 0x3 and next 0x13,
  // Latch answers true yet leaves 0x3.
  const bool changed = currentInt_ != nextInt_;
  currentInt_ = nextInt_ & mask_;
  return changed;
}

} // namespace Sim
