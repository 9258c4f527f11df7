// Writing netlist text into a test's scratch directory.
#pragma once

#include "common/scratch_dir.h"

#include <fstream>
#include <string>

inline std::string WriteTextFile(const ScratchDir& dir, const std::string& name, const std::string& text) {
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}
