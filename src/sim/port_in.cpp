/*
 * Input ports hold no value; every read goes to the driver port. Each input starts on one of the
 * top node's constant ports, chosen by its unconnected kind, and SetDriver later relinks it. A
 * narrow port reads through the driver's fixed low word XORed with an inversion word. A wide port
 * keeps a separate state with a read buffer, the full inversion, a constant stretched to its
 * width, and pointers for 64-bit reads without a call. AttachDriver, SetInversion and FollowDriver
 * recompute those pointers through UpdateDirect64, so they are valid only until the next relink or
 * inversion change.
 */
#include "sim/port_in.h"

#include "sim/node_base.h"
#include "sim/node_constant_sngl.h"
#include "sim/port_constant.h"
#include "support/message_queue.h"

namespace Sim {

namespace {

// Unconnected::Undefined, and any kind other than Zero or One, falls through to the unused port.
Port_Base* DefaultDriver(int kind) {
  Node_Constant_Sngl* top = TopNode();
  if (kind == Unconnected::Zero)
    return top->ZeroPort();
  if (kind == Unconnected::One)
    return top->OnePort();
  return top->UnusedPort();
}

// value ^= mask with the rules of operator^ (an undefined operand makes every
// bit undefined), without building a new value in the common cases.
void XorInPlace(NUVO_UINTEGER& value, const NUVO_UINTEGER& mask) {
  // States carried by the whole value (z, l, h) go through operator^ rather than the word loop.
  if (value.is_z() || value.is_l() || value.is_h()) {
    value = value ^ mask;
    return;
  }
  // Whether either side is undefined is read before the loop; an undefined result then overrides
  // every bit the loop wrote.
  const bool undefined = value.has_x() || mask.has_x();
  // Walks value's words and reads the same words of mask, so mask must be at least as wide as
  // value; the inversion is built at the port's width for this reason.
  const int words = value.num_words();
  for (int i = 0; i < words; ++i)
    value.set_word(i, value.word(i) ^ mask.word(i));
  if (undefined)
    value.set_all_x();
}

} // namespace

Port_In::Port_In(const std::string& name, Node_Base* owner, int width, int kind) : Port_Base(name, owner, width) {
  // Ports of 32 bits or more get their wide state now; narrower ones make it only when a
  // whole-value read or an inversion first needs it.
  if (width_ >= 32)
    wide_ = std::make_unique<WideState>(width_);
  // Linked through AttachDriver rather than SetDriver, so the owner hears nothing of this default
  // link.
  AttachDriver(DefaultDriver(kind));
}

Port_In::~Port_In() = default;

Port_In::WideState& Port_In::MakeWide() {
  wide_ = std::make_unique<WideState>(width_);
  return *wide_;
}

void Port_In::AttachDriver(Port_Base* driver) {
  driver_ = driver;
  // Copied from the driver so that narrow reads skip a virtual call; when it is null, DriverWord
  // asks the driver instead.
  lowWord_ = driver->LowWordAddress();
  // Only a constant port answers both as an input and as an output.
  const auto* constant = driver->IsInput() && driver->IsOutput() ? static_cast<const Port_Constant*>(driver) : nullptr;
  // A constant narrower than this port must be stretched by AtWidth. For example, a 1-bit constant
  // 1 read by a 40-bit input becomes forty ones.
  const bool wideConstant = constant != nullptr && width_ > constant->GetWidth();
  if (!wide_)
    return;
  wide_->wideConstant = wideConstant;
  // Cleared on every relink, so a stretched constant from the old driver is never read.
  wide_->constantValue.reset();
  // Made here for a wide port, so that its reads allocate nothing.
  if (wideConstant)
    wide_->constantValue = std::make_unique<NUVO_UINTEGER>(constant->AtWidth(width_));
  // The direct-read pointers depend on the driver, so they are rebuilt after each link.
  UpdateDirect64();
}

// Only the driver's word address and the direct pointers are refreshed; the wide-constant choice
// stays as AttachDriver set it.
void Port_In::FollowDriver() {
  lowWord_ = driver_->LowWordAddress();
  UpdateDirect64();
}

void Port_In::UpdateDirect64() {
  if (!wide_)
    return;
  const Direct64 direct = DirectRead64();
  wide_->direct64v = direct.value64;
  wide_->direct64 = direct.value;
}

// Builds the stretched constant here if AttachDriver did not.
const NUVO_UINTEGER& Port_In::Source() {
  if (!WideConstant())
    return driver_->GetValue();
  WideState& wide = Wide();
  if (!wide.constantValue)
    wide.constantValue = std::make_unique<NUVO_UINTEGER>(static_cast<const Port_Constant*>(driver_)->AtWidth(width_));
  return *wide.constantValue;
}

Port_In::Direct64 Port_In::DirectRead64() const {
  Direct64 direct;
  // Port_In_Int is recognised by its dynamic type; its reads need no wide state.
  if (dynamic_cast<const Port_In_Int*>(this) != nullptr) {
    // A narrow read is the driver's word through the inversion word.
    direct.word = lowWord_;
    direct.invert = inversionWord_;
    return direct;
  }
  // Ports over 64 bits, and any port with a wide inversion, get no direct read, so callers must
  // fall back to GetValue64.
  if (width_ > 64 || Inversion() != nullptr)
    return direct;
  // Choices in order of preference: the stretched constant, the driver's Value64, the driver's
  // whole value, and last the bare word, read with invert 0.
  if (WideConstant())
    direct.value = wide_->constantValue.get();
  else if (const Value64* value64 = driver_->StableValue64())
    direct.value64 = value64;
  else if (const NUVO_UINTEGER* value = driver_->StableValue())
    direct.value = value;
  else if (driver_->IsWordOnly())
    direct.word = lowWord_;
  return direct;
}

bool Port_In::TryRead64(Value64& value) {
  if (width_ > 64)
    return false;
  // Cut to the port's width, since the driver may be narrower or wider.
  value = AtWidth64(WideConstant() ? Sim::Read64(Source()) : driver_->GetValue64(), width_);
  const NUVO_UINTEGER* inversion = Inversion();
  if (inversion == nullptr)
    return true;
  // A whole-value state read through an inversion answers false, so the caller takes GetValue's
  // XorInPlace route.
  if (value.HasState())
    return false;
  // As XorInPlace: the planes XORed, any undefined bit makes every bit undefined.
  value.value ^= inversion->value64();
  // For example, one undefined bit in a 40-bit read makes all 40 bits undefined.
  if (value.HasX() || inversion->has_x()) {
    value.x = Mask64(width_);
    value.flags |= NUVO_UINTEGER::kFlagX;
  }
  return true;
}

Value64 Port_In::GetValue64() {
  // The fast pointers exist only in the wide state, and UpdateDirect64 set them.
  if (wide_ != nullptr) {
    if (wide_->direct64v != nullptr)
      return AtWidth64(*wide_->direct64v, width_);
    if (wide_->direct64 != nullptr)
      return AtWidth64(Sim::Read64(*wide_->direct64), width_);
  }
  Value64 value;
  if (TryRead64(value))
    return value;
  // Reached only for ports over 64 bits, or for a state read through an inversion.
  return Sim::Read64(GetValue());
}

// Ports wider than 64 bits pay only the width check for the 64-bit path: the
// wide state, the driver's value and the inversion are read in line.
const NUVO_UINTEGER& Port_In::GetValue() {
  // A plain Port_In narrower than 32 bits makes its wide state here, on first read.
  WideState& wide = Wide();
  NUVO_UINTEGER& cache = wide.cache;
  Value64 value;
  // Only ports of 33 to 64 bits try the two-word path; wider ones copy the driver's whole value
  // into the buffer.
  if (IsDoubleWord() && TryRead64(value)) {
    cache.set_planes64(value.value, value.x, value.flags);
    return cache;
  }
  cache = wide.wideConstant ? Source() : driver_->GetValue();
  if (wide.inversion)
    XorInPlace(cache, *wide.inversion);
  return cache;
}

bool Port_In::IsZero() { return GetValue().is_zero(); }

void Port_In::SetDriver(Port_Base* driver) {
  // A rejected driver leaves the old link untouched.
  if (driver == nullptr) {
    QueueMessage(MessageLevel::InternalError, "Tried to make an input port read from a null port");
    return;
  }
  if (!driver->IsOutput()) {
    QueueMessage(MessageLevel::InternalError, "Tried to make an input port read from another input port");
    return;
  }
  AttachDriver(driver);
  // The owner is told after the link is made, so it sees the new driver.
  if (owner_ != nullptr)
    owner_->OnInputConnected(this);
}

bool Port_In::SetValueInt(uint32_t) {
  QueueMessage(MessageLevel::InternalError, "Cannot assign values to INPUT ports.");
  return false;
}

bool Port_In::SetValue(const NUVO_UINTEGER&) {
  QueueMessage(MessageLevel::InternalError, "Cannot assign values to INPUT ports.");
  return false;
}

void Port_In::SetInversion(const NUVO_UINTEGER* mask) {
  // Built at the port's width. A null mask becomes ~0, which sets every bit.
  auto inversion = std::make_unique<NUVO_UINTEGER>(0, width_);
  if (mask != nullptr)
    *inversion = *mask;
  else
    *inversion = ~*inversion;
  // The low 32 bits are kept apart for GetValueInt, which XORs them into the driver's word.
  inversionWord_ = inversion->to_uint();
  Wide().inversion = std::move(inversion);
  // A port with an inversion gets no direct read from DirectRead64, so these pointers are cleared.
  UpdateDirect64();
  if (owner_ != nullptr)
    owner_->OnInputInverted(this);
}

Port_In_Int::Port_In_Int(const std::string& name, Node_Base* owner, int width, int kind)
    : Port_In(name, owner, width, kind) {
  // For example, a width of 5 gives 0x1F.
  narrowMask_ = WidthMask(width_);
}

const NUVO_UINTEGER& Port_In_Int::GetValue() {
  NUVO_UINTEGER& cache = Cache();
  // Filled from the masked word, so the driver's undefined bits and states never show through a
  // narrow port.
  cache = GetValueInt();
  return cache;
}

void Port_In_Int::SetInversion(const NUVO_UINTEGER* mask) {
  // Only the low word is kept; a null mask inverts all 32 bits and narrowMask_ trims them. For
  // example, at width 4, a driver word of 0011 reads as 1100.
  inversionWord_ = mask != nullptr ? mask->to_uint() : 0xFFFFFFFFu;
  if (owner_ != nullptr)
    owner_->OnInputInverted(this);
}

} // namespace Sim
