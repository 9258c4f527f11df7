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
  uint32_t GetValueInt() override { return DriverWord() ^ inversionWord_; }
  // Accepts output and constant ports only; tells the owner through
  // OnInputConnected.
  void SetDriver(Port_Base* driver) override;
  bool SetValueInt(uint32_t value) override;
  bool SetValue(const NUVO_UINTEGER& value) override;
  bool Latch() override { return false; }
  void Reset() override {}
  // A copy of *mask at the port's width, or every bit inverted when mask is null.
  virtual void SetInversion(const NUVO_UINTEGER* mask);

  Port_Base* GetDriver() const { return driver_; }
  // Where the driver keeps its low word for good, or null; and the word XORed
  // into every read. Together they let a reader gather bits without a call.
  const uint32_t* DriverWordAddress() const { return driverWord_; }
  uint32_t InversionWord() const { return inversionWord_; }

protected:
  uint32_t DriverWord() const { return driverWord_ != nullptr ? *driverWord_ : driver_->GetValueInt(); }

  // The fields a narrow read needs come first (see Port_Base).
  uint32_t inversionWord_ = 0;        // low 32 bits of the inversion, 0 when none
  uint32_t narrowMask_ = 0xFFFFFFFFu; // what Port_In_Int cuts its reads to

private:
  const uint32_t* driverWord_ = nullptr;
  Port_Base* driver_ = nullptr;

  void AttachDriver(Port_Base* driver);
  const NUVO_UINTEGER& Source();

  std::unique_ptr<NUVO_UINTEGER> inversion_;
  // A wide input driven by a constant reads it at its own full width.
  std::unique_ptr<NUVO_UINTEGER> constantValue_;

protected:
  // Last: a narrow port's reads never touch it.
  NUVO_UINTEGER cache_; // the buffer GetValue fills and returns
};

class Port_In_Int final : public Port_In {
public:
  Port_In_Int(const std::string& name, Node_Base* owner, int width, int kind);

  bool IsZero() override { return GetValueInt() == 0; }
  const NUVO_UINTEGER& GetValue() override;
  uint32_t GetValueInt() override { return (DriverWord() ^ inversionWord_) & narrowMask_; }
  void SetInversion(const NUVO_UINTEGER* mask) override;
};

} // namespace Sim
