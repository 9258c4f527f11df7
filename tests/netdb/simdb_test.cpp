/*
 * Tests SimDB's node table, per-node ports and parameters, slices between ports, clocks and
 * parameter values. They cover lookups as the name index grows, is rebuilt after deletions or is
 * dropped, and the walk order of nodes, ports and parameters. Slice tests cover wide ones slices
 * being turned into inverted zeros, overlap reporting, refused requests and what deletion or Reset
 * does to fanout. Warnings are checked as exact text through TakeMessages and MessagesText, so the
 * queue is emptied around every test, and Describer gives a whole database as text for comparison.
 */
#include "netdb_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace NDB;
using netdb_test::Describer;
using netdb_test::MessagesText;
using netdb_test::NewInput;
using netdb_test::NewOutput;
using netdb_test::TakeMessages;

class SimDBTest : public ::testing::Test {
protected:
  // Emptying the queue at both ends keeps a message from one test out of another test's expected
  // list.
  void SetUp() override { ClearQueuedMessages(); }
  void TearDown() override { ClearQueuedMessages(); }

  SimDB db;
};

TEST_F(SimDBTest, FreshDatabaseHasOnlyTopWithItsConstants) {
  // NodeCount leaves out (top); the Describer text shows (top) holding only the (one) and (zero)
  // outputs.
  EXPECT_EQ(db.NodeCount(), 0);
  EXPECT_EQ(db.ClockCount(), 0);
  EXPECT_EQ(Describer::Of(db), "clocks 0\n"
                               "node (top) clock -1 code 0\n"
                               " port (one) dir 1 width 1 fanout 0\n"
                               " port (zero) dir 1 width 1 fanout 0\n");
  EXPECT_EQ(db.GetZero(), db.GetTopPort("(zero)"));
  EXPECT_EQ(db.GetOne(), db.GetTopPort("(one)"));
  // A top parameter that was never set reads back as an empty string.
  EXPECT_EQ(db.GetTopParameterString("dll_path"), "");
  db.SetTopParameter("dll_path", "/opt/bin");
  EXPECT_EQ(db.GetTopParameterString("dll_path"), "/opt/bin");
}

// The name table grows and is rebuilt after deletions: every node stays
// findable, a deleted name is free again, and creation order is kept.
TEST_F(SimDBTest, ManyNodesStayFindableThroughGrowthAndDeletion) {
  std::vector<Node*> made;
  // Enough nodes to make the name table grow several times; deleting every third index from 0 (0,
  // 3, ..., 999) removes 334 of them and leaves 666.
  for (int i = 0; i < 1000; ++i)
    made.push_back(db.NewNode("n" + std::to_string(i)));
  for (int i = 0; i < 1000; i += 3)
    db.DeleteNode(made[static_cast<size_t>(i)]);
  EXPECT_EQ(db.NodeCount(), 666);
  for (int i = 0; i < 1000; ++i)
    EXPECT_EQ(db.GetNode("n" + std::to_string(i)), made[static_cast<size_t>(i)]) << i;
  // A deleted name can be used again; the new node goes to the end of the walk, so the order
  // starts n1, n2 and ends with n0, giving 666 + 1 = 667 names.
  Node* again = db.NewNode("n0");
  EXPECT_EQ(db.GetNode("n0"), again);
  std::vector<std::string> order;
  struct Collect {
    std::vector<std::string>* names;
    int Add(Node* node) {
      names->emplace_back(node->GetName());
      return 0;
    }
  } collect{&order};
  db.ForEachNode(MakeMemberCallback(&collect, &Collect::Add));
  ASSERT_EQ(order.size(), 667u);
  EXPECT_EQ(order[0], "n1");
  EXPECT_EQ(order[1], "n2");
  EXPECT_EQ(order.back(), "n0");
  EXPECT_EQ(TakeMessages().size(), 0u);
}

