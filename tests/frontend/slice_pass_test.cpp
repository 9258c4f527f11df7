// The slice pass run after parsing: it visits every input once, leaves the
// design unchanged, and its helpers compare control inputs and copy slices.
#include "common/queued_messages.h"
#include "common/scratch_dir.h"
#include "frontend/input_slice_walker.h"
#include "frontend/slice_copier.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

NDB::Input* AddInput(NDB::Node* node, const std::string& name, int width) {
  NDB::Input* input = node->NewPort(name, NDB::Port::kInput)->AsInput();
  input->Width() = width;
  return input;
}

NDB::Port* AddOutput(NDB::Node* node, const std::string& name, int width) {
  NDB::Port* port = node->NewPort(name, NDB::Port::kOutput);
  port->Width() = width;
  return port;
}

class SlicePassTest : public ::testing::Test {
protected:
  SlicePassTest() { ClearQueuedMessages(); }
  ~SlicePassTest() override { ClearQueuedMessages(); }

  NDB::SimDB db_;
};

// Fields with and without gaps, inversions, a design output and ports on
// several nodes: the pass changes nothing a model file records.
TEST_F(SlicePassTest, RunLeavesTheDesignAsItWas) {
  NDB::Port* a = db_.NewDesignInput("a");
  a->Width() = 16;
  NDB::Node* src = db_.NewNode("src");
  NDB::Port* q = AddOutput(src, "q", 16);
  NDB::Node* sink = db_.NewNode("sink");
  NDB::Input* gapped = AddInput(sink, "gapped", 16);
  gapped->NewSlice(0, 4, a, 0);
  gapped->NewSlice(4, 4, q, 4);
  gapped->NewSlice(12, 4, a, 12)->Inverted() = 1;
  NDB::Input* bits = AddInput(sink, "bits", 16);
  for (int i = 15; i >= 0; --i)
    bits->NewSlice(i, 1, i % 2 ? a : q, i);
  AddInput(src, "d", 16)->NewSlice(0, 16, a, 0);
  db_.NewDesignOutput("y")->AsInput()->NewSlice(0, 16, q, 0);
  ASSERT_TRUE(TakeMessages().empty());

  ScratchDir dir;
  ASSERT_FALSE(db_.Save(dir.File("before.simdb")));
  InputSliceWalker walker;
  EXPECT_EQ(walker.Run(&db_), 2);
  EXPECT_EQ(walker.PendingCount(), 0);
  ASSERT_FALSE(db_.Save(dir.File("after.simdb")));

  EXPECT_EQ(FileBytes(dir.File("before.simdb")), FileBytes(dir.File("after.simdb")));
  EXPECT_TRUE(TakeMessages().empty());
}

// Inputs with no slice at bit 0, slices that overlap, and empty inputs are
// walked (or skipped) without fault.
TEST_F(SlicePassTest, OddShapesAreWalkedSafely) {
  NDB::Port* a = db_.NewDesignInput("a");
  a->Width() = 8;
  NDB::Node* node = db_.NewNode("n");
  NDB::Input* noBitZero = AddInput(node, "high", 8);
  noBitZero->NewSlice(4, 2, a, 0);
  noBitZero->NewSlice(6, 2, a, 2);
  NDB::Input* overlapping = AddInput(node, "overlap", 8);
  overlapping->NewSlice(0, 6, a, 0);
  overlapping->NewSlice(2, 6, a, 2);
  AddInput(node, "empty", 8);
  TakeMessages();

  InputSliceWalker walker;
  EXPECT_EQ(walker.Run(&db_), 1);
  EXPECT_TRUE(walker.WalkAdjacentSlices(noBitZero));
  EXPECT_TRUE(walker.WalkAdjacentSlices(overlapping));
  EXPECT_EQ(walker.Run(nullptr), 0);
}

