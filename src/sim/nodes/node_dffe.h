// A D flip-flop of W bits with clock enable and asynchronous preset, clear and
// load, computed on wide values. Enable, preset, clear and load data act bit by
// bit: a preset bit sets its own bit, a clear bit clears its own bit, a load bit
// takes its own adata bit (priority preset > clear > load per bit), and bits
// with no control asserted clock normally.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/nodes/node_dffe_frame.h"
#include "support/nuvo_uinteger.h"

namespace Sim {

class Node_DFFE : public Node_Concurrent {
public:
  Node_DFFE() = default;
  ~Node_DFFE() override = default;

  void SetManager(Manager* manager) override { manager_ = manager; }
  Manager* GetManager() const override { return manager_; }
  bool IsSequential() const override { return true; }
  bool IsIdle() const override { return !pending_; }
  bool HasCombinationalPath() const override { return true; }
  bool IsCombinationalFrom(Node_Base* driver) const override;
  bool OrderSensitive() const override { return Dffe::HasAsyncLogic(ports_); }
  bool ChangesAtOnceFrom(const Node_Base* driver) const override { return Dffe::ChangesStateFrom(ports_, driver); }
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;
  bool ClockHook() override;
  void ResetHook() override;
  void OnInputConnected(Port_In* port) override { UpdatePlans(port); }
  void OnInputInverted(Port_In* port) override { UpdatePlans(port); }
  void OnReadsMoved() override { UpdatePlans(nullptr); }

  void NotifyPending();

private:
  // Applies the asynchronous controls bit by bit; false when none is asserted.
  bool ApplyAsyncControls();
  // The same within 64 bits, on two words.
  bool ApplyAsyncControls64();
  // In line in Evaluate and ClockHook, so that the common path takes one
  // call; the wide paths apart, so that it needs no larger frame.
  __attribute__((always_inline)) bool Evaluate64();
  __attribute__((always_inline)) bool ClockHook64();
  __attribute__((noinline)) bool EvaluateWide();
  __attribute__((noinline)) bool ClockHookWide();
  // The reads of data and enable, and whether preset, clear and aload read 0
  // for good (then the controls are never read), after a change to port.
  void UpdatePlans(Port_In* port);
  bool Fits64() const { return width_ <= 64; }
  // The state and samples as the value of width_ bits would hold them.
  Value64 Stored64(const Value64& v) const {
    const Value64 cut = AtWidth64(v, width_);
    return {cut.value, cut.x, cut.flags & NUVO_UINTEGER::kStateFlags};
  }
  // Stored64 of what the port reads: a planned read is already cut to the
  // port's width, the register's, and carries the state flags only.
  Value64 Sample64(const Frame::Read64Plan& plan, Port_Base* port) const {
    return plan.Planned() ? plan.ReadPlanned() : Stored64(port->GetValue64());
  }
  // The state and samples as values, for the wide path and the trace texts.
  NUVO_UINTEGER Value(const NUVO_UINTEGER& wide, const Value64& v) const;

  // What evaluation and the clock edge read, together.
  int width_ = 1;
  bool asyncQuiet_ = true;
  // The output holds state64_ (so a clock edge that keeps the state stores
  // nothing); false until the first store and after a reset.
  bool outputHeld_ = false;
  bool pending_ = false;
  // Within 64 bits the state and samples live in the Value64s, else in the
  // NUVO_UINTEGERs.
  Value64 state64_;
  Value64 data64_;
  Value64 enable64_;
  Frame::Read64Plan dataRead_;
  Frame::Read64Plan enableRead_;
  Port_Out_Con64* out64_ = nullptr; // dataout again (see Frame::Store64)
  Port_Out_Con* outWord_ = nullptr; // dataout again when a plain port of 32 bits
  // SetValue64 on dataout, without the call where out64_ or outWord_ allow.
  bool StoreOut64(const Value64& value) {
    if (out64_ != nullptr)
      return out64_->Store64(value);
    if (outWord_ == nullptr)
      return ports_[Dffe::kDataout]->SetValue64(value);
    return width_ == 32 ? outWord_->StoreWord32(value) : outWord_->StoreWord64(value);
  }
  Port_Base* ports_[Dffe::kPortCount] = {};
  NUVO_UINTEGER state_;
  NUVO_UINTEGER sampledData_;
  NUVO_UINTEGER sampledEnable_;
  Manager* manager_ = nullptr;
};

} // namespace Sim
