// Input ports. An input holds no value of its own: every read goes to its
// driver (an output or constant port) anew, optionally inverted bit by bit.
// Port_In serves 32 bits and more; Port_In_Int narrower ports, which read only
// the driver's value plane.
#pragma once

#include "sim/port_base.h"

#include <memory>

namespace Sim {

// What an input reads before it is linked.
namespace Unconnected {
inline constexpr int Undefined = 0; // "(unused)": all bits undefined (narrow ports read 0)
inline constexpr int Zero = 1;      // "(zero)"
inline constexpr int One = 2;       // "(one)"
} // namespace Unconnected

class Port_In : public Port_Base {
public:
  // The default driver, a constant port of the (top) node chosen by kind (any
  // kind other than Zero or One reads undefined), is set without telling the
  // owner: OnInputConnected is only for real links.
  Port_In(const std::string& name, Node_Base* owner, int width, int kind);
  ~Port_In() override;

  bool IsInput() const override { return true; }
  bool IsOutput() const override { return false; }
  bool IsZero() override;
  const NUVO_UINTEGER& GetValue() override;
  Value64 GetValue64() override;
  uint32_t GetValueInt() override { return DriverWord() ^ inversionWord_; }
  // Accepts output and constant ports only; tells the owner through
  // OnInputConnected.
  void SetDriver(Port_Base* driver) override;
  // Reads the driver's word where it now lies (Manager::GatherNarrowCells
  // moves them); tells no one.
  void FollowDriver();
  bool SetValueInt(uint32_t value) override;
  bool SetValue(const NUVO_UINTEGER& value) override;
  bool Latch() override { return false; }
  void Reset() override {}
  // A copy of *mask at the port's width, or every bit inverted when mask is null.
  virtual void SetInversion(const NUVO_UINTEGER* mask);

  Port_Base* GetDriver() const { return driver_; }
  // Where the driver keeps its low word for good, or null; and the word XORed
  // into every read. Together they let a reader gather bits without a call.
  const uint32_t* DriverWordAddress() const { return lowWord_; }
  uint32_t InversionWord() const { return inversionWord_; }

  // Where a read of at most 64 bits finds its value for good, for readers that
  // plan their reads at build time: GetValue64 is *value64 (the driver's, when
  // it keeps one) cut to the port's width, or Read64(*value) (the driver's
  // value, or a narrower constant driver at this width) cut to it, or
  // (*word ^ invert) cut to it with no undefined bits or flags. All null when
  // a read needs the call (a wide inversion, a driver that keeps no value in
  // one place). Valid until the port is relinked or its inversion changes.
  struct Direct64 {
    const Value64* value64 = nullptr;
    const NUVO_UINTEGER* value = nullptr;
    const uint32_t* word = nullptr;
    uint32_t invert = 0;
  };
  Direct64 DirectRead64() const;

protected:
  uint32_t DriverWord() const { return lowWord_ != nullptr ? *lowWord_ : driver_->GetValueInt(); }

  // The fields a narrow read needs come first (see Port_Base).
  uint32_t inversionWord_ = 0;        // low 32 bits of the inversion, 0 when none
  uint32_t narrowMask_ = 0xFFFFFFFFu; // what Port_In_Int cuts its reads to

private:
  // The driver's low word, where it keeps one for good, is held in lowWord_
  // (an input has no word of its own), so that a narrow input takes one line.
  Port_Base* driver_ = nullptr;

  // What only whole-value reads use, apart so that a narrow port (whose reads
  // never touch it) stays small: made with a port of 32 bits or more, else on
  // first use.
  struct WideState {
    explicit WideState(int width) : cache(0u, width) {}
    NUVO_UINTEGER cache; // the buffer GetValue fills and returns
    std::unique_ptr<NUVO_UINTEGER> inversion;
    std::unique_ptr<NUVO_UINTEGER> constantValue; // the constant driver at this width
    // The driver is a constant port narrower than this one: a wide read takes
    // the constant at this port's width. Only the whole-value reads of a port
    // of 32 bits or more (which has this state from the start) ask.
    bool wideConstant = false;
    // DirectRead64().value64 and .value: GetValue64 reads them without a call.
    const Value64* direct64v = nullptr;
    const NUVO_UINTEGER* direct64 = nullptr;
  };
  std::unique_ptr<WideState> wide_;

  // The wide state, made on first use for a narrow port.
  WideState& Wide() { return wide_ != nullptr ? *wide_ : MakeWide(); }
  WideState& MakeWide();
  void AttachDriver(Port_Base* driver);
  void UpdateDirect64();
  const NUVO_UINTEGER& Source();
  const NUVO_UINTEGER* Inversion() const { return wide_ ? wide_->inversion.get() : nullptr; }
  bool WideConstant() const { return wide_ != nullptr && wide_->wideConstant; }
  // The value GetValue gives, read on two words; false for the rare value it
  // leaves to the general code (a whole-value state read through an inversion).
  bool TryRead64(Value64& value);

protected:
  NUVO_UINTEGER& Cache() { return Wide().cache; }
};

class Port_In_Int final : public Port_In {
public:
  Port_In_Int(const std::string& name, Node_Base* owner, int width, int kind);

  bool IsZero() override { return GetValueInt() == 0; }
  const NUVO_UINTEGER& GetValue() override;
  Value64 GetValue64() override { return {GetValueInt(), 0, 0}; }
  uint32_t GetValueInt() override { return (DriverWord() ^ inversionWord_) & narrowMask_; }
  void SetInversion(const NUVO_UINTEGER* mask) override;
};

} // namespace Sim
