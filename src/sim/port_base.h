// The common interface of every port. A port belongs to one node, which owns it;
// output ports hold a value, input ports read the output port that drives them.
#pragma once

#include "sim/port_names.h"
#include "sim/port_ownership.h"
#include "sim/value64.h"
#include "support/nuvo_uinteger.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Sim {

class Node_Base;

// The low `width` bits set; every width of 32 or more gives all 32 bits.
inline uint32_t WidthMask(int width) {
  if (width >= 32)
    return 0xFFFFFFFFu;
  if (width <= 0)
    return 0;
  return (1u << width) - 1u;
}

class Port_Base {
public:
  // A width below 1 becomes 1, as for the values the port carries.
  Port_Base(const std::string& name, Node_Base* owner, int width);
  virtual ~Port_Base();
  Port_Base(const Port_Base&) = delete;
  Port_Base& operator=(const Port_Base&) = delete;

  virtual bool IsInput() const = 0;
  virtual bool IsOutput() const = 0;
  // True when the value plane of the value read is all 0.
  virtual bool IsZero() = 0;
  virtual const NUVO_UINTEGER& GetValue() = 0;
  virtual uint32_t GetValueInt() = 0;
  virtual void SetDriver(Port_Base* driver) = 0;
  // The setters answer true when the value changed.
  virtual bool SetValueInt(uint32_t value) = 0;
  virtual bool SetValue(const NUVO_UINTEGER& value) = 0;
  // GetValue and SetValue for values of up to 64 bits, without building a
  // NUVO_UINTEGER; only for ports of up to 64 bits.
  virtual Value64 GetValue64() { return Read64(GetValue()); }
  virtual bool SetValue64(const Value64& value);
  virtual bool Latch() = 0;
  virtual void Reset() = 0;
  virtual bool IsRegistered() const { return true; }

  // The stored copy every port of that name shares (port_names.h).
  const std::string& GetName() const { return PortNameAt(nameIndex_); }
  int GetWidth() const { return width_; }
  // Wider than a word but within two: GetValue and SetValue of such ports take
  // the 64-bit paths (narrower values are already single words).
  bool IsDoubleWord() const { return width_ > 32 && width_ <= 64; }
  Node_Base* GetOwner() const { return owner_; }

  // Where the low 32 bits of this port's value plane live, for ports that keep
  // them in one place for their whole life (every output and constant port of
  // the kernel); null otherwise. Narrow inputs read their driver through it
  // without a second virtual call. An input answers its driver's word (before
  // the input's inversion and cut), which it keeps here.
  const uint32_t* LowWordAddress() const { return lowWord_; }
  // The value GetValue answers when the port keeps it in that one place for
  // its whole life, else null; and whether the value is only the low word
  // (no undefined bits, no flags). Readers that plan their reads once at
  // build time use them to skip the virtual calls.
  virtual const NUVO_UINTEGER* StableValue() const { return nullptr; }
  // The same as a Value64 (Read64 of the value), for ports that keep one in
  // place beside it; null otherwise.
  virtual const Value64* StableValue64() const { return nullptr; }
  virtual bool IsWordOnly() const { return false; }

protected:
  // Small, so that the fields a narrow port reads and writes every cycle
  // share a cache line with the virtual table pointer; the name lives apart,
  // and is kept by its number so that it and the width fill one word.
  const uint32_t* lowWord_ = nullptr;
  Node_Base* owner_;
  uint32_t nameIndex_; // port_names.h
  int width_;
};

} // namespace Sim
