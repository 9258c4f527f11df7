// The ranked evaluation order against the present one on random designs with
// asynchronous controls driven by logic, latches, model-backed counters and
// combinational loops: every output and message, cycle by cycle.
#include "common/scratch_dir.h"
#include "order/order_trace.h"
#include "order/random_design.h"
#include "sim/scheduler.h"

#include <gtest/gtest.h>

namespace {

// The sanitizer build checks memory use, not more orders: fewer seeds keep it quick.
#ifdef TAMSIL_SANITIZE_BUILD
constexpr uint64_t kSeeds = 8;
#else
constexpr uint64_t kSeeds = 40;
#endif

TEST(EvaluationOrder, RankedOrderMatchesPresentOrderOnRandomDesigns) {
  OrderDiff::UseInstallationRoot(TAMSIL_TEST_ROOT);
  ScratchDir scratch;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed)
    EXPECT_EQ(OrderDiff::CompareOrders(seed, 20, scratch.Path()), "") << "seed " << seed;
}

// Folded adapters are still evaluated and counted where they were queued, so
// even the evaluations of every propagation stay as they were.
TEST(EvaluationOrder, FoldingAdaptersKeepsOutputsAndEvaluations) {
  OrderDiff::UseInstallationRoot(TAMSIL_TEST_ROOT);
  ScratchDir scratch;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed)
    EXPECT_EQ(OrderDiff::CompareFolding(seed, 20, scratch.Path()), "") << "seed " << seed;
}

} // namespace

// Without order-sensitive nodes or loops, ranked order evaluates every node at
// most once per propagation, and fewer times in all than smallest id first.
TEST(EvaluationOrder, RankedOrderEvaluatesEachNodeOncePerPropagation) {
  ScratchDir scratch;
  OrderDiff::DesignShape shape;
  shape.cells = 1500;
  shape.loops = shape.models = shape.asyncs = shape.latches = false;
  OrderDiff::TraceStats present, ranked;
  Sim::Scheduler::UseRanks(false);
  const std::string presentTrace = OrderDiff::Trace(5, 30, scratch.Path(), &shape, &present);
  Sim::Scheduler::UseRanks(true);
  const std::string rankedTrace = OrderDiff::Trace(5, 30, scratch.Path(), &shape, &ranked);
  EXPECT_EQ(OrderDiff::FirstDifference(presentTrace, rankedTrace), "");
  EXPECT_LE(ranked.mostInPropagation, ranked.nodes);
  EXPECT_LT(ranked.evaluations, present.evaluations);
  // Here every adapter has a reader outside the cones kept in id order.
  EXPECT_GT(ranked.foldedAdapters, ranked.nodes / 4);
  EXPECT_EQ(present.foldedAdapters, 0);
}