// Dropping the name index changes no answer: each kind of lookup after a drop
// (find, create, duplicate, delete) files every node again first.
TEST_F(SimDBTest, DroppedNodeIndexIsRebuiltByTheNextLookup) {
  std::vector<Node*> made;
  // After each DropNodeIndex a different kind of call (find, create, duplicate, delete) must still
  // see every node.
  for (int i = 0; i < 300; ++i)
    made.push_back(db.NewNode("n" + std::to_string(i)));
  db.DropNodeIndex();
  EXPECT_EQ(db.GetNode("n299"), made[299]);
  db.DropNodeIndex();
  Node* added = db.NewNode("added");
  EXPECT_EQ(db.GetNode("added"), added);
  EXPECT_EQ(db.GetNode("n0"), made[0]);
  db.DropNodeIndex();
  // After a drop, a name that is already taken still returns the existing node and queues the
  // level 3 collision message.
  EXPECT_EQ(db.NewNode("n7"), made[7]);
  EXPECT_EQ(MessagesText(TakeMessages()), "3 Namespace collision when creating node. Name:n7\n");
  db.DropNodeIndex();
  // DeleteNode nulls made[5], so the final loop compares nullptr with the failed lookup of n5.
  db.DeleteNode(made[5]);
  EXPECT_EQ(made[5], nullptr);
  EXPECT_EQ(db.GetNode("n5"), nullptr);
  db.DropNodeIndex();
  EXPECT_EQ(db.GetNode("missing"), nullptr);
  for (int i = 0; i < 300; ++i)
    EXPECT_EQ(db.GetNode("n" + std::to_string(i)), made[static_cast<size_t>(i)]) << i;
  // 300 made, plus added, minus the deleted n5, leaves 300.
  EXPECT_EQ(db.NodeCount(), 300);
  EXPECT_EQ(TakeMessages().size(), 0u);
}

TEST_F(SimDBTest, NodeNamesAreUniqueAndLookupsCreateNothing) {
  Node* first = db.NewNode("u1");
  // A second NewNode with a taken name returns the first node instead of making a new one and
  // queues a level 3 warning.
  EXPECT_EQ(db.NewNode("u1"), first);
  EXPECT_EQ(db.NodeCount(), 1);
  EXPECT_EQ(MessagesText(TakeMessages()), "3 Namespace collision when creating node. Name:u1\n");

  EXPECT_EQ(db.GetNode("nope"), nullptr);
  EXPECT_EQ(first->GetPort("nope"), nullptr);
  EXPECT_EQ(first->GetParameter("nope"), nullptr);
  // Clock number 0 stands for a name that is not a clock, as the Describer line for nope shows.
  EXPECT_EQ(db.GetClockNumber("nope"), 0);
  EXPECT_EQ(db.NodeCount(), 1);
  EXPECT_EQ(db.ClockCount(), 0);
  EXPECT_EQ(first->PortCount(), 0);
  EXPECT_EQ(first->ParameterCount(), 0);
  EXPECT_EQ(Describer::Of(db, {"nope"}), "clocks 0\nclock nope 0\n"
                                         "node (top) clock -1 code 0\n"
                                         " port (one) dir 1 width 1 fanout 0\n"
                                         " port (zero) dir 1 width 1 fanout 0\n"
                                         "node u1 clock -1 code 0\n");
}

TEST_F(SimDBTest, NodesWalkInCreationOrder) {
  // Nodes are walked in creation order, not by name, so zeta comes before alpha.
  for (const char* name : {"zeta", "alpha", "mid"})
    db.NewNode(name);
  struct Names {
    std::string text;
    int Add(Node* node) {
      text += std::string(node->GetName()) + " ";
      return 0;
    }
  } names;
  db.ForEachNode(MakeMemberCallback(&names, &Names::Add));
  EXPECT_EQ(names.text, "zeta alpha mid ");
}

