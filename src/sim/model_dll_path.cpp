/*
 * One function-local static string, made on first call, shared process-wide.
 */
#include "sim/model_dll_path.h"

namespace Sim {

std::string& ModelDllPath() {
  static std::string path;
  return path;
}

} // namespace Sim
