#include "sim/graph_builder.h"

#include "sim/build_context.h"

#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "sim/manager.h"
#include "sim/model_dll_path.h"
#include "sim/node_adapter.h"
#include "sim/node_constant_sngl.h"
#include "sim/node_downshifter.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "sim/port_constant.h"
#include "sim/port_in.h"
#include "support/message_queue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Message {
  int level;
  std::string text;
};

std::vector<Message> TakeMessages() {
  std::vector<Message> messages;
  Message m;
  while (PopQueuedMessage(&m.level, &m.text, MessageLevel::Info))
    messages.push_back(m);
  return messages;
}

// A design built in memory: design inputs and outputs of (top), wired by slices.
class GraphBuilderTest : public ::testing::Test {
protected:
  GraphBuilderTest() { ClearQueuedMessages(); }
  ~GraphBuilderTest() override { ClearQueuedMessages(); }

  NDB::Port* In(const std::string& name, int width) {
    NDB::Port* port = db.NewDesignInput(name);
    port->Width() = width;
    return port;
  }
  NDB::Input* Out(const std::string& name, int width) {
    NDB::Input* port = db.NewDesignOutput(name)->AsInput();
    port->Width() = width;
    return port;
  }
  static void Feed(NDB::Input* dest, int destLow, int width, NDB::Port* source, int sourceLow, bool inverted = false) {
    NDB::Slice* slice = dest->NewSlice(destLow, width, source, sourceLow);
    if (inverted)
      slice->Inverted() = 1;
  }

  bool Build() {
    const bool failed = Sim::GraphBuilder::Build(db, manager);
    messages = TakeMessages();
    return failed;
  }

  template <typename T>
  T* Node(const std::string& name) {
    return dynamic_cast<T*>(manager.FindNode(name));
  }
  void Write(const std::string& input, uint64_t value) {
    Node<Sim::Node_Perimeter_In>(input)->SetInput64(static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32));
  }
  int64_t Read(const std::string& output) { return Node<Sim::Node_Perimeter_Out>(output)->ReadInt64(); }
  Sim::Port_Base* DriverOf(const std::string& output) {
    return dynamic_cast<Sim::Port_In*>(Node<Sim::Node_Perimeter_Out>(output)->GetPort())->GetDriver();
  }
  bool HasMessage(int level, const std::string& text) const {
    for (const Message& m : messages) {
      if (m.level == level && m.text == text)
        return true;
    }
    return false;
  }

  NDB::SimDB db;
  Sim::Manager manager{"top"};
  std::vector<Message> messages;
};

TEST_F(GraphBuilderTest, OutputsWiredFromInputsCarryTheirValues) {
  NDB::Port* a = In("a", 8);
  NDB::Port* b = In("b", 16);
  NDB::Port* c = In("c", 4);
  NDB::Port* w = In("w", 40);
  Feed(Out("direct", 8), 0, 8, a, 0);
  Feed(Out("shifted", 8), 0, 8, b, 4);
  Feed(Out("inverted", 8), 0, 8, a, 0, true);
  NDB::Input* cat = Out("cat", 8);
  Feed(cat, 0, 4, a, 4);
  Feed(cat, 4, 4, c, 0, true);
  Feed(Out("ones", 8), 0, 8, db.GetOne(), 0);
  Feed(Out("wide", 40), 0, 40, w, 0);
  Feed(Out("wideshift", 8), 0, 8, w, 32, true);

  ASSERT_FALSE(Build());
  Write("a", 0xA5);
  Write("b", 0xFFF8);
  Write("c", 0x3);
  Write("w", 0x123456789Aull);
  manager.Run(0);

  EXPECT_EQ(Read("direct"), 0xA5);
  EXPECT_EQ(Read("shifted"), 0xFF);
  EXPECT_EQ(Read("inverted"), 0x5A);
  EXPECT_EQ(Read("cat"), 0xCA); // a[7:4] = 0xA low, ~c = 0xC high
  EXPECT_EQ(Read("ones"), 0xFF);
  EXPECT_EQ(Read("wide"), 0x123456789A);
  EXPECT_EQ(Read("wideshift"), 0xED); // ~0x12, after the shift
}