TEST_F(SimDBTest, PortsWalkInByteOrderAndRejectDuplicatesAndBadDirections) {
  Node* node = db.NewNode("n");
  Port* upper = node->NewPort("A", Port::kOutput);
  node->NewPort("a", Port::kInput);
  node->NewPort("(zero)", Port::kOutput);
  // A duplicate name returns the existing port even when the requested direction differs.
  EXPECT_EQ(node->NewPort("A", Port::kInput), upper);
  // Direction code 2 is neither input nor output, so NewPort returns nullptr, queues a level 5
  // message and adds no port.
  EXPECT_EQ(node->NewPort("b", 2), nullptr);
  EXPECT_EQ(node->GetPort("b"), nullptr);
  EXPECT_EQ(MessagesText(TakeMessages()),
            "3 Encountered duplicate port name 'A' on node 'n'. Ports require unique names.\n"
            "5 Unrecognized Port direction code in NewPort.\n");
  // The substring starts at node n, which skips (top). Ports come out in byte order: (zero) before
  // A before a, because '(' sorts below 'A' and 'A' below 'a'. A port named (zero) on an ordinary
  // node is just a port.
  EXPECT_EQ(Describer::Of(db).substr(Describer::Of(db).find("node n")), "node n clock -1 code 0\n"
                                                                        " port (zero) dir 1 width 1 fanout 0\n"
                                                                        " port A dir 1 width 1 fanout 0\n"
                                                                        " port a dir 0 width 1 fanout 0 spare 0\n");
}

// A node with many ports and parameters, made in no particular order, still
// finds each by name, rejects duplicates, walks its ports in byte order and
// its parameters in the order they were first set.
TEST_F(SimDBTest, ManyPortsAndParametersKeepTheirOrderAndLookups) {
  Node* node = db.NewNode("wide");
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i)
    names.push_back("p" + std::to_string((i * 37) % 60));
  for (size_t i = 0; i < names.size(); ++i)
    node->NewPort(names[i], i % 2 == 0 ? Port::kInput : Port::kOutput);
  for (const std::string& name : names) {
    // Setting a name first to a number and then to its own text replaces the value without adding
    // a second parameter, so each parameter's text is its name and the count stays 60.
    node->SetParameter(name, 1);
    node->SetParameter(name, name);
  }
  EXPECT_EQ(node->NewPort("p7", Port::kOutput), node->GetPort("p7"));
  EXPECT_EQ(MessagesText(TakeMessages()),
            "3 Encountered duplicate port name 'p7' on node 'wide'. Ports require unique names.\n");
  EXPECT_EQ(node->PortCount(), 60);
  EXPECT_EQ(node->ParameterCount(), 60);
  for (const std::string& name : names) {
    ASSERT_NE(node->GetPort(name), nullptr) << name;
    EXPECT_EQ(node->GetPort(name)->GetName(), name);
    EXPECT_EQ(node->GetParameter(name)->GetValue().ToString(), name);
  }
  EXPECT_EQ(node->GetPort("p60"), nullptr);
  EXPECT_EQ(node->GetParameter("p60"), nullptr);

  struct Walk {
    std::vector<std::string> seen;
    int Port(NDB::Port* port) {
      seen.push_back(port->GetName());
      return 0;
    }
    int Parameter(NDB::Parameter* parameter) {
      seen.push_back(parameter->GetName());
      return 0;
    }
  } ports, parameters;
  node->ForEachPort(MakeMemberCallback(&ports, &Walk::Port));
  node->ForEachParameter(MakeMemberCallback(&parameters, &Walk::Parameter));
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // Ports walk in sorted byte order whatever order they were made in, while parameters walk in the
  // order in which each name was first set.
  EXPECT_EQ(ports.seen, sorted);
  EXPECT_EQ(parameters.seen, names);
}

