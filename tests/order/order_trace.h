// Runs a random design with its stimulus and writes down everything a host can
// observe, cycle by cycle: every output (value and undefined bits) and every
// message, in order. Two traces of one seed must be equal whatever the
// evaluation order or the build.
#pragma once

#include <cstdint>
#include <string>

namespace OrderDiff {

struct DesignShape;

// What the scheduler did: its node count and evaluations.
struct TraceStats {
  int nodes = 0;
  int64_t evaluations = 0;       // in every propagation
  int64_t mostInPropagation = 0; // in the busiest one
  int foldedAdapters = 0;
};

// The trace of the seed's design over that many cycles; dir holds its model
// file. Uses the scheduler's order as set (Sim::Scheduler::UseRanks and
// FoldAdapters). The design's shape is the seed's unless one is given. With
// evaluations, each cycle's line also gives the evaluations of its propagation.
std::string Trace(uint64_t seed, int cycles, const std::string& dir, const DesignShape* shape = nullptr,
                  TraceStats* stats = nullptr, bool evaluations = false);

// The first line where the traces differ, both versions, or "" when equal.
std::string FirstDifference(const std::string& a, const std::string& b);

// Traces the seed in the present order and in ranked order with adapters
// folded; "" when they are equal, else a description of the first difference.
// Each seed's design is run as its shape says and again without asynchronous
// controls and latches.
std::string CompareOrders(uint64_t seed, int cycles, const std::string& dir);

// As CompareOrders, ranked order with adapters queued against folded, with
// the evaluations of every propagation, which folding leaves as they were.
std::string CompareFolding(uint64_t seed, int cycles, const std::string& dir);

// Points the model-library search at an installation root.
void UseInstallationRoot(const char* root);

} // namespace OrderDiff
