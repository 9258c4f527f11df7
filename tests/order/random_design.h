// Random designs for differential runs of the evaluation order: gates and
// multiplexers, flip-flops (one-bit and bus) whose asynchronous preset, clear
// and load are driven by logic, latches, model-backed counters and, in some
// designs, combinational loops. Inputs gather fields of one or more bits, some
// inverted, from several ports. The same seed always gives the same design
// and the same stimulus.
#pragma once

#include "common/split_mix.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NDB {
class SimDB;
} // namespace NDB

namespace OrderDiff {

struct DesignShape {
  int cells = 120;
  bool loops = false; // combinational cells may read cells made after them
  bool models = true; // model-backed counters among the cells
  bool asyncs = true; // flip-flop controls and latch enables driven by logic
  bool latches = true;
};

// The shape a seed picks: sizes from a few dozen to a few thousand cells, about
// one design in four with loops.
DesignShape ShapeForSeed(uint64_t seed);

struct Port {
  std::string name;
  int width;
};

struct RandomDesign {
  std::vector<Port> inputs;
  std::vector<Port> outputs;
};

// Fills an empty database with the design of the seed and shape.
RandomDesign WriteRandomDesign(uint64_t seed, const DesignShape& shape, NDB::SimDB& db);

using Random = SplitMix;

} // namespace OrderDiff
