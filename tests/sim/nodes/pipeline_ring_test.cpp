// The pipeline stages that the pipelined cells share: ages after shifts across
// the ring's wrap, a clear, and the size limit.
#include "sim/nodes/pipeline_ring.h"
#include "support/nuvo_uinteger.h"

#include <gtest/gtest.h>

namespace {

TEST(PipelineRing, ShowsEachValueAtItsAgeAcrossTheWrap) {
  Sim::PipelineRing<int> ring;
  ring.Build(3, 0);
  for (int v = 1; v <= 7; ++v) {
    ring.Shift(v);
    EXPECT_EQ(ring.At(0), v);
    EXPECT_EQ(ring.At(1), v >= 2 ? v - 1 : 0);
    EXPECT_EQ(ring.Oldest(), v >= 3 ? v - 2 : 0);
  }
  ring.Fill(0);
  EXPECT_EQ(ring.Oldest(), 0);
  EXPECT_EQ(ring.At(0), 0);

  Sim::PipelineRing<int> single;
  single.Build(1, 9);
  EXPECT_EQ(single.Oldest(), 9);
  single.Shift(4);
  EXPECT_EQ(single.Oldest(), 4); // one stage: the value just shifted in
}

TEST(PipelineRing, WideStagesKeepTheirWidth) {
  Sim::PipelineRing<NUVO_UINTEGER> ring;
  ring.Build(2, NUVO_UINTEGER(0u, 64));
  ring.Shift(NUVO_UINTEGER(5u, 8));
  ring.Shift(NUVO_UINTEGER(6u, 8));
  EXPECT_EQ(ring.Oldest().width(), 64);
  EXPECT_EQ(ring.Oldest().to_uint(), 5u);
}

TEST(PipelineRing, SizeLimit) {
  EXPECT_FALSE(Sim::PipelineSizeAllowed(0, 8));
  EXPECT_FALSE(Sim::PipelineSizeAllowed(-1, 8));
  EXPECT_TRUE(Sim::PipelineSizeAllowed(1, 8));
  EXPECT_TRUE(Sim::PipelineSizeAllowed(int64_t{1} << 23, 8));
  EXPECT_FALSE(Sim::PipelineSizeAllowed((int64_t{1} << 23) + 1, 8));
  EXPECT_FALSE(Sim::PipelineSizeAllowed(INT32_MAX, int64_t{1} << 24));
}

} // namespace
