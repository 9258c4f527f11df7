#include "host/model_ports.h"

#include "netdb/port.h"
#include "netdb/simdb.h"
#include "support/message_queue.h"
#include "support/model_path.h"

namespace {

class PortCollector {
public:
  explicit PortCollector(ModelPorts* ports) : ports_(ports) {}

  int Visit(NDB::Port* port) {
    const std::string& name = port->GetName();
    if (name == "(zero)" || name == "(one)" || name == "(unused)")
      return 1;
    const DesignPort design{name, port->Width().Get()};
    // The (top) node's outputs drive the design: they are its inputs.
    if (port->Direction() == NDB::Port::kOutput)
      ports_->inputs.push_back(design);
    else
      ports_->outputs.push_back(design);
    return 1;
  }

private:
  ModelPorts* ports_;
};

} // namespace

bool ReadModelPorts(const std::string& modelPath, ModelPorts* ports) {
  NDB::SimDB database;
  const bool failed = database.Load(ModelFileOf(modelPath), false, true);
  // The host's own copy of the database code reports into its own queue; the
  // library's set-up reports the same problems to the user.
  ClearQueuedMessages();
  if (failed)
    return false;
  PortCollector collector(ports);
  database.ForEachTopPort(MemberCallback<NDB::Port*>(&collector, &PortCollector::Visit));
  return true;
}