TEST_F(GraphBuilderTest, DownshiftersAreNamedBySourceAndShared) {
  NDB::Port* q = In("q", 16);
  Feed(Out("y", 8), 0, 8, q, 4);
  Feed(Out("z", 4), 0, 4, q, 4);
  Feed(Out("v", 4), 0, 4, q, 8);
  ASSERT_FALSE(Build());

  auto* shifter = Node<Sim::Node_Downshifter>("Downshift((top):q:4)");
  ASSERT_NE(shifter, nullptr);
  EXPECT_EQ(shifter->GetShift(), 4);
  Sim::Port_Base* to = shifter->FindPort("to");
  EXPECT_EQ(to->GetWidth(), 16);
  EXPECT_EQ(DriverOf("y"), to);
  EXPECT_EQ(DriverOf("z"), to);
  ASSERT_NE(Node<Sim::Node_Downshifter>("Downshift((top):q:8)"), nullptr);
  EXPECT_NE(DriverOf("v"), to);
}

TEST_F(GraphBuilderTest, SeveralSlicesMeetInAnAdapterNamedAfterTheInput) {
  NDB::Port* a = In("a", 4);
  NDB::Port* b = In("b", 4);
  NDB::Input* y = Out("y", 8);
  Feed(y, 0, 4, a, 0, true);
  Feed(y, 4, 4, b, 0);
  ASSERT_FALSE(Build());

  auto* adapter = Node<Sim::Node_Adapter>("Adapter((top):y)");
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->GetCount(), 2);
  EXPECT_EQ(DriverOf("y"), adapter->GetOutput());
  Write("a", 0x0);
  Write("b", 0x3);
  manager.Run(0);
  EXPECT_EQ(Read("y"), 0x3F); // the inversion acts inside the adapter
}

// A single slice narrower than its input fills only its own bits: the rest read
// 0, and an inversion covers only the slice.
TEST_F(GraphBuilderTest, NarrowSingleSliceLeavesOtherBitsZero) {
  NDB::Port* a = In("a", 8);
  Feed(Out("low", 8), 0, 4, a, 0);
  Feed(Out("lowinv", 8), 0, 4, a, 0, true);
  Feed(Out("mid", 8), 0, 3, a, 2);
  ASSERT_FALSE(Build());
  Write("a", 0xA5);
  manager.Run(0);
  EXPECT_EQ(Read("low"), 0x05);
  EXPECT_EQ(Read("lowinv"), 0x0A);
  EXPECT_EQ(Read("mid"), 0x01);
}

// A downshifter's amount has 16 bits; a slice starting higher takes an adapter.
TEST_F(GraphBuilderTest, ShiftsBeyondSixteenBitsGoThroughAnAdapter) {
  Feed(Out("far", 8), 0, 8, In("huge", 70000), 66000);
  ASSERT_FALSE(Build());
  EXPECT_NE(Node<Sim::Node_Adapter>("Adapter((top):far)"), nullptr);
  NUVO_UINTEGER value(0u, 70000);
  value.set_bit(66001, 1);
  value.set_bit(464, 1); // where a 16-bit amount would have wrapped to
  Node<Sim::Node_Perimeter_In>("huge")->SetInput(value);
  manager.Run(0);
  EXPECT_EQ(Read("far"), 0x02);
}

TEST_F(GraphBuilderTest, InputsWithoutASliceAtBitZeroFloat) {
  NDB::Port* a = In("a", 8);
  Out("none", 8);
  Feed(Out("high", 8), 2, 4, a, 0);
  Out("wide", 40);
  ASSERT_FALSE(Build());
  EXPECT_TRUE(HasMessage(MessageLevel::Warning, "Found a floating input port    (unconnected: (top).none)"));
  EXPECT_TRUE(HasMessage(MessageLevel::Warning, "Found a floating input port    (unconnected: (top).high)"));
  EXPECT_EQ(DriverOf("none"), Sim::TopNode()->UnusedPort());
  EXPECT_EQ(DriverOf("high"), Sim::TopNode()->UnusedPort());
  manager.Run(0);
  EXPECT_TRUE(Node<Sim::Node_Perimeter_Out>("wide")->ReadValue().has_x());
}

