/*
 * Turns a seeded random design into a text trace and compares such traces. Trace saves the design
 * to a model file, sets a GatewayCore up from it, then drives seeded inputs cycle by cycle and
 * records outputs, messages and, optionally, scheduler counts. TraceWith sets the scheduler's
 * process-wide switches around one Trace, and CompareBoth compares a pair of such traces under the
 * seed's shape and again under a quieter one.
 */
#include "order/order_trace.h"

#include "order/random_design.h"

#include "netdb/simdb.h"
#include "sim/manager.h"
#include "sim/scheduler.h"
#include "support/nuvo_uinteger.h"
#include "support/platform.h"
#include "tamsil/gateway_core.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <sstream>

namespace OrderDiff {

namespace {

// Pops messages until PopMessage reports none left, so each message follows the trace line whose
// run produced it.
void DrainMessages(std::string& trace) {
  int level = 0;
  std::string text;
  while (GatewayCore::PopMessage(&level, &text, 0))
    trace += "  message " + std::to_string(level) + " " + text + "\n";
}

// At least four lowercase hex digits, zero padded; larger values print in full, and the buffer
// fits any 32-bit value.
std::string Hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04x", value);
  return buffer;
}

} // namespace

std::string Trace(uint64_t seed, int cycles, const std::string& dir, const DesignShape* shape, TraceStats* stats,
                  bool evaluations) {
  GatewayCore::ClearMessages();
  const std::string base = dir + "/design" + std::to_string(seed);
  RandomDesign design;
  {
    NDB::SimDB db;
    design = WriteRandomDesign(seed, shape != nullptr ? *shape : ShapeForSeed(seed), db);
    // A nonzero result from Save is taken as failure.
    if (db.Save(base + ".simdb"))
      return "could not write " + base + ".simdb\n";
  }
  std::string trace;
  DrainMessages(trace);

  std::list<std::string> inputs, outputs;
  for (const Port& p : design.inputs)
    inputs.push_back(p.name);
  for (const Port& p : design.outputs)
    outputs.push_back(p.name);
  GatewayCore core;
  core.AddInputNames(inputs);
  core.AddOutputNames(outputs);
  Sim::FeedthroughMap feedthrough;
  // A failed setup is recorded rather than aborted, so two runs that both fail still compare
  // equal.
  const bool failed = core.SetupModels(base, false, static_cast<int>(inputs.size()), inputs, feedthrough, true);
  core.ResolvePerimeterNodes();
  trace += "setup " + std::string(failed ? "failed" : "ok") + "\n";
  for (const auto& [key, reaches] : feedthrough)
    trace += "  feedthrough " + key.name + " " + (reaches ? "1" : "0") + "\n";
  DrainMessages(trace);
  if (failed)
    return trace;

  // A generator of its own, derived from the seed, so the stimulus is identical under every order
  // and build.
  Random stimulus(seed * 7919 + 1);
  for (int k = 0; k <= cycles; ++k) {
    // Some cycles keep the inputs, so that only the clock moves the design.
    std::string line = "cycle " + std::to_string(k) + " in";
    // Cycle 0 always writes every input; each later cycle, with chance 70, rewrites all of them,
    // otherwise none and the line lists no input values.
    if (k == 0 || stimulus.Chance(70))
      for (size_t i = 0; i < design.inputs.size(); ++i) {
        const uint32_t value = static_cast<uint32_t>(stimulus.Next() & 0xFF);
        core.WriteInput(static_cast<int>(i), value);
        line += " " + Hex(value);
      }
    core.Run(k == 0 ? 0 : 1);
    const Sim::Scheduler* scheduler = core.GetManager()->GetScheduler();
    if (evaluations)
      line += " evaluations " + std::to_string(scheduler->LastEvaluations());
    // Node count, total evaluations and folded adapters are overwritten each cycle and end as the
    // last cycle's values; mostInPropagation is a running maximum over what the caller's struct
    // already held.
    if (stats != nullptr) {
      stats->nodes = static_cast<int>(scheduler->NodeCount());
      stats->evaluations = scheduler->TotalEvaluations();
      stats->mostInPropagation = std::max(stats->mostInPropagation, scheduler->LastEvaluations());
      stats->foldedAdapters = scheduler->FoldedAdapters();
    }
    line += " out";
    for (size_t i = 0; i < design.outputs.size(); ++i) {
      const NUVO_UINTEGER value = core.ReadWideOutput(static_cast<int>(i));
      line += " " + Hex(value.word(0)) + "/" + Hex(value.x_word(0));
    }
    trace += line + "\n";
    DrainMessages(trace);
  }
  return trace;
}

std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string l, r;
  for (int line = 1;; ++line) {
    const bool hasLeft = static_cast<bool>(std::getline(left, l));
    const bool hasRight = static_cast<bool>(std::getline(right, r));
    if (!hasLeft && !hasRight)
      return "";
    if (!hasLeft || !hasRight || l != r)
      return "line " + std::to_string(line) + ":\n  - " + (hasLeft ? l : "(end)") + "\n  + " +
             (hasRight ? r : "(end)") + "\n";
  }
}

namespace {

// The trace under the given switches; the switches are restored after.
std::string TraceWith(bool ranks, bool fold, uint64_t seed, int cycles, const std::string& dir,
                      const DesignShape& shape, bool evaluations) {
  const bool savedRanks = Sim::Scheduler::UsesRanks();
  const bool savedFold = Sim::Scheduler::FoldsAdapters();
  Sim::Scheduler::UseRanks(ranks);
  Sim::Scheduler::FoldAdapters(fold);
  std::string trace = Trace(seed, cycles, dir, &shape, nullptr, evaluations);
  Sim::Scheduler::UseRanks(savedRanks);
  Sim::Scheduler::FoldAdapters(savedFold);
  return trace;
}

// Adapters are folded only outside the cones that keep id order, which
// asynchronous controls and latches make large: the seed's design is also run
// without them, so that most of its adapters fold.
std::string CompareBoth(bool ranksLeft, bool foldLeft, uint64_t seed, int cycles, const std::string& dir,
                        bool evaluations) {
  DesignShape shape = ShapeForSeed(seed);
  // Pass 1 turns asyncs and latches off and prefixes its difference; the first pass that differs
  // ends the comparison.
  for (int quiet = 0; quiet < 2; ++quiet) {
    if (quiet)
      shape.asyncs = shape.latches = false;
    const std::string difference =
        FirstDifference(TraceWith(ranksLeft, foldLeft, seed, cycles, dir, shape, evaluations),
                        TraceWith(true, true, seed, cycles, dir, shape, evaluations));
    if (!difference.empty())
      return (quiet ? "(without asynchronous controls and latches) " : "") + difference;
  }
  return "";
}

} // namespace

// Present order is no ranks and no folding; evaluation counts stay out of the lines, so only
// outputs and messages must agree.
std::string CompareOrders(uint64_t seed, int cycles, const std::string& dir) {
  return CompareBoth(false, false, seed, cycles, dir, false);
}

// Only folding differs between the sides, and evaluation counts are written into each line, so
// they must agree as well.
std::string CompareFolding(uint64_t seed, int cycles, const std::string& dir) {
  return CompareBoth(true, false, seed, cycles, dir, true);
}

void UseInstallationRoot(const char* root) {
  // Sets the root only when the variable is unset, so a value already in the environment wins; a
  // null root does nothing.
  if (root != nullptr && std::getenv(Platform::kRootOverrideVariable) == nullptr)
    setenv(Platform::kRootOverrideVariable, root, 1);
}

} // namespace OrderDiff
