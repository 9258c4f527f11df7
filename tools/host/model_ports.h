// The design's inputs and outputs as the model file lists them, read through the
// database code, so the host can default its name lists and size its wide reads.
#pragma once

#include <string>
#include <vector>

struct DesignPort {
  std::string name;
  int width = 0;
};

struct ModelPorts {
  std::vector<DesignPort> inputs;  // in name order
  std::vector<DesignPort> outputs; // in name order
};

// Reads modelPath + ".simdb"; false when it is missing or not a valid model file
// (set-up will say why).
bool ReadModelPorts(const std::string& modelPath, ModelPorts* ports);