// Database nodes become cells whose inputs are linked in the last pass, directly
// and through a downshifter from a design input.
TEST_F(GraphBuilderTest, CellInputsAreLinkedFromTheirSlices) {
  NDB::Port* a = In("a", 8);
  auto reduction = [&](const std::string& name, int width, int sourceLow) {
    NDB::Node* node = db.NewNode(name);
    node->OperatorCode() = 7; // AND reduction
    node->SetParameter("width_datain", width);
    NDB::Input* datain = node->NewPort("datain", NDB::Port::kInput)->AsInput();
    datain->Width() = width;
    Feed(datain, 0, width, a, sourceLow);
    NDB::Port* dataout = node->NewPort("dataout", NDB::Port::kOutput);
    Feed(Out(name + "_y", 1), 0, 1, dataout, 0);
  };
  reduction("all", 8, 0);
  reduction("upper", 4, 4);
  ASSERT_FALSE(Build());
  EXPECT_NE(Node<Sim::Node_Downshifter>("Downshift((top):a:4)"), nullptr);

  const std::pair<uint64_t, std::pair<int, int>> cases[] = {
      {0xFF, {1, 1}}, {0xF0, {0, 1}}, {0x7F, {0, 0}}, {0x0F, {0, 0}}};
  for (const auto& [value, expected] : cases) {
    Write("a", value);
    manager.Run(0);
    EXPECT_EQ(Read("all_y"), expected.first) << value;
    EXPECT_EQ(Read("upper_y"), expected.second) << value;
  }
}

// A connection narrower than the cell's port fills only the port's low bits:
// the rest read 0, whether the slice starts at bit 0 of its source or higher,
// and an inversion covers only the connection. Every width that differs from
// the port's is named in a Warning; the wider connection gives its low bits.
TEST_F(GraphBuilderTest, CellPortsReadOnlyTheBitsTheirConnectionNames) {
  NDB::Port* a = In("a", 8);
  NDB::Port* w = In("w", 64);
  struct Case {
    const char* name;
    int code; // 7 AND, 3 OR reduction
    int portWidth;
    NDB::Port* source;
    int sourceLow;
    int width;
    bool inverted;
    uint64_t value;
    int expected;
  };
  const Case cases[] = {
      {"low", 7, 3, a, 0, 2, false, 0x07, 0},            // a[1:0] = 11, bit 2 not named
      {"lowinv", 3, 3, a, 0, 2, true, 0x03, 0},          // ~a[1:0] = 00, bit 2 not inverted
      {"mid", 7, 3, a, 1, 2, false, 0x0E, 0},            // a[2:1] = 11
      {"exact", 7, 3, a, 0, 3, false, 0x07, 1},          // no message
      {"wider", 7, 3, a, 0, 4, false, 0x07, 1},          // a[3:0] into 3 bits
      {"wide", 3, 40, w, 0, 4, false, 1ull << 35, 0},    // w[3:0], bit 35 not named
      {"wideup", 3, 40, w, 8, 30, false, 1ull << 39, 0}, // w[37:8], bit 39 not named
      {"ones", 7, 40, db.GetOne(), 0, 1, false, 0, 0},   // 1'b1: one bit of ones, not 40
  };
  for (const Case& c : cases) {
    NDB::Node* node = db.NewNode(c.name);
    node->OperatorCode() = c.code;
    node->SetParameter("width_datain", c.portWidth);
    NDB::Input* datain = node->NewPort("datain", NDB::Port::kInput)->AsInput();
    datain->Width() = c.width;
    Feed(datain, 0, c.width, c.source, c.sourceLow, c.inverted);
    Feed(Out(std::string(c.name) + "_y", 1), 0, 1, node->NewPort("dataout", NDB::Port::kOutput), 0);
  }
  ASSERT_FALSE(Build());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.source == a ? "a" : "w", c.value);
    manager.Run(0);
    EXPECT_EQ(Read(std::string(c.name) + "_y"), c.expected);
    const std::string warning = "Connection width differs from the port: " + std::string(c.name) + ".datain has " +
                                std::to_string(c.portWidth) + " bits, its connection " + std::to_string(c.width) +
                                " (a width parameter may be missing)";
    EXPECT_EQ(HasMessage(MessageLevel::Warning, warning), c.width != c.portWidth);
  }
}

