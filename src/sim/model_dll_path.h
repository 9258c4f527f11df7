// The process-wide directory from which model-backed nodes load their model
// libraries. The graph builder sets it at the start of every build; it keeps its
// last value across set-ups.
#pragma once

#include <string>

namespace Sim {

std::string& ModelDllPath();

} // namespace Sim
