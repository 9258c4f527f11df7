#include "sim/node_constant_sngl.h"

#include "sim/manager.h"
#include "sim/port_constant.h"

namespace Sim {

namespace {

NUVO_UINTEGER AllUndefined32() {
  NUVO_UINTEGER value(0, 32);
  value.set_all_x();
  return value;
}

} // namespace

Node_Constant_Sngl::Node_Constant_Sngl() {
  auto constantPort = [this](const char* name, const NUVO_UINTEGER& value) {
    return static_cast<Port_Constant*>(AddPort(std::make_unique<Port_Constant>(name, this, value)));
  };
  zeroPort_ = constantPort("(zero)", NUVO_UINTEGER(0, 32));
  onePort_ = constantPort("(one)", NUVO_UINTEGER(0xFFFFFFFFu, 32));
  unusedPort_ = constantPort("(unused)", AllUndefined32());
}

Port_Base* Node_Constant_Sngl::FindPort(const std::string& name) {
  Port_Base* port = OwnPort(name);
  if (port != nullptr)
    return port;
  if (manager_ != nullptr) {
    // "(top)" itself answers with its own "(perimeter io)" port, which it
    // holds, so this cannot come back here.
    Node_Base* node = manager_->FindNode(name);
    if (node != nullptr) {
      port = node->FindPort("(perimeter io)");
      if (port != nullptr)
        return port;
    }
  }
  return ReportMissingPort(name);
}

void Node_Constant_Sngl::ReleaseManager(const Manager* manager) {
  if (manager_ == manager)
    manager_ = nullptr;
}

Node_Constant_Sngl* TopNode() {
  // Never destroyed: objects torn down at exit (a manager or gateway held in a
  // static) may still reach it, and the process reclaims it anyway.
  static Node_Constant_Sngl* const node = new Node_Constant_Sngl;
  return node;
}

} // namespace Sim
