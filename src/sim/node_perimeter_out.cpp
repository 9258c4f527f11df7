/*
 * A design output copies its input port into a captured value on each evaluation. It reports when
 * the host reads that value while it is undefined. Repeated undefined reads form a run: one
 * warning when the run opens, and one giving its cycle range when a defined read closes it. All
 * warnings stop after MAX_UNDEFINED_MESSAGES, and CreatePorts resets this count and the run state.
 */
#include "sim/node_perimeter_out.h"

#include "sim/manager.h"
#include "sim/port_in.h"
#include "sim/type_labels.h"
#include "support/int_to_string.h"
#include "support/message_queue.h"

namespace Sim {

Node_Perimeter_Out::Node_Perimeter_Out() : captured_(0, 32) {}

std::string Node_Perimeter_Out::TypeLabel() const { return Labels::Node_Perimeter_Out; }

void Node_Perimeter_Out::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  const int width = QueryWidth(parameterQuery);
  port_ = AddPort(NewInputPort("(perimeter io)", width, Unconnected::Undefined));
  ResetValue(captured_, width, true);
  messageCount_ = 0;
  runStart_ = 0;
  runEnd_ = 0;
  inRun_ = false;
}

bool Node_Perimeter_Out::Evaluate() {
  if (port_ != nullptr)
    captured_ = port_->GetValue();
  // Capturing never counts as a change.
  return false;
}

std::unique_ptr<std::string> Node_Perimeter_Out::Describe() const {
  NUVO_UINTEGER captured = captured_;
  return std::make_unique<std::string>("DESIGN OUTPUT: " + IntToString(static_cast<int>(captured.to_uint())) + " (0x" +
                                       captured.to_hex() + ")");
}

NUVO_UINTEGER Node_Perimeter_Out::ReadValue() {
  // A defined read while a run is open also goes to ReportUndefined, which is how the run gets
  // closed.
  if (captured_.has_x() || inRun_)
    ReportUndefined();
  return captured_;
}

int64_t Node_Perimeter_Out::ReadInt64() {
  if (captured_.has_x()) {
    ReportUndefined();
    return 0;
  }
  if (inRun_)
    ReportUndefined();
  // Only the low two words are read, so any bits above 64 are dropped.
  const uint64_t value = (static_cast<uint64_t>(captured_.word(1)) << 32) | captured_.word(0);
  return static_cast<int64_t>(value);
}

// Without a manager the cycle is -1, so run warnings are skipped but the run is still tracked.
int Node_Perimeter_Out::CurrentCycle() const { return manager_ != nullptr ? manager_->CurrentCycle() : -1; }

void Node_Perimeter_Out::ReportUndefined() {
  if (messageCount_ >= MAX_UNDEFINED_MESSAGES)
    return;
  const auto head = [this] { return "Output value on port " + GetName() + " is undefined"; };
  if (captured_.has_x()) {
    if (!inRun_) {
      runStart_ = CurrentCycle();
      if (runStart_ >= 0) {
        QueueMessage(MessageLevel::Warning, head() + " at cycle:" + IntToString(runStart_));
        ++messageCount_;
      }
      inRun_ = true;
    }
  } else if (inRun_) {
    // The run ends one cycle before this defined read. Undefined first read at cycle 5 and defined
    // at 9 gives "from cycle 5 to cycle 8". A defined read at cycle 6 gives an end of 5, equal to
    // the start, so no range message is sent.
    runEnd_ = CurrentCycle() - 1;
    if (runStart_ >= 0 && runEnd_ >= 0 && runStart_ < runEnd_) {
      QueueMessage(MessageLevel::Warning,
                   head() + " from cycle " + IntToString(runStart_) + " to cycle " + IntToString(runEnd_));
      ++messageCount_;
    }
    inRun_ = false;
    runStart_ = 0;
    runEnd_ = 0;
  }
  // This notice is sent once: once the count reaches the limit, every later call returns at the
  // first check.
  if (messageCount_ == MAX_UNDEFINED_MESSAGES)
    QueueMessage(MessageLevel::Warning, "No further undefined values will be reported for port " + GetName());
}

} // namespace Sim
