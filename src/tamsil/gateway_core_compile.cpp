// The operations no exported call reaches: compiling a netlist into a model
// file, and the trace settings of the simulation.
#include "tamsil/gateway_core.h"

#include "frontend/netlist_compile.h"
#include "netdb/simdb.h"
#include "sim/manager.h"
#include "support/message_queue.h"

#include <climits>

// The messages of the compile carry the netlist's top-level name; the queue is
// printed after the parse, the slice pass and the save.
std::unique_ptr<VoParser> GatewayCore::CompileNetlist(const std::string& netlistPath, const std::string& mapPath,
                                                      bool* ok) {
  SplitModelPath(netlistPath);
  database_ = std::make_unique<NDB::SimDB>();
  bool written = false;
  std::unique_ptr<VoParser> parser = CompileNetlistFile(
      netlistPath, mapPath, database_.get(), [this] { ReportMessages(MessageLevel::Info); }, &written);
  database_.reset();
  if (ok != nullptr)
    *ok = written;
  return parser;
}

void GatewayCore::AddTraceDirective(const std::string& text, int value) {
  if (!manager_)
    return;
  if (text.empty() || text[0] != '#') {
    manager_->AddTraceName(text);
    return;
  }
  if (text == "#start")
    manager_->traceWindowStart = value;
  else if (text == "#end")
    manager_->traceWindowEnd = value;
}

void GatewayCore::ResetTraceWindow() {
  if (!manager_)
    return;
  manager_->traceWindowStart = 0;
  manager_->traceWindowEnd = INT_MAX;
}
