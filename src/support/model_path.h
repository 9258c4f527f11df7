// What a model path names: the model file, the design's directory and its
// top-level name. Set-up of a design and the compile of its netlist both take
// the netlist's path, so they agree on the model file through this.
#pragma once

#include <string>

// The model file of a path: the path itself followed by ".simdb", so the
// netlist design.vo is compiled to, and set up from, design.vo.simdb.
std::string ModelFileOf(const std::string& path);

struct ModelPathParts {
  bool hasDirectory = false; // false: the caller keeps its previous directory
  std::string directory;
  std::string topLevelName;
};

// A trailing ".vo" or ".v" is dropped; the directory ends at the last '/' or '\'.
ModelPathParts SplitModelPathParts(const std::string& path);
