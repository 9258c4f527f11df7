/*
 * A design input holds a pending value that the host sets at any time. Evaluation then drives it
 * onto the single output port. CreatePorts sizes the pending value to the port width and starts it
 * all undefined, so the port shows undefined until the host writes.
 */
#include "sim/node_perimeter_in.h"

#include "sim/port_base.h"
#include "sim/type_labels.h"
#include "support/int_to_string.h"

namespace Sim {

// pending_ holds 32 zero bits until CreatePorts gives it the port's width.
Node_Perimeter_In::Node_Perimeter_In() : pending_(0, 32) { MarkPerimeterIn(); }

std::string Node_Perimeter_In::TypeLabel() const { return Labels::Node_Perimeter_In; }

void Node_Perimeter_In::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  const int width = QueryWidth(parameterQuery);
  port_ = AddPort(NewCombOutputPort("(perimeter io)", width));
  ResetValue(pending_, width, true);
}

bool Node_Perimeter_In::Evaluate() {
  if (port_ != nullptr)
    port_->SetValue(pending_);
  // It answers true even when the value is unchanged or no port exists.
  return true;
}

// A node without a port counts as idle.
bool Node_Perimeter_In::IsIdle() const { return port_ == nullptr || pending_ == port_->GetValue(); }

std::unique_ptr<std::string> Node_Perimeter_In::Describe() const {
  NUVO_UINTEGER pending = pending_;
  return std::make_unique<std::string>("DESIGN INPUT:  " + IntToString(static_cast<int>(pending.to_uint())) + " (0x" +
                                       pending.to_hex() + ")");
}

void Node_Perimeter_In::SetInput(const NUVO_UINTEGER& value) { pending_ = value; }

void Node_Perimeter_In::SetInput64(uint32_t low, uint32_t high) {
  pending_ = low;
  const int width = pending_.width();
  if (width <= 32)
    return;
  // For widths up to 64 the mask keeps only the high bits that fit. With width 40, high 0x1FF
  // stores 0xFF in word 1.
  pending_.set_word(1, high & WidthMask(width - 32));
}

} // namespace Sim
