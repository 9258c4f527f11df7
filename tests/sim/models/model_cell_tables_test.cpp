#include "sim/models/model_cell_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Sim::ModelCell::PortRow;
using Sim::ModelCell::Span;

// Cells that choose their ports at run time hand the walker a vector.
TEST(ModelCellTables, SpanTakesArraysAndVectors) {
  static const PortRow kArray[3] = {};
  const std::vector<PortRow> vector(2);
  const Span<PortRow> fromArray(kArray);
  const Span<PortRow> fromVector(vector);
  EXPECT_EQ(fromArray.count, 3u);
  EXPECT_EQ(fromVector.count, 2u);
  EXPECT_EQ(fromVector.begin(), vector.data());
}

} // namespace