TEST_F(SlicePassTest, ForgetRemovesEveryOccurrenceOfANodesInputs) {
  NDB::Node* node = db_.NewNode("n");
  AddInput(node, "x", 1);
  AddInput(node, "y", 1);
  AddOutput(node, "z", 1);
  InputSliceWalker walker;
  walker.CollectNodeInputs(node);
  walker.CollectNodeInputs(node);
  EXPECT_EQ(walker.PendingCount(), 4);
  walker.ForgetNodeInputs(node);
  EXPECT_EQ(walker.PendingCount(), 0);
}

TEST_F(SlicePassTest, SameControlInputsComparesSourceBitAndInversion) {
  NDB::Port* c = db_.NewDesignInput("c");
  c->Width() = 4;
  NDB::Node* bare1 = db_.NewNode("bare1");
  NDB::Node* bare2 = db_.NewNode("bare2");
  EXPECT_TRUE(InputSliceWalker::SameControlInputs(bare1, bare2));
  EXPECT_FALSE(InputSliceWalker::SameControlInputs(bare1, nullptr));

  struct Case {
    int lowA, lowB;
    int invertedA, invertedB;
    bool same;
  };
  const Case cases[] = {{1, 1, 0, 0, true}, {1, 2, 0, 0, false}, {1, 1, 0, 1, false}};
  int n = 0;
  for (const Case& k : cases) {
    NDB::Node* a = db_.NewNode("a" + std::to_string(n));
    NDB::Node* b = db_.NewNode("b" + std::to_string(n++));
    AddInput(a, "enable", 1)->NewSlice(0, 1, c, k.lowA)->Inverted() = k.invertedA;
    AddInput(b, "enable", 1)->NewSlice(0, 1, c, k.lowB)->Inverted() = k.invertedB;
    EXPECT_EQ(InputSliceWalker::SameControlInputs(a, b), k.same) << k.lowA << " " << k.lowB;
    // A node without the control differs from one that has it.
    EXPECT_EQ(InputSliceWalker::SameControlInputs(a, bare1), false);
  }
}

TEST_F(SlicePassTest, CopySliceShiftsAndKeepsInversion) {
  NDB::Port* a = db_.NewDesignInput("a");
  a->Width() = 8;
  NDB::Node* node = db_.NewNode("n");
  NDB::Input* from = AddInput(node, "from", 8);
  NDB::Slice* original = from->NewSlice(1, 3, a, 5);
  original->Inverted() = 1;
  NDB::Input* to = AddInput(node, "to", 16);

  EXPECT_TRUE(SliceCopier(to, 8).CopySlice(original));
  const NDB::Slice* copy = to->GetSliceAt(9);
  ASSERT_NE(copy, nullptr);
  int low = 0;
  EXPECT_EQ(copy->GetSource(&low), a);
  EXPECT_EQ(low, 5);
  EXPECT_EQ(copy->DestLow().Get(), 9);
  EXPECT_EQ(copy->Width().Get(), 3);
  EXPECT_EQ(copy->Inverted().Get(), 1);

  EXPECT_FALSE(SliceCopier(nullptr, 0).CopySlice(original));
  EXPECT_FALSE(SliceCopier(to, 0).CopySlice(nullptr));
  EXPECT_TRUE(TakeMessages().empty());
}

// A slice whose source is gone cannot be re-created: the copy reports failure
// instead of touching a slice that was never made.
TEST_F(SlicePassTest, CopyOfASourcelessSliceFails) {
  NDB::Node* node = db_.NewNode("n");
  NDB::Input* to = AddInput(node, "to", 8);
  NDB::Node* other = db_.NewNode("m");
  NDB::Input* from = AddInput(other, "from", 8);
  NDB::Port* q = AddOutput(other, "q", 8);
  NDB::Slice* slice = from->NewSlice(0, 8, q, 0);
  // A slice made without a source, as a corrupt or partial design might hold.
  NDB::Slice orphan(nullptr, from, 0);
  EXPECT_FALSE(SliceCopier(to, 0).CopySlice(&orphan));
  EXPECT_EQ(to->SliceCount(), 0);
  EXPECT_TRUE(SliceCopier(to, 0).CopySlice(slice));
  TakeMessages();
}

} // namespace