// An adapter made under a database node's name replaces that node: links
// made after it that read the node find the adapter, which lacks the port.
TEST_F(GraphBuilderTest, LinksAfterANodeIsReplacedReachItsSuccessor) {
  NDB::Port* a = In("a", 2);
  auto reduction = [&](const std::string& name, int width) {
    NDB::Node* node = db.NewNode(name);
    node->OperatorCode() = 7; // AND reduction
    node->SetParameter("width_datain", width);
    NDB::Input* datain = node->NewPort("datain", NDB::Port::kInput)->AsInput();
    datain->Width() = width;
    return std::make_pair(datain, node->NewPort("dataout", NDB::Port::kOutput));
  };
  const auto named = reduction("Adapter(c:datain)", 1);
  Feed(named.first, 0, 1, a, 0);
  const auto c = reduction("c", 2);
  Feed(c.first, 0, 1, a, 0);
  Feed(c.first, 1, 1, a, 1);
  const auto d = reduction("d", 1);
  Feed(d.first, 0, 1, named.second, 0);
  Build();

  EXPECT_TRUE(HasMessage(MessageLevel::FatalError, "Node name 'Adapter(c:datain)' was not unique. This is an "
                                                   "unrecoverable design violation."));
  ASSERT_NE(Node<Sim::Node_Adapter>("Adapter(c:datain)"), nullptr);
  const auto* input = dynamic_cast<Sim::Port_In*>(manager.FindNode("d")->OwnPort("datain"));
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDriver(), Sim::TopNode()->UnusedPort());
}

TEST_F(GraphBuilderTest, ConstantOutputLinksStraightToTheConstantPort) {
  Feed(Out("y", 8), 0, 8, db.GetOne(), 0);
  ASSERT_FALSE(Build());
  EXPECT_EQ(DriverOf("y"), Sim::TopNode()->OnePort());
}

TEST_F(GraphBuilderTest, UnrecognisedCodesFailTheBuildAfterVisitingEveryNode) {
  db.SetTopParameter("dll_path", "/models/bin");
  NDB::Port* a = In("a", 8);
  Feed(Out("y", 8), 0, 8, a, 0);
  const int codes[] = {20, 0, -3, 24, 99, 115};
  for (int code : codes)
    db.NewNode("n" + std::to_string(code))->OperatorCode() = code;

  EXPECT_TRUE(Build());
  for (int code : codes) {
    EXPECT_TRUE(HasMessage(MessageLevel::FatalError, "Unrecognized operator code (" + std::to_string(code) +
                                                         ") for DB node n" + std::to_string(code)));
  }
  EXPECT_EQ(manager.FindNode("a"), nullptr); // no perimeter node, nothing linked
  EXPECT_EQ(manager.FindNode("y"), nullptr);
  EXPECT_EQ(Sim::ModelDllPath(), "/models/bin");
}

TEST_F(GraphBuilderTest, LinkingProblemsAreMessagesNotFailures) {
  NDB::Node* ghost = db.NewNode("ghost"); // never made into a simulation node
  NDB::Port* q = ghost->NewPort("q", NDB::Port::kOutput);
  q->Width() = 8;
  NDB::Input* shifted = Out("shifted", 4);
  Feed(shifted, 0, 4, q, 4);
  NDB::Input* direct = Out("direct", 8);
  Feed(direct, 0, 8, q, 0);
  Sim::GraphBuilder::Build(db, manager); // fails on ghost's code; only the passes below matter
  ClearQueuedMessages();

  Sim::BuildContext context(&manager);
  struct Case {
    std::function<bool()> link;
    bool result;
    int level;
    const char* text;
  };
  const Case cases[] = {
      {[&] { return context.LinkPort(nullptr); }, true, 5, "Port linking pass was given a null pointer"},
      {[&] { return context.LinkPort(shifted); }, false, 5, "Linker could not find downshifted output node ghost"},
      {[&] { return context.LinkPort(direct); }, true, 3, "Linker could not find output node ghost"},
      {[&] { return context.Connect(manager.EntryOf("(top)"), "(zero)", manager.EntryOf("nowhere"), "p", false); },
       false, 3, "Linker could not find input node nowhere"},
      {[&] { return context.Connect(manager.EntryOf("(top)"), "(zero)", manager.EntryOf("(top)"), "(one)", true); },
       false, 5, "Linker attempting to route data into a NON-INPUT port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.link(), c.result);
    const std::vector<Message> posted = TakeMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].level, c.level);
    EXPECT_EQ(posted[0].text, c.text);
  }
}