// A ones slice that reaches beyond bit 31 of the 32-bit simulation constant is
// turned into an inverted zeros slice; anything else keeps its source.
TEST_F(SimDBTest, WideOnesSlicesBecomeInvertedZeros) {
  struct Case {
    int width, sourceLow;
    bool converted;
  };
  // A case converts when sourceLow + width goes past 32: 40+0 and 33+0 do, 1+32 and 5+35 do, but
  // 32+0 and 1+31 end exactly at bit 31 and keep (one).
  const Case cases[] = {{40, 0, true}, {32, 0, false}, {1, 31, false}, {1, 32, true}, {5, 35, true}, {33, 0, true}};
  Node* node = db.NewNode("n");
  int zeroFanout = 0, oneFanout = 0;
  for (const Case& c : cases) {
    // The name is built from the case's numbers so every case gets its own 64-bit input, wide
    // enough for every slice.
    Input* input = NewInput(node, "in" + std::to_string(c.width) + "_" + std::to_string(c.sourceLow), 64);
    Slice* slice = input->NewSlice(0, c.width, db.GetOne(), c.sourceLow);
    (c.converted ? zeroFanout : oneFanout)++;
    EXPECT_EQ(slice->GetSource(), c.converted ? db.GetZero() : db.GetOne()) << c.width << " " << c.sourceLow;
    EXPECT_EQ(slice->Inverted().Get(), c.converted ? 1 : 0);
    EXPECT_EQ(slice->Width().Get(), c.width);
    // Conversion changes only the source and the inverted flag; width and source low bit stay as
    // requested.
    EXPECT_EQ(slice->GetSourceLow(), c.sourceLow);
  }
  EXPECT_EQ(db.GetZero()->GetFanout(), zeroFanout);
  EXPECT_EQ(db.GetOne()->GetFanout(), oneFanout);
  // Only (top)'s own constant converts, not a port that merely shares its name.
  Port* lookalike = NewOutput(db.NewNode("m"), "(one)", 64);
  EXPECT_EQ(NewInput(node, "x", 64)->NewSlice(0, 40, lookalike, 0)->GetSource(), lookalike);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(SimDBTest, SlicesAreFoundByBitAndBySourceAndOverlapsAreReported) {
  Node* node = db.NewNode("n");
  Port* p = NewOutput(node, "p", 8);
  Port* q = NewOutput(node, "q", 8);
  Input* input = NewInput(node, "in", 8);
  // low covers bits [0:3] from p and high covers bits [4:7] from q.
  Slice* low = input->NewSlice(0, 4, p, 0);
  Slice* high = input->NewSlice(4, 4, q, 0);
  EXPECT_TRUE(TakeMessages().empty()) << "sharing no bit is no overlap";
  EXPECT_EQ(input->GetSliceAt(3), low);
  EXPECT_EQ(input->GetSliceAt(4), high);
  EXPECT_EQ(input->GetSliceAt(8), nullptr);
  EXPECT_EQ(input->GetSliceAt(-1), nullptr);

  // middle covers [2:5], which meets low at bits 2–3 and high at bits 4–5, so two warnings are
  // queued, each naming the new slice's source p. The slice is still added, and bit 3 still
  // resolves to low.
  Slice* middle = input->NewSlice(2, 4, p, 2);
  EXPECT_EQ(MessagesText(TakeMessages()), "3 Ignored overlapping bit Slice found in Input Port in (link source: p)\n"
                                          "3 Ignored overlapping bit Slice found in Input Port in (link source: p)\n");
  EXPECT_EQ(input->SliceCount(), 3);
  EXPECT_EQ(input->GetSliceAt(3), low);
  // FindSliceBySource returns middle here, not low, although both read from p.
  EXPECT_EQ(input->FindSliceBySource("p"), middle);
  EXPECT_EQ(input->FindSliceBySource("q"), high);
  EXPECT_EQ(input->FindSliceBySource("r"), nullptr);
  EXPECT_EQ(p->GetFanout(), 2);

  // Ranges that share only an end bit pass, as do one-bit slices on one bit.
  Input* other = NewInput(node, "other", 8);
  // These cover [0:3], [3:6] and [7:7] from p, then [7:7] again from q: a shared end bit 3 and a
  // repeated single bit 7 queue no warning.
  other->NewSlice(0, 4, p, 0);
  other->NewSlice(3, 4, p, 0);
  other->NewSlice(7, 1, p, 0);
  other->NewSlice(7, 1, q, 0);
  EXPECT_TRUE(TakeMessages().empty());

  // Slices reaching past bit 2^31 - 1 (only a caller of the API can ask for
  // them) still have their overlaps found: the input's bound saturates.
  Input* far = NewInput(node, "far", 8);
  // INT32_MAX - 1 + 10 does not fit in int, so the input's upper bound stops at INT32_MAX. A query
  // at INT32_MAX still overlaps it, and one ending at INT32_MAX - 16 lies below its start.
  far->NewSlice(INT32_MAX - 1, 10, p, 0);
  EXPECT_FALSE(far->StartsAboveAllSlices(INT32_MAX));
  EXPECT_EQ(far->CountOverlaps(INT32_MAX, 2), 1);
  EXPECT_EQ(far->CountOverlaps(INT32_MAX - 20, 5), 0);
}

TEST_F(SimDBTest, BadSliceRequestsChangeNothing) {
  Node* node = db.NewNode("n");
  Port* p = NewOutput(node, "p", 8);
  Input* mine = NewInput(node, "mine", 8);
  Input* theirs = NewInput(node, "theirs", 8);
  // A null source gives no slice and queues a level 5 message.
  EXPECT_EQ(mine->NewSlice(0, 1, nullptr, 0), nullptr);
  Slice* none = nullptr;
  // DelSlice takes the pointer by reference; a null one is refused with a level 5 message.
  mine->DelSlice(none);
  Slice* foreign = theirs->NewSlice(0, 8, p, 0);
  Slice* held = foreign;
  // A slice owned by another input is refused: held is left as it was and theirs keeps its slice.
  mine->DelSlice(held);
  EXPECT_EQ(held, foreign);
  EXPECT_EQ(theirs->SliceCount(), 1);
  EXPECT_EQ(MessagesText(TakeMessages()),
            "5 Passed a null ptr into Input::NewSlice.\n"
            "5 Input::DelSlice was passed a null ptr. Cannot proceed without corrupting data.\n"
            "5 Input::DelSlice was passed a slice of another input. Cannot proceed without corrupting data.\n");

  // Deleting through the owning input nulls held and takes p's fanout back to 0.
  theirs->DelSlice(held);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(theirs->SliceCount(), 0);
  EXPECT_EQ(p->GetFanout(), 0);
}

// Under AddressSanitizer these fail if any slice touches a freed port.
TEST_F(SimDBTest, DeletingTheDatabaseInEitherOrderTouchesNoFreedPort) {
  // The two passes make the node that drives the slice either before or after the node that reads
  // it, so both destruction orders are checked.
  for (bool driverFirst : {true, false}) {
    auto owned = std::make_unique<SimDB>();
    Node* a = owned->NewNode(driverFirst ? "a" : "b");
    Node* b = owned->NewNode(driverFirst ? "b" : "a");
    Node* driver = driverFirst ? a : b;
    Node* reader = driverFirst ? b : a;
    NewInput(reader, "in", 8)->NewSlice(0, 8, NewOutput(driver, "out", 8), 0);
    // A (top) design output reads from the reader, so Reset must also undo a slice held by (top).
    owned->NewDesignOutput("y")->AsInput()->NewSlice(0, 8, reader->NewPort("out", Port::kOutput), 0);
    // Reset removes every node and the design output y but keeps (top)'s two constants, and the
    // database can be filled again afterwards.
    owned->Reset();
    EXPECT_EQ(owned->NodeCount(), 0);
    EXPECT_EQ(owned->GetTop()->PortCount(), 2);
    NewInput(owned->NewNode("c"), "in", 8)->NewSlice(0, 8, NewOutput(owned->NewNode("d"), "out", 8), 0);
    owned.reset();
  }
}

TEST_F(SimDBTest, DeleteNodeTakesItsSlicesAlong) {
  Node* driver = db.NewNode("driver");
  Node* reader = db.NewNode("reader");
  Node* last = db.NewNode("last");
  Port* out = NewOutput(driver, "out", 8);
  Input* driverIn = NewInput(driver, "in", 8);
  driverIn->NewSlice(0, 8, db.NewDesignInput("a"), 0);
  NewInput(reader, "in", 8)->NewSlice(0, 8, out, 0);
  Input* y = db.NewDesignOutput("y")->AsInput();
  y->NewSlice(0, 4, out, 0);
  y->NewSlice(4, 4, NewOutput(reader, "out", 8), 0);

  Node* doomed = driver;
  // Deleting driver removes its own input slice (a's fanout drops to 0), reader's slice from
  // driver.out, and y's low slice; y's high slice from reader.out stays.
  db.DeleteNode(doomed);
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(db.NodeCount(), 2);
  EXPECT_EQ(db.GetNode("driver"), nullptr);
  EXPECT_EQ(db.GetNode("last"), last);
  EXPECT_EQ(db.GetTopPort("a")->GetFanout(), 0);
  EXPECT_EQ(reader->GetPort("in")->AsInput()->SliceCount(), 0);
  EXPECT_EQ(y->SliceCount(), 1);
  EXPECT_EQ(y->GetSliceAt(4)->GetSource(), reader->GetPort("out"));

  Node* top = db.GetTop();
  SimDB other;
  Node* stranger = other.NewNode("reader");
  // Deleting (top), a node from another database, or a null pointer is refused and changes
  // nothing; these three calls queue two copies of the same level 5 message.
  db.DeleteNode(top);
  db.DeleteNode(stranger);
  Node* none = nullptr;
  db.DeleteNode(none);
  EXPECT_EQ(top, db.GetTop());
  EXPECT_EQ(db.NodeCount(), 2);
  const std::string refused =
      "5 Attempted to delete node using a pointer that wasn't in the inventory. Node list corrupted?\n";
  EXPECT_EQ(MessagesText(TakeMessages()), refused + refused);
}

TEST_F(SimDBTest, ParameterValuesReadAsTextOrNumber) {
  struct Case {
    ParamValue value;
    const char* text;
    int number;
  } const cases[] = {{ParamValue("7"), "7", 0},
                     {ParamValue(7), "7", 7},
                     {ParamValue(0), "0", 0},
                     {ParamValue(std::string()), "0", 0},
                     {ParamValue(static_cast<const char*>(nullptr)), "0", 0},
                     {ParamValue(-12), "-12", -12}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.ToString(), c.text);
    EXPECT_EQ(c.value.GetInt(), c.number);
  }
  ParamValue value(5);
  // SetString returns the new text, and the number read back afterwards is 0.
  EXPECT_EQ(value.SetString("abc"), "abc");
  EXPECT_EQ(value.GetInt(), 0);
  value.SetInt(9);
  EXPECT_EQ(value.ToString(), "9");
  EXPECT_TRUE(ParamValue(3) == ParamValue(3));
  EXPECT_TRUE(ParamValue("x") == ParamValue("x"));
  EXPECT_FALSE(ParamValue("x") == ParamValue(0));
}

