// The gateway core's value transfer and run control: writes and reads by the
// position of the host's names among the perimeter nodes found at set-up.
#include "tamsil/gateway_core.h"

#include <cstdint>

#include "sim/manager.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "support/int_to_string.h"
#include "support/message_queue.h"
#include "support/nuvo_uinteger.h"
#include "support/page_pool.h"
#include "tamsil/double_to_int64.h"

namespace {

const char kNoManagerWrite[] = "No Sim::Manager found when sending input value to simulation";
const char kNoManagerRead[] = "No Sim::Manager found when reading output value from simulation";
const char kNoManagerRun[] = "No Sim::Manager found when asked to run simulation";

// The checks shared by the value operations: a manager, then a position among
// the nodes resolved at set-up. Null after posting the message.
template <typename Node>
Node* NodeAt(const Sim::Manager* manager, const std::vector<Node*>& nodes, int index, const char* noManagerText,
             const char* direction) {
  if (!manager) {
    QueueMessage(MessageLevel::InternalError, noManagerText);
    return nullptr;
  }
  if (index < 0 || static_cast<size_t>(index) >= nodes.size()) {
    QueueMessage(MessageLevel::FatalError,
                 std::string("Passed an ") + direction + " index (" + IntToString(index) + ") that was out of bounds");
    return nullptr;
  }
  return nodes[index];
}

} // namespace

bool GatewayCore::WriteInput(int index, double value) {
  Sim::Node_Perimeter_In* node = NodeAt(manager_.get(), resolvedInputs_, index, kNoManagerWrite, "input");
  if (!node)
    return true;
  const uint64_t bits = static_cast<uint64_t>(TruncateToInt64(value));
  node->SetInput64(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
  return false;
}

bool GatewayCore::WriteWideInput(int index, NUVO_UINTEGER value) {
  Sim::Node_Perimeter_In* node = NodeAt(manager_.get(), resolvedInputs_, index, kNoManagerWrite, "input");
  if (!node)
    return true;
  node->SetInput(value);
  return false;
}

double GatewayCore::ReadOutput(int index) {
  Sim::Node_Perimeter_Out* node = NodeAt(manager_.get(), resolvedOutputs_, index, kNoManagerRead, "output");
  if (!node)
    return 0.0;
  return static_cast<double>(node->ReadInt64());
}

NUVO_UINTEGER GatewayCore::ReadWideOutput(int index) {
  Sim::Node_Perimeter_Out* node = NodeAt(manager_.get(), resolvedOutputs_, index, kNoManagerRead, "output");
  if (!node)
    return NUVO_UINTEGER(0, 32);
  return node->ReadValue();
}

bool GatewayCore::Run(int cycles) {
  if (!manager_) {
    QueueMessage(MessageLevel::InternalError, kNoManagerRun);
    return true;
  }
  manager_->Run(cycles);
  // The scheduler is built: set-up's kept pages go back to the system.
  keptPages_.reset();
  return false;
}
