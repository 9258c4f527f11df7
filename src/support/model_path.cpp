/*
 * Turns a netlist path into the names a design is set up from: the model file is the path plus a
 * suffix, and the split drops one netlist extension before cutting off the directory.
 */
#include "support/model_path.h"

namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::string ModelFileOf(const std::string& path) { return path + ".simdb"; }

ModelPathParts SplitModelPathParts(const std::string& path) {
  ModelPathParts parts;
  std::string p = path;
  if (EndsWith(p, ".vo"))
    p.resize(p.size() - 3);
  else if (EndsWith(p, ".v"))
    p.resize(p.size() - 2);
  // Either separator counts, so "/a/b/top.vo" gives directory "/a/b" and name "top", "/top.v"
  // gives "/" and "top", and a path with no separator leaves hasDirectory false and the whole stem
  // as the name.
  const size_t separator = p.find_last_of("/\\");
  if (separator != std::string::npos) {
    parts.hasDirectory = true;
    // A model at the file-system root keeps the root as its directory.
    parts.directory = separator == 0 ? p.substr(0, 1) : p.substr(0, separator);
    p = p.substr(separator + 1);
  }
  parts.topLevelName = p;
  return parts;
}
