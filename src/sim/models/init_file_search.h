// Where a memory cell's initialisation file is: first in the given directory
// (the hex-file directory, or else the design directory), then as written.
#pragma once

#include <string>

namespace Sim {

struct InitFileLocation {
  std::string path; // the candidate found, or the name as written
  bool found = false;
  // Found in the directory while the name as written is another file too.
  bool duplicate = false;
};

// The candidate "./<directory>/<file>" is tried only for a relative directory
// (for an absolute one it would name a different place); then
// "<directory>/<file>", then file as written.
InitFileLocation FindInitFile(const std::string& directory, const std::string& file);

} // namespace Sim