TEST_F(SimDBTest, ParameterQueryAnswersOnlyKnownNames) {
  Node* node = db.NewNode("n");
  node->SetParameter("WIDTH", 8);
  node->SetParameter("MODE", "slow");
  node->SetParameter("WIDTH", "wide");
  // The query returns 1 and fills out when the name exists; for an unknown name or nullptr it
  // returns 0 and leaves out untouched, so 42 survives.
  const ParamQuery query = MakeMemberCallback(node, &Node::GetParameterValue);

  ParamValue out(42);
  EXPECT_EQ(query("absent", &out), 0);
  EXPECT_EQ(query(nullptr, &out), 0);
  EXPECT_EQ(out.GetInt(), 42);
  EXPECT_EQ(query("WIDTH", &out), 1);
  EXPECT_EQ(out.ToString(), "wide");
  EXPECT_EQ(node->ParameterCount(), 2);
  // WIDTH, reset to text, keeps its first-set place before MODE, and a text value prints 0 as its
  // number.
  EXPECT_EQ(Describer::Of(db).substr(Describer::Of(db).find("node n")),
            "node n clock -1 code 0\n param WIDTH = 0 'wide'\n param MODE = 0 'slow'\n");
}

// Dropped parameters are gone from every node but (top), the indexed lists
// included, and parameters set afterwards are kept and found again.
TEST_F(SimDBTest, DroppedParametersLeaveTopsAndAllowNewOnes) {
  Node* few = db.NewNode("few");
  few->SetParameter("WIDTH", 8);
  Node* many = db.NewNode("many");
  for (int i = 0; i < 40; ++i)
    many->SetParameter("p" + std::to_string(i), i);
  db.SetTopParameter("dll_path", "/models");
  // After the drop, few and many lose every parameter and every lookup by name fails, while the
  // top parameter set earlier still reads back.
  db.DropParameters();
  EXPECT_EQ(few->ParameterCount(), 0);
  EXPECT_EQ(few->GetParameter("WIDTH"), nullptr);
  EXPECT_EQ(many->ParameterCount(), 0);
  EXPECT_EQ(many->GetParameter("p7"), nullptr);
  EXPECT_EQ(db.GetTopParameterString("dll_path"), "/models");

  for (int i = 0; i < 40; ++i)
    many->SetParameter("q" + std::to_string(i), i);
  EXPECT_EQ(many->ParameterCount(), 40);
  EXPECT_EQ(many->GetParameter("q31")->GetValue().GetInt(), 31);
  EXPECT_EQ(many->GetParameter("p31"), nullptr);
}

