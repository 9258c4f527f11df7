// The operations no exported call reaches: compiling a netlist into a model
// file, and the trace settings of the simulation.
#include "tamsil/gateway_core.h"

#include "sim/manager.h"

#include <climits>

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
