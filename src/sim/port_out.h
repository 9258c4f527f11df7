// Output ports: combinational (the value set is current at once) and registered
// (the value set becomes current at the next Latch), each wide (a NUVO_UINTEGER
// of 32 bits or more) or narrow (_Int: one 32-bit word masked to the width, no
// undefined bits).
#pragma once

#include "sim/port_base.h"

#include <cstddef>

namespace Sim {

// A narrow output's value and the mask it is cut to, side by side, so that a
// store and its readers touch one place.
struct NarrowCell {
  uint32_t value = 0;
  uint32_t mask = 0xFFFFFFFFu;
  // The change flag compares the unmasked word with the stored one.
  bool Store(uint32_t word) {
    const bool changed = word != value;
    value = word & mask;
    return changed;
  }
};

class Port_Out : public Port_Base {
public:
  Port_Out(const std::string& name, Node_Base* owner, int width);
  ~Port_Out() override;

  bool IsInput() const override { return false; }
  bool IsOutput() const override { return true; }
  bool IsZero() override { return current_->is_zero(); }
  const NUVO_UINTEGER& GetValue() override { return *current_; }
  uint32_t GetValueInt() override { return word_.value; }
  Value64 GetValue64() override { return Read64(*current_); }
  const NUVO_UINTEGER* StableValue() const override { return current_; }
  void SetDriver(Port_Base* driver) override;
  void Reset() override;

protected:
  // For the narrow classes, which keep their value in a word: the general
  // value is only the buffer GetValue returns, made on its first call
  // (Buffer), so that the many narrow ports of a large design stay small.
  struct WordOnly {};
  Port_Out(const std::string& name, Node_Base* owner, int width, WordOnly);

  // Stores a new current value and keeps the low word in step.
  void StoreCurrent(const NUVO_UINTEGER& value) {
    *current_ = value;
    word_.value = current_->to_uint();
  }
  // The low word is stored first (the value cut to the width, as the store
  // cuts it), so that the store's last step, which may call out, leaves
  // nothing to do after it: the common path then saves no registers.
  void StoreCurrent64(const Value64& value) {
    word_.value = static_cast<uint32_t>(value.value & Mask64(width_));
    current_->set_planes64(value.value, value.x, value.flags);
  }
  // Values of up to 64 bits move as two words (see value64.h).
  bool Fits64() const { return width_ <= 64; }
  // A value of the port's width, all 0: in the owner's arena just after what
  // was made there last (the port itself, at construction) when the owner
  // has one, else on the heap. EndValue ends one.
  NUVO_UINTEGER* NewValue();
  void EndValue(NUVO_UINTEGER* value);
  // The general value of a WordOnly port, made on first use.
  NUVO_UINTEGER& Buffer() { return current_ != nullptr ? *current_ : *(current_ = NewValue()); }

  // Ahead of the value so that they share a cache line with the virtual
  // table pointer (see Port_Base).
  // The low 32 bits of the value plane, and what a narrow port cuts its
  // value to; a narrow combinational port's value and mask until the
  // manager moves them (Port_Out_Con_Int::MoveTo).
  NarrowCell word_;
  NUVO_UINTEGER* current_;
};

class Port_Out_Con : public Port_Out {
public:
  Port_Out_Con(const std::string& name, Node_Base* owner, int width) : Port_Out(name, owner, width) {}

protected:
  Port_Out_Con(const std::string& name, Node_Base* owner, int width, WordOnly wordOnly)
      : Port_Out(name, owner, width, wordOnly) {}

public:
  bool IsRegistered() const override { return false; }
  bool SetValueInt(uint32_t value) override;
  bool SetValue(const NUVO_UINTEGER& value) override;
  bool SetValue64(const Value64& value) override;
  bool Latch() override { return false; }

  // The port when it is exactly this class and one word wide (32 bits), else
  // null: its owner may then store through StoreWord64, which the compiler
  // inlines.
  static Port_Out_Con* ExactlyWord(Port_Base* port);
  // SetValue64 of a port of 32 bits: unchanged when the stored planes and
  // flags are already these (bits above the width would differ), else stored.
  bool StoreWord64(const Value64& value) {
    if (Equal64(*current_, value))
      return false;
    StoreCurrent64(value);
    return true;
  }
  // StoreWord64 of a port of exactly 32 bits, whose cut to the width is the
  // low word itself.
  bool StoreWord32(const Value64& value) {
    if (Equal64(*current_, value))
      return false;
    word_.value = static_cast<uint32_t>(value.value);
    current_->set_planes64(value.value, value.x, value.flags);
    return true;
  }
  // SetValue of a port of 32 bits, without the call for a one-word value.
  bool StoreWordValue(const NUVO_UINTEGER& value) {
    if (!value.fits_word())
      return Port_Out_Con::SetValue(value);
    if (value == *current_)
      return false;
    StoreCurrent(value);
    return true;
  }

private:
  // SetValue64 of a port of up to 32 bits or of more than 64, kept out of
  // line so the double-word path stays short.
  bool SetOtherValue64(const Value64& value);
};

// The combinational output of 33 to 64 bits that word-level cells write: its
// value kept as a Value64 inside the port, so that storing compares and
// readers read it there instead of following the value's word pointer to
// another line. The general value is brought in step only when GetValue asks
// for it.
class Port_Out_Con64 final : public Port_Out_Con {
public:
  Port_Out_Con64(const std::string& name, Node_Base* owner, int width);

