/*
 * Simulates a one-bit register on plain integers, using the shared port table of the wide
 * register. Evaluate samples enable and data, then applies preset, clear and load in that
 * priority. An asynchronous action sets the state and output and ends pending, and otherwise
 * pending tracks whether the state differs from the data. ClockHook copies the sampled data into
 * the state when enabled.
 */
#include "sim/nodes/node_dffe_bit.h"

#include "sim/type_labels.h"

namespace Sim {

using namespace Dffe;

std::string Node_DFFE_Bit::TypeLabel() const { return Labels::Node_DFFE_Bit; }

void Node_DFFE_Bit::CreatePorts(const NDB::ParamQuery&) {
  const int widths[] = {1};
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
  // Pending at build, so a first evaluation with a settled state notifies the manager.
  pending_ = true;
}

bool Node_DFFE_Bit::IsCombinationalFrom(Node_Base* driver) const { return IsAsyncFrom(ports_, driver); }

void Node_DFFE_Bit::NotifyPending() { Dffe::NotifyPending(manager_, *this, pending_); }

bool Node_DFFE_Bit::Evaluate() {
  const bool wasPending = pending_;
  sampledEnable_ = ports_[kEna]->GetValueInt();
  sampledData_ = ports_[kDatain]->GetValueInt();
  // A nonzero preset wins over clear and load; clear wins over load.
  if (ports_[kPreset]->GetValueInt() != 0) {
    state_ = 1;
  } else if (ports_[kClear]->GetValueInt() != 0) {
    state_ = 0;
  } else if (ports_[kAload]->GetValueInt() != 0) {
    state_ = ports_[kAdata]->GetValueInt();
  } else {
    // With no control asserted, the output is untouched and only pending is updated.
    pending_ = state_ != sampledData_;
    if (pending_ != wasPending)
      NotifyPending();
    return false;
  }
  // An asynchronous action holds the state: the next edge must not undo it.
  sampledData_ = state_;
  pending_ = false;
  // Notifies only if the action ended a pending state.
  if (wasPending)
    NotifyPending();
  return ports_[kDataout]->SetValueInt(state_);
}

bool Node_DFFE_Bit::ClockHook() {
  // A disabled edge keeps the state and reports no change.
  if (sampledEnable_ == 0)
    return false;
  state_ = sampledData_;
  return ports_[kDataout]->SetValueInt(state_);
}

std::unique_ptr<std::string> Node_DFFE_Bit::Describe() const {
  const int state = static_cast<int>(state_), data = static_cast<int>(sampledData_);
  // Enable is checked first, so a disabled register reads Disabled even while preset or clear is
  // set.
  if (sampledEnable_ == 0)
    return Frame::FormatText("Disabled %d (seeing %d)  -->  holding %d", state, data, state);
  if (ports_[kPreset]->GetValueInt() != 0)
    return Frame::FormatText("Reset to 1");
  if (ports_[kClear]->GetValueInt() != 0)
    return Frame::FormatText("Clear to 0");
  return Frame::FormatText("was %d  (seeing %d  enabled %d)  -->  will be %d", state, data,
                           static_cast<int>(sampledEnable_), data);
}

} // namespace Sim