TEST_F(GraphBuilderTest, BuildIsBracketedByTraceMessagesAndSetsTheModelDirectory) {
  db.SetTopParameter("dll_path", "/x/bin");
  EXPECT_FALSE(Build());
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages.front().level, MessageLevel::Trace);
  EXPECT_EQ(messages.front().text, "(top build begins)");
  EXPECT_EQ(messages.back().text, "(top build ends)");
  EXPECT_EQ(Sim::ModelDllPath(), "/x/bin");

  NDB::SimDB without;
  Sim::Manager other("other");
  Sim::GraphBuilder::Build(without, other);
  EXPECT_EQ(Sim::ModelDllPath(), "");
}

// A chain of one-bit AND reductions from design input a to design output y,
// long enough that its inputs and nodes fill several blocks. LastReadsInput
// makes a slice only a hand-made file has: that input is read after its own
// cell was linked.
// How the chain's cells read each other.
enum class ChainKind {
  Forward,        // each cell reads the one made before it
  LastReadsInput, // the last cell reads the first one's input
  Backward,       // each cell reads the one made after it, linked later
};

void MakeChain(NDB::SimDB& database, ChainKind kind) {
  constexpr int kCells = 600;
  std::vector<NDB::Input*> inputs;
  std::vector<NDB::Port*> outputs;
  for (int i = 0; i < kCells; ++i) {
    NDB::Node* node = database.NewNode("c" + std::to_string(i));
    node->OperatorCode() = 7; // AND reduction
    node->SetParameter("width_datain", 1);
    inputs.push_back(node->NewPort("datain", NDB::Port::kInput)->AsInput());
    outputs.push_back(node->NewPort("dataout", NDB::Port::kOutput));
  }
  NDB::Port* const a = database.NewDesignInput("a");
  NDB::Input* const y = database.NewDesignOutput("y")->AsInput();
  if (kind == ChainKind::Backward) {
    for (int i = 0; i + 1 < kCells; ++i)
      inputs[i]->NewSlice(0, 1, outputs[i + 1], 0);
    inputs[kCells - 1]->NewSlice(0, 1, a, 0);
    y->NewSlice(0, 1, outputs[0], 0);
    return;
  }
  inputs[0]->NewSlice(0, 1, a, 0);
  for (int i = 1; i < kCells; ++i)
    inputs[i]->NewSlice(0, 1, i == kCells - 1 && kind == ChainKind::LastReadsInput ? inputs[0] : outputs[i - 1], 0);
  y->NewSlice(0, 1, outputs[kCells - 1], 0);
}

// A database that gives back what linking has read (inputs, and linked nodes
// whose outputs no later link reads) builds the same graph whichever way the
// cells read each other, and keeps every input while a slice reads one (the
// sanitizer build sees any read of memory given back).
TEST(GraphBuilderGiveBackTest, BuildsAsWithoutGivingBack) {
  for (const ChainKind kind : {ChainKind::Forward, ChainKind::LastReadsInput, ChainKind::Backward}) {
    std::vector<std::string> results[2];
    for (const bool giveBack : {false, true}) {
      ClearQueuedMessages();
      auto database = std::make_unique<NDB::SimDB>();
      MakeChain(*database, kind);
      if (giveBack)
        database->GiveBackAsLinked();
      Sim::Manager manager("top");
      const bool failed = Sim::GraphBuilder::Build(*database, manager);
      database.reset();
      std::vector<std::string>& result = results[giveBack ? 1 : 0];
      result.push_back(failed ? "failed" : "built");
      for (const Message& m : TakeMessages())
        result.push_back(m.text);
      auto* in = dynamic_cast<Sim::Node_Perimeter_In*>(manager.FindNode("a"));
      auto* out = dynamic_cast<Sim::Node_Perimeter_Out*>(manager.FindNode("y"));
      ASSERT_NE(in, nullptr);
      ASSERT_NE(out, nullptr);
      for (const uint32_t value : {1u, 0u, 1u}) {
        in->SetInput64(value, 0);
        manager.Run(0);
        result.push_back(std::to_string(out->ReadInt64()));
      }
      ClearQueuedMessages();
    }
    EXPECT_EQ(results[0], results[1]) << static_cast<int>(kind);
  }
}

} // namespace
