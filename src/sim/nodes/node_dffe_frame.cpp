#include "sim/nodes/node_dffe_frame.h"

#include "sim/manager.h"

namespace Sim {
namespace Dffe {

bool IsAsyncFrom(Port_Base* const (&ports)[kPortCount], const Node_Base* driver) {
  return Frame::IsDrivenBy(ports[kPreset], driver) || Frame::IsDrivenBy(ports[kClear], driver) ||
         Frame::IsDrivenBy(ports[kAload], driver);
}

void NotifyPending(Manager* manager, const Node_Base& node, bool pending) {
  if (manager == nullptr || node.GetIndex() < 0)
    return;
  manager->SetClockPending(node.GetIndex(), pending);
}

} // namespace Dffe
} // namespace Sim