  // The port when it is of this class, else null: its owner may then store
  // through Store64, which the compiler inlines.
  static Port_Out_Con64* Exactly(Port_Base* port);

  bool IsZero() override { return value64_.value == 0; }
  uint32_t GetValueInt() override { return lowWord64_; }
  const NUVO_UINTEGER& GetValue() override;
  Value64 GetValue64() override { return value64_; }
  // The general value is not kept in step, so readers plan on the Value64.
  const NUVO_UINTEGER* StableValue() const override { return nullptr; }
  const Value64* StableValue64() const override { return &value64_; }
  bool SetValueInt(uint32_t value) override { return Store64(Value64{value, 0, 0}); }
  bool SetValue(const NUVO_UINTEGER& value) override;
  bool SetValue64(const Value64& value) override { return Store64(value); }
  void Reset() override;

  // SetValue64 as Port_Out_Con has it: unchanged when the planes and flags
  // given equal the stored ones (bits above the width count as a change),
  // else stored cut to the width.
  bool Store64(const Value64& value) {
    if (value == value64_)
      return false;
    value64_ = {value.value & mask_, value.x & mask_, value.flags & NUVO_UINTEGER::kStateFlags};
    lowWord64_ = static_cast<uint32_t>(value64_.value);
    return true;
  }

private:
  // Together, so that a store and its readers touch one place.
  Value64 value64_;        // what Read64 of the general value gives once it is in step
  uint32_t lowWord64_ = 0; // its low 32 bits: LowWordAddress() points here
  uint64_t mask_;
};

class Port_Out_Reg : public Port_Out {
public:
  Port_Out_Reg(const std::string& name, Node_Base* owner, int width);
  ~Port_Out_Reg() override;

  bool IsRegistered() const override { return true; }
  bool SetValueInt(uint32_t value) override;
  bool SetValue(const NUVO_UINTEGER& value) override;
  bool SetValue64(const Value64& value) override;
  bool Latch() override;

protected:
  // Without a next value: the narrow class keeps it in a word.
  Port_Out_Reg(const std::string& name, Node_Base* owner, int width, WordOnly wordOnly)
      : Port_Out(name, owner, width, wordOnly) {}

  NUVO_UINTEGER* next_ = nullptr; // all bits undefined until the first SetValue
};

class Port_Out_Con_Int : public Port_Out_Con {
public:
  Port_Out_Con_Int(const std::string& name, Node_Base* owner, int width);

  // The port when it is exactly this class (what Node_Concurrent makes below
  // 32 bits), else null: its owner may then store words through SetWord,
  // which the compiler inlines.
  static Port_Out_Con_Int* Exactly(Port_Base* port);
  bool SetWord(uint32_t value) { return Cell()->Store(value); }

  // Where the value and mask live: in the port until the manager gathers the
  // cells of every narrow output in evaluation order, so that consecutive
  // evaluations share their lines. Owners that store through the cell, and
  // readers that read its word, plan again when it moves
  // (Node_Base::OnReadsMoved).
  NarrowCell* Cell() const {
    // The value is the cell's first member, and lowWord_ always points at it.
    return reinterpret_cast<NarrowCell*>(const_cast<uint32_t*>(lowWord_));
  }
  // Moves the value and mask to the cell, or back into the port when null.
  void MoveTo(NarrowCell* cell);

  // The value is the cell's; the general value only serves as the buffer
  // GetValue returns.
  const NUVO_UINTEGER* StableValue() const override { return nullptr; }
  bool IsWordOnly() const override { return true; }
  bool IsZero() override { return *lowWord_ == 0; }
  const NUVO_UINTEGER& GetValue() override;
  uint32_t GetValueInt() override { return *lowWord_; }
  // The change flag compares the unmasked word with the stored one.
  bool SetValueInt(uint32_t value) override { return Cell()->Store(value); }
  bool SetValue(const NUVO_UINTEGER& value) override { return SetValueInt(value.to_uint()); }
  Value64 GetValue64() override { return {*lowWord_, 0, 0}; }
  bool SetValue64(const Value64& value) override { return SetValueInt(static_cast<uint32_t>(value.value)); }
  // Leaves the value as it is.
  void Reset() override;

  static_assert(offsetof(NarrowCell, value) == 0, "a cell is found from its value's address");
};

class Port_Out_Reg_Int : public Port_Out_Reg {
public:
  Port_Out_Reg_Int(const std::string& name, Node_Base* owner, int width);

  const NUVO_UINTEGER* StableValue() const override { return nullptr; }
  bool IsWordOnly() const override { return true; }
  bool IsZero() override { return currentInt_ == 0; }
  const NUVO_UINTEGER& GetValue() override;
  uint32_t GetValueInt() override { return currentInt_; }
  Value64 GetValue64() override { return {currentInt_, 0, 0}; }
  bool SetValueInt(uint32_t value) override;
  bool SetValue(const NUVO_UINTEGER& value) override { return SetValueInt(value.to_uint()); }
  bool SetValue64(const Value64& value) override { return SetValueInt(static_cast<uint32_t>(value.value)); }
  bool Latch() override;

private:
  uint32_t currentInt_ = 0;
  uint32_t nextInt_ = 0;
  uint32_t mask_;
};

} // namespace Sim