TEST_F(SimDBTest, ClocksAreNumberedFromOne) {
  EXPECT_EQ(db.AddClock("clk"), 1);
  EXPECT_EQ(db.AddClock("clk2"), 2);
  // A repeated clock name returns its first number, adds no clock and queues a level 2 warning.
  EXPECT_EQ(db.AddClock("clk"), 1);
  EXPECT_EQ(db.ClockCount(), 2);
  EXPECT_EQ(db.GetClockNumber("clk2"), 2);
  EXPECT_EQ(MessagesText(TakeMessages()),
            "2 Attemped to create clocks with duplicate names. Proceeding, assuming the clocks ARE IDENTICAL.\n");
}

TEST_F(SimDBTest, ClampToPortsNarrowsToDestinationThenSource) {
  Node* node = db.NewNode("n");
  Port* source = NewOutput(node, "src", 6);
  // Destination width 8 from bit 2 leaves room for 8 - 2 = 6 bits, and source width 6 from bit 1
  // leaves 6 - 1 = 5, so the width of 10 narrows in two steps to 5, with one warning for each
  // step.
  Slice* slice = NewInput(node, "dst", 8)->NewSlice(2, 10, source, 1);
  slice->ClampToPorts();
  EXPECT_EQ(slice->Width().Get(), 5);
  EXPECT_EQ(MessagesText(TakeMessages()),
            "2 INTERNAL WARNING. Overwide slice on 'dst'.  bitwid=10  lobit=2  parent.bitwid=8  newwid=6\n"
            "2 INTERNAL WARNING. Overflowing slice on 'dst'.  bitwid=6  lobit=1  destwid=6  newwid=5\n");
  // A slice that already fits is left as it is and queues nothing.
  slice->ClampToPorts();
  EXPECT_TRUE(TakeMessages().empty());
}

} // namespace
