/*
 * Implements the flip-flop pin tests by asking Frame whether a pin is linked to a given node's
 * output or to design logic, and passes pending-flag changes on to the manager.
 */
#include "sim/nodes/node_dffe_frame.h"

#include "sim/manager.h"

namespace Sim {
namespace Dffe {

bool IsAsyncFrom(Port_Base* const (&ports)[kPortCount], const Node_Base* driver) {
  return Frame::IsDrivenBy(ports[kPreset], driver) || Frame::IsDrivenBy(ports[kClear], driver) ||
         Frame::IsDrivenBy(ports[kAload], driver);
}

bool ChangesStateFrom(Port_Base* const (&ports)[kPortCount], const Node_Base* driver) {
  return IsAsyncFrom(ports, driver) || Frame::IsDrivenBy(ports[kAdata], driver);
}

bool HasAsyncLogic(Port_Base* const (&ports)[kPortCount]) {
  return Frame::IsDrivenByLogic(ports[kPreset]) || Frame::IsDrivenByLogic(ports[kClear]) ||
         Frame::IsDrivenByLogic(ports[kAload]) || Frame::IsDrivenByLogic(ports[kAdata]);
}

void NotifyPending(Manager* manager, const Node_Base& node, bool pending) {
  // Nothing is sent while no manager is set or the node has no index yet, since the index keys the
  // manager's clock-pending bit.
  if (manager == nullptr || node.GetIndex() < 0)
    return;
  manager->SetClockPending(node.GetIndex(), pending);
}

} // namespace Dffe
} // namespace Sim
