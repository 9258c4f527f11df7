#include "netdb/db_format.h"
#include "netdb/db_reader.h"
#include "netdb/db_writer.h"
#include "netdb_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace NDB;
using netdb_test::Bytes;
using netdb_test::Describer;
using netdb_test::HexToBytes;
using netdb_test::MessagesText;
using netdb_test::ReadFileBytes;
using netdb_test::TakeMessages;
using netdb_test::WriteFileBytes;
using netdb_test::WriteFileText;

// Every int is little-endian; names are scrambled with 0x5E3A9C71 word by word.
const char* const kEmptyDatabaseHex = "CDAB3412 00000100 01000000" // magic, version, third word
                                      "00000000 00000000"          // clockCount, nodeCount
                                      "05000000 59E8552E 589C3A5E" // "(top)", index 4
                                      "FFFFFFFF 00000000"          // clock domain -1, operator code 0
                                      "37000000"                   // end of ports ("(zero)" and "(one)" are not stored)
                                      "01000000"                   // end of parameters
                                      "00000000"                   // end of clocks
                                      "00000000"                   // end of nodes
                                      "00000000";                  // sliceCount

// Design input a[7:0] -> u1.d; u1.q[7:2] inverted -> design output y[6:1].
const char* const kSmallDesignHex =
    "CDAB3412 00000100 01000000"                   // 0: magic, version, third word
    "01000000 01000000"                            // 12: clockCount 1, nodeCount 1
    "05000000 59E8552E 589C3A5E"                   // 20: "(top)", index 4
    "FFFFFFFF 00000000"                            // 32: clock domain -1, operator code 0
    "42000000 01000000 109C3A5E 08000000"          // 40: output "a" (index 5), width 8
    "4D000000 01000000 089C3A5E 08000000 00000000" // 56: input "y" (index 6), width 8, spare 0
    "37000000 01000000"                            // 76: end of ports, end of parameters
    "01000000 03000000 12F0515E"                   // 84: clock 1 "clk"
    "00000000"                                     // 96: end of clocks
    "01000000"                                     // 100: a node follows
    "02000000 04AD3A5E"                            // 104: "u1", index 7
    "01000000 05000000"                            // 112: clock domain 1, operator code 5
    "4D000000 01000000 159C3A5E 08000000 03000000" // 120: input "d" (index 8), width 8, spare 3
    "42000000 01000000 009C3A5E 08000000"          // 140: output "q" (index 9), width 8
    "37000000"                                     // 156: end of ports
    "00000000 05000000 26D57E0A 399C3A5E"          // 160: parameter "WIDTH"
    "08000000 00000000 719C3A5E"                   // 176:   number 8, text ""
    "00000000 04000000 3CD37E1B 719C3A5E"          // 188: parameter "MODE"
    "00000000 04000000 17FD492A 719C3A5E"          // 204:   number 0, text "fast"
    "01000000"                                     // 220: end of parameters
    "00000000"                                     // 224: end of nodes
    "02000000"                                     // 228: sliceCount 2
    // 232: u1.q -> (top).y: source node 7, source port 9, destination node 4, destination
    // port 6, sourceLow 2, destLow 1, width 6, inverted 1 (the slices of (top) come first)
    "07000000 09000000 04000000 06000000 02000000 01000000 06000000 01000000"
    // 264: (top).a -> u1.d: 4, 5, 7, 8, sourceLow 0, destLow 0, width 8, inverted 0
    "04000000 05000000 07000000 08000000 00000000 00000000 08000000 00000000";

const std::string kCorrupt = "4 SimDB Load Error: model file is corrupt or truncated. Unable to load netlist.\n";

void BuildSmallDesign(SimDB& db) {
  db.AddClock("clk");
  Port* a = db.NewDesignInput("a");
  a->Width() = 8;
  Input* y = db.NewDesignOutput("y")->AsInput();
  y->Width() = 8;
  Node* u1 = db.NewNode("u1");
  u1->ClockDomain() = 1;
  u1->OperatorCode() = 5;
  Input* d = u1->NewPort("d", Port::kInput)->AsInput();
  d->Width() = 8;
  d->SetSpare(3);
  Port* q = u1->NewPort("q", Port::kOutput);
  q->Width() = 8;
  u1->SetParameter("WIDTH", 8);
  u1->SetParameter("MODE", "fast");
  y->NewSlice(1, 6, q, 2)->Inverted() = 1;
  d->NewSlice(0, 8, a, 0);
}

Bytes Patched(Bytes bytes, size_t offset, int value) {
  DbFormat::PutWord(&bytes.at(offset), static_cast<uint32_t>(value));
  return bytes;
}

std::string FreshDescription() {
  SimDB fresh;
  return Describer::Of(fresh, {"clk"});
}

class ModelFileTest : public ::testing::Test {
protected:
  void SetUp() override { ClearQueuedMessages(); }
  void TearDown() override { ClearQueuedMessages(); }

  Bytes SaveBytes(const SimDB& db) {
    const std::string path = dir.File("saved.simdb");
    EXPECT_FALSE(db.Save(path));
    return ReadFileBytes(path);
  }

  // Loads the bytes into a fresh database; true on failure.
  bool LoadBytes(SimDB& db, const Bytes& bytes, bool quiet = false) {
    const std::string path = dir.File("load.simdb");
    WriteFileBytes(path, bytes);
    return db.Load(path, false, quiet);
  }

  ScratchDir dir;
};

TEST_F(ModelFileTest, DatabasesSaveToExactBytes) {
  SimDB empty;
  EXPECT_EQ(SaveBytes(empty), HexToBytes(kEmptyDatabaseHex));
  SimDB small;
  BuildSmallDesign(small);
  EXPECT_EQ(SaveBytes(small), HexToBytes(kSmallDesignHex));
  EXPECT_TRUE(TakeMessages().empty());
}

// Reads a model file's names in the order they were numbered and its slice
// records' four name indices each.
struct NameIndexUse {
  std::vector<std::string> names = {"(ERROR)", "(top)", "(one)", "(zero)"};
  std::vector<int> sliceIndices;
};

NameIndexUse ReadNameIndexUse(const std::string& path) {
  NameIndexUse use;
  DbReader reader(path);
  for (int i = 0; i < 5; ++i) // header, clock count, node count
    reader.ReadInt();
  const auto readNode = [&] {
    use.names.push_back(reader.ReadString());
    reader.ReadInt(); // clock domain
    reader.ReadInt(); // operator code
    for (int marker = reader.ReadInt(); marker != DbFormat::kEndOfPorts && !reader.Failed();
         marker = reader.ReadInt()) {
      use.names.push_back(reader.ReadString());
      reader.ReadInt(); // width
      if (marker == DbFormat::kInputPortMarker)
        reader.ReadInt(); // spare
    }
    while (!reader.ReadBool() && !reader.Failed()) { // parameters
      reader.ReadString();
      reader.ReadInt();
      reader.ReadString();
    }
  };
  readNode();
  while (reader.ReadInt() != 0 && !reader.Failed()) // clocks
    reader.ReadString();
  while (reader.ReadBool())
    readNode();
  const int slices = reader.ReadInt();
  for (int i = 0; i < slices; ++i)
    for (int field = 0; field < 8; ++field) {
      const int value = reader.ReadInt();
      if (field < 4)
        use.sliceIndices.push_back(value);
    }
  EXPECT_FALSE(reader.Failed());
  return use;
}

// A slice refers to each name by the last index that name's text was given,
// whether a node, a port or (top) bore it; a port of another database is found
// by its text.
TEST_F(ModelFileTest, SlicesReferToTheLastIndexOfEachText) {
  SimDB db;
  SimDB other;
  Port* stranger = other.NewNode("u2")->NewPort("q", Port::kOutput);
  Port* a = db.NewDesignInput("a");
  Node* u1 = db.NewNode("u1");
  Port* q = u1->NewPort("q", Port::kOutput);
  Input* d = u1->NewPort("d", Port::kInput)->AsInput();
  Node* named = db.NewNode("q"); // a node named like the port before it
  Input* u1Input = named->NewPort("u1", Port::kInput)->AsInput();
  Node* one = db.NewNode("(one)");
  Input* top = db.NewNode("(top)")->NewPort("(top)", Port::kInput)->AsInput();
  Input* later = db.NewNode("z")->NewPort("d", Port::kInput)->AsInput();
  d->NewSlice(0, 1, q, 0);
  u1Input->NewSlice(0, 1, a, 0);
  u1Input->NewSlice(1, 1, db.GetOne(), 0);
  top->NewSlice(0, 1, db.GetZero(), 0);
  top->NewSlice(1, 1, one->NewPort("o", Port::kOutput), 0);
  later->NewSlice(0, 1, stranger, 0);
  // A second save numbers everything afresh: the indices of the first must
  // not leak into it, though every name moved.
  for (const size_t slices : {6u, 7u}) {
    const std::string path = dir.File("names.simdb");
    ASSERT_FALSE(db.Save(path));
    const NameIndexUse use = ReadNameIndexUse(path);
    ASSERT_EQ(use.sliceIndices.size(), slices * 4);
    for (const int index : use.sliceIndices) {
      ASSERT_GE(index, 0);
      ASSERT_LT(static_cast<size_t>(index), use.names.size());
      const std::string& text = use.names[static_cast<size_t>(index)];
      const auto last = std::find(use.names.rbegin(), use.names.rend(), text);
      EXPECT_EQ(use.names.rend() - last - 1, index) << text;
    }
    // The stranger's node name was never written: "(ERROR)".
    EXPECT_EQ(use.sliceIndices[20], 0);
    db.NewDesignInput("b");
    db.NewNode("w")->NewPort("e", Port::kInput)->AsInput()->NewSlice(0, 1, q, 0);
  }
}

TEST_F(ModelFileTest, StringsArePaddedToWholeWordsAndScrambled) {
  struct Case {
    std::string text;
    const char* hex;
  } const cases[] = {
      {"", "00000000 719C3A5E"},
      {"abc", "03000000 10FE595E"},
      {"abcd", "04000000 10FE593A 719C3A5E"},
      {std::string("a\0b", 3), "03000000 109C585E"},
  };
  const std::string path = dir.File("strings.bin");
  for (const Case& c : cases) {
    {
      DbWriter writer(path);
      writer.WriteString(c.text);
      EXPECT_FALSE(writer.Close());
    }
    EXPECT_EQ(ReadFileBytes(path), HexToBytes(c.hex)) << c.hex;
    DbReader reader(path);
    // The reader stops at an embedded zero byte.
    EXPECT_EQ(reader.ReadString(), c.text.substr(0, c.text.find('\0')));
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Remaining(), 0);
  }
}

TEST_F(ModelFileTest, ReaderGrowsItsBufferAndStopsAtTheEnd) {
  const std::string path = dir.File("long.bin");
  const std::string longText(1000, 'x');
  // Larger than the writer's buffer, between smaller fields.
  const std::string hugeText((size_t{1} << 21) + 3, 'y');
  {
    DbWriter writer(path);
    writer.WriteString("short");
    writer.WriteString(longText);
    writer.WriteString(hugeText);
    writer.WriteBool(true);
    writer.WriteInt(-7);
    EXPECT_FALSE(writer.Close());
  }
  DbReader reader(path);
  EXPECT_EQ(reader.ReadString(), "short");
  EXPECT_EQ(reader.ReadString(), longText);
  EXPECT_EQ(reader.ReadString(), hugeText);
  EXPECT_TRUE(reader.ReadBool());
  EXPECT_EQ(reader.ReadInt(), -7);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(reader.ReadInt(), 0);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(reader.ReadString(), "");

  // A peek answers only what the reader holds of the file (0 for anything
  // else) and never moves it.
  const std::string small = dir.File("small.bin");
  {
    DbWriter writer(small);
    for (int value : {5, 1, -7})
      writer.WriteInt(value);
    EXPECT_FALSE(writer.Close());
  }
  DbReader peeked(small);
  EXPECT_EQ(peeked.ReadInt(), 5);
  EXPECT_EQ(peeked.PeekInt(0), 1);
  EXPECT_EQ(peeked.PeekInt(1), -7);
  EXPECT_EQ(peeked.PeekInt(2), 0);
  EXPECT_EQ(peeked.PeekInt(size_t{1} << 40), 0);
  EXPECT_EQ(peeked.ReadInt(), 1);
  EXPECT_EQ(peeked.ReadInt(), -7);
  EXPECT_EQ(peeked.PeekInt(0), 0);
  EXPECT_FALSE(peeked.Failed());

  DbReader missing(dir.File("absent.bin"));
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.ReadInt(), 0);
  EXPECT_EQ(missing.ReadString(), "");
}

TEST_F(ModelFileTest, RoundTripsKeepEveryFieldAndEveryByte) {
  SimDB original;
  BuildSmallDesign(original);
  SimDB loaded;
  EXPECT_FALSE(LoadBytes(loaded, HexToBytes(kSmallDesignHex)));
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Describer::Of(loaded, {"clk"}), Describer::Of(original, {"clk"}));
  EXPECT_EQ(loaded.NodeCount(), 1);
  EXPECT_EQ(SaveBytes(loaded), HexToBytes(kSmallDesignHex));

  SimDB empty;
  EXPECT_FALSE(LoadBytes(empty, HexToBytes(kEmptyDatabaseHex)));
  EXPECT_EQ(SaveBytes(empty), HexToBytes(kEmptyDatabaseHex));
}

TEST_F(ModelFileTest, ConstantPortsOfOrdinaryNodesAreNotStored) {
  SimDB db;
  Node* node = db.NewNode("n");
  node->NewPort("(one)", Port::kOutput);
  node->NewPort("(zero)", Port::kInput);
  node->NewPort("kept", Port::kOutput);
  SimDB loaded;
  EXPECT_FALSE(LoadBytes(loaded, SaveBytes(db)));
  EXPECT_EQ(loaded.GetNode("n")->PortCount(), 1);
  EXPECT_NE(loaded.GetNode("n")->GetPort("kept"), nullptr);
}

// Our writer stores the converted slice; another writer may store the wide
// ones slice itself. Both must read as the same ones (or, inverted, zeros).
TEST_F(ModelFileTest, WideOnesSlicesComeBackAsInvertedZeros) {
  SimDB db;
  Input* y = db.NewDesignOutput("y")->AsInput();
  y->Width() = 48;
  y->NewSlice(0, 40, db.GetOne(), 0);
  SimDB reloaded;
  EXPECT_FALSE(LoadBytes(reloaded, SaveBytes(db)));
  EXPECT_EQ(Describer::Of(reloaded), Describer::Of(db));
  const Slice* slice = reloaded.GetTopPort("y")->AsInput()->GetSliceAt(0);
  EXPECT_EQ(slice->GetSource(), reloaded.GetZero());
  EXPECT_EQ(slice->Inverted().Get(), 1);

  for (int storedInverted : {0, 1, 5}) {
    // (top) with input y (index 5); slice (top)."(one)" [0..39] -> y.
    const Bytes foreign = HexToBytes("CDAB3412 00000100 01000000 00000000 00000000"
                                     "05000000 59E8552E 589C3A5E FFFFFFFF 00000000"
                                     "4D000000 01000000 089C3A5E 30000000 00000000"
                                     "37000000 01000000 00000000 00000000 01000000"
                                     "01000000 02000000 04000000 05000000 00000000 00000000 28000000" +
                                     std::string(storedInverted == 5 ? "05000000"
                                                 : storedInverted    ? "01000000"
                                                                     : "00000000"));
    SimDB loaded;
    EXPECT_FALSE(LoadBytes(loaded, foreign));
    const Slice* wide = loaded.GetTopPort("y")->AsInput()->GetSliceAt(0);
    EXPECT_EQ(wide->GetSource(), loaded.GetZero());
    EXPECT_EQ(wide->Inverted().Get(), storedInverted ? 0 : 1) << storedInverted;
  }
}

TEST_F(ModelFileTest, MissingAndOutdatedModelsAreReported) {
  const std::string missingOmbrel =
      "4 The simulation model is missing. Please open the Ombrel block and recompile the simulation model.\n";
  const std::string missingQuintal =
      "4 The simulation model is missing. The Quintal block needs to be updated or refreshed.\n";
  const std::string invalidOmbrel =
      "4  The simulation model could not be found or is outdated. Please ensure all Ombrel or Caskel blocks are "
      "up-to-date and all of their dialogue boxes are closed.\n";
  const std::string invalidQuintal =
      "4  The simulation model is missing or outdated. The Quintal block needs to be updated or refreshed.\n";
  const std::string missing = dir.File("absent.simdb");
  const std::string directory = dir.Path();
  const std::string outdated = dir.File("outdated.simdb");
  WriteFileBytes(outdated, Patched(HexToBytes(kSmallDesignHex), 4, 0x00010001));
  const std::string foreign = dir.File("foreign.simdb");
  WriteFileBytes(foreign, Patched(HexToBytes(kSmallDesignHex), 0, 0x1234ABCE));
  // Too short for the magic and version: not a model file, so no corruption message.
  const std::string empty = dir.File("empty.simdb");
  WriteFileBytes(empty, Bytes());
  const std::string magicOnly = dir.File("magic_only.simdb");
  WriteFileBytes(magicOnly, HexToBytes("CDAB3412 000001"));

  struct Case {
    std::string path;
    bool isQuintalBlock, quiet;
    std::string messages;
  } const cases[] = {
      {missing, false, false, missingOmbrel + invalidOmbrel},
      {missing, true, false, missingQuintal + invalidQuintal},
      {missing, false, true, missingOmbrel},
      {missing, true, true, missingQuintal},
      {directory, false, false, missingOmbrel + invalidOmbrel},
      {"/dev/null", false, false, missingOmbrel + invalidOmbrel},
      {outdated, false, false, invalidOmbrel},
      {outdated, true, false, invalidQuintal},
      {outdated, false, true, ""},
      {foreign, true, true, ""},
      {empty, false, false, invalidOmbrel},
      {empty, true, true, ""},
      {magicOnly, true, false, invalidQuintal},
      {magicOnly, false, true, ""},
  };
  for (const Case& c : cases) {
    SimDB db;
    EXPECT_TRUE(db.Load(c.path, c.isQuintalBlock, c.quiet));
    EXPECT_EQ(MessagesText(TakeMessages()), c.messages) << c.path << " " << c.isQuintalBlock << c.quiet;
    EXPECT_EQ(Describer::Of(db, {"clk"}), FreshDescription());
  }
}

// Names that resolve to nothing drop their slice with a message; the rest loads.
TEST_F(ModelFileTest, UnresolvableSliceNamesAreReportedAndSkipped) {
  struct Case {
    size_t offset;
    int index;
    std::string message;
  } const cases[] = {
      {232, 0, "5 SimDB Load Error: Unable to find node '(ERROR)'. Could not link netlist.\n"},
      {240, 0, "5 SimDB Load Error: Unable to find node '(ERROR)'. Could not link netlist.\n"},
      {232, 5, "5 SimDB Load Error: Unable to find node 'a'. Could not link netlist.\n"},
      {236, 0, "5 SimDB Load Error: Unable to find port '(ERROR)'. Could not link netlist.\n"},
      {244, 0, "5 SimDB Load Error: Unable to find port '(ERROR)'. Could not link netlist.\n"},
      {244, 5, "5 SimDB Load Error: Unable to find port 'a'. Could not link netlist.\n"},  // an output
      {232, 1, "5 SimDB Load Error: Unable to find port 'q'. Could not link netlist.\n"},  // (top) has no q
      {232, 4, "5 SimDB Load Error: Unable to find port 'q'. Could not link netlist.\n"},  // (top) as written
      {244, 7, "5 SimDB Load Error: Unable to find port 'u1'. Could not link netlist.\n"}, // a node's name
  };
  for (const Case& c : cases) {
    SimDB db;
    EXPECT_FALSE(LoadBytes(db, Patched(HexToBytes(kSmallDesignHex), c.offset, c.index)));
    EXPECT_EQ(MessagesText(TakeMessages()), c.message) << c.offset << " " << c.index;
    EXPECT_EQ(db.GetTopPort("y")->AsInput()->SliceCount(), 0);
    EXPECT_EQ(db.GetNode("u1")->GetPort("d")->AsInput()->SliceCount(), 1);
  }
}

// A node named like (top) is a node of its own, but a slice naming it
// reads (top), as its name finds: here (top) has no such port.
TEST_F(ModelFileTest, SlicesFromANodeNamedLikeTopReadTop) {
  SimDB db;
  Port* q = db.NewNode("(top)")->NewPort("q", Port::kOutput);
  db.NewNode("z")->NewPort("d", Port::kInput)->AsInput()->NewSlice(0, 1, q, 0);
  db.NewNode("w")->NewPort("d", Port::kInput)->AsInput()->NewSlice(0, 1, db.GetOne(), 0);
  SimDB loaded;
  EXPECT_FALSE(LoadBytes(loaded, SaveBytes(db)));
  EXPECT_EQ(MessagesText(TakeMessages()), "5 SimDB Load Error: Unable to find port 'q'. Could not link netlist.\n");
  EXPECT_EQ(loaded.GetNode("z")->GetPort("d")->AsInput()->SliceCount(), 0);
  EXPECT_EQ(loaded.GetNode("w")->GetPort("d")->AsInput()->GetSliceAt(0)->GetSource(), loaded.GetOne());
}

TEST_F(ModelFileTest, RepeatedNodeNamesMergeIntoTheFirstNode) {
  SimDB db;
  for (const char* name : {"u1", "u2"}) {
    Node* node = db.NewNode(name);
    node->NewPort("d", Port::kInput);
    node->NewPort("q", Port::kOutput);
  }
  Bytes bytes = SaveBytes(db);
  // Rename the second node: "u2" and "u1" differ only in their first name word.
  const Bytes u2 = HexToBytes("02000000 04AE3A5E");
  const auto at = std::search(bytes.begin(), bytes.end(), u2.begin(), u2.end());
  ASSERT_NE(at, bytes.end());
  *(at + 5) = 0xAD;
  SimDB loaded;
  EXPECT_FALSE(LoadBytes(loaded, bytes));
  EXPECT_EQ(MessagesText(TakeMessages()),
            "3 Namespace collision when creating node. Name:u1\n"
            "3 Encountered duplicate port name 'd' on node 'u1'. Ports require unique names.\n"
            "3 Encountered duplicate port name 'q' on node 'u1'. Ports require unique names.\n");
  EXPECT_EQ(loaded.NodeCount(), 1);
}

// Each broken file loads nothing, posts the one corruption message (also when
// quiet) after whatever was queued before, and leaves a fresh database.
TEST_F(ModelFileTest, CorruptFilesLeaveAFreshDatabase) {
  struct Case {
    const char* what;
    size_t offset;
    int value;
  } const cases[] = {
      {"negative clockCount", 12, -1},         {"negative name length", 104, -1},
      {"name longer than the file", 104, 200}, {"name length at the int limit", 104, INT_MAX},
      {"unknown port marker", 120, 99},        {"negative port width", 132, -1},
      {"absurd port width", 132, 1 << 30},     {"negative clock number", 84, -5},
      {"clock name past the end", 88, 100000}, {"negative slice count", 228, -1},
      {"more slices than bytes", 228, 3},      {"slice count at the int limit", 228, INT_MAX},
      {"name index past the list", 232, 10},   {"negative name index", 244, -1},
      {"negative sourceLow", 248, -1},         {"negative destLow", 252, -2},
      {"absurd width", 256, 1 << 30},          {"parameter name past the end", 192, 1000},
      {"parameter list never ends", 220, 0},
  };
  const Bytes good = HexToBytes(kSmallDesignHex);
  for (const Case& c : cases) {
    for (bool quiet : {false, true}) {
      SimDB db;
      QueueMessage(MessageLevel::Info, "earlier");
      EXPECT_TRUE(LoadBytes(db, Patched(good, c.offset, c.value), quiet)) << c.what;
      EXPECT_EQ(MessagesText(TakeMessages()), "0 earlier\n" + kCorrupt) << c.what;
      EXPECT_EQ(Describer::Of(db, {"clk"}), FreshDescription()) << c.what;
    }
  }
}

// Shorter files lack the magic and version and count as outdated (above).
// Each slice is checked against the earlier slices of its input and every
// overlapping pair is reported, so a pile of slices on one input is refused
// before it costs minutes and gigabytes; a few overlaps still load.
// Slices in decreasing order: slice i is checked against the i before it.
int DescendingSlicesPastTheCheckLimit() {
  int64_t count = 1;
  while (count * (count - 1) / 2 <= DbFormat::kMaxSliceChecks)
    ++count;
  return static_cast<int>(count);
}

TEST_F(ModelFileTest, SlicePileUpsOnOneInputAreRejected) {
  struct Case {
    const char* what;
    int count;
    bool overlapping, descending, corrupt;
  } const cases[] = {
      {"a few overlapping slices", 3, true, false, false},
      {"many disjoint slices", std::min(4000, DescendingSlicesPastTheCheckLimit() - 1), false, true, false},
      {"too many overlapping pairs", 400, true, false, true}, // 79800 pairs
      {"too many checks", DescendingSlicesPastTheCheckLimit(), false, true, true},
      // Each slice above all earlier ones needs no check at all.
      {"disjoint slices in increasing order", 100000, false, false, false},
  };
  const std::string overlap = "3 Ignored overlapping bit Slice found in Input Port y (link source: (zero))\n";
  for (const Case& c : cases) {
    const std::string path = dir.File("pile.simdb");
    {
      // (top) with the design output y; every slice comes from "(zero)" (index 3) into y (index 5).
      DbWriter writer(path);
      for (int word : {DbFormat::kMagic, DbFormat::kVersion, 1, 0, 0})
        writer.WriteInt(word);
      writer.WriteString("(top)");
      for (int word : {-1, 0, DbFormat::kInputPortMarker})
        writer.WriteInt(word);
      writer.WriteString("y");
      for (int word : {1 << 24, 0, DbFormat::kEndOfPorts, 1, 0, 0, c.count})
        writer.WriteInt(word);
      for (int i = 0; i < c.count; ++i) {
        const int destLow = c.overlapping ? 0 : c.descending ? c.count - 1 - i : i;
        for (int word : {4, 3, 4, 5, 0, destLow, c.overlapping ? 2 : 1, 0})
          writer.WriteInt(word);
      }
      ASSERT_FALSE(writer.Close());
    }
    SimDB db;
    EXPECT_EQ(db.Load(path, false, false), c.corrupt) << c.what;
    const std::vector<QueuedMessage> messages = TakeMessages();
    if (c.corrupt) {
      ASSERT_EQ(messages.size(), 1u) << c.what;
      EXPECT_EQ(MessagesText(messages), kCorrupt) << c.what;
      EXPECT_EQ(db.GetTopPort("y"), nullptr) << c.what;
      continue;
    }
    EXPECT_EQ(MessagesText(messages), c.overlapping ? overlap + overlap + overlap : "") << c.what;
    EXPECT_EQ(db.GetTopPort("y")->AsInput()->SliceCount(), c.count) << c.what;
  }
}

TEST_F(ModelFileTest, EveryTruncationIsReportedAsCorrupt) {
  const Bytes good = HexToBytes(kSmallDesignHex);
  for (size_t size = 8; size < good.size(); ++size) {
    SimDB db;
    EXPECT_TRUE(LoadBytes(db, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size))));
    EXPECT_EQ(MessagesText(TakeMessages()), kCorrupt) << size;
    EXPECT_EQ(db.NodeCount(), 0);
    EXPECT_EQ(db.GetTop()->PortCount(), 2);
    EXPECT_EQ(db.ClockCount(), 0);
  }
}

// The names in a directory, sorted.
std::vector<std::string> DirectoryEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ModelFileTest, FailedOpensAreReportedWithThePathAndTheReason) {
  const std::string saveError = "4 SimDB Save Error: Unable to open/write netlist DB file. ";
  SimDB db;
  BuildSmallDesign(db);
  const std::string missingDir = dir.Path() + "/no/such/dir/x.simdb";
  const std::string loop = dir.File("loop.simdb");
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {dir.Path(), "not a regular file"},
      {missingDir, "No such file or directory"},
      {"/dev/full", "not a regular file"},
      {loop, "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(db.Save(c.path)) << c.path;
    EXPECT_EQ(MessagesText(TakeMessages()), saveError + c.path + ": " + c.reason + "\n") << c.path;
  }
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"loop.simdb"});
}

// A full disk (here a file-size limit in a child process) fails the save after
// a good open: the older model file stays as it was and no temporary remains.
TEST_F(ModelFileTest, AFailedSaveLeavesTheOlderFileAsItWas) {
  SimDB db;
  BuildSmallDesign(db);
  const std::string path = dir.File("limited.simdb");
  const Bytes older = SaveBytes(db);
  WriteFileBytes(path, older);
  SimDB bigger;
  BuildSmallDesign(bigger);
  bigger.NewNode("another_node_that_makes_the_file_longer");

  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited;
    ::getrlimit(RLIMIT_FSIZE, &limited);
    limited.rlim_cur = older.size() / 2;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const bool failed = bigger.Save(path);
    const std::string text = MessagesText(TakeMessages());
    const ssize_t written = ::write(pipeFds[1], text.data(), text.size());
    ::_exit(failed && written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(text, "4 SimDB Save Error: Unable to open/write netlist DB file. " + path + ": File too large\n");
  EXPECT_EQ(ReadFileBytes(path), older);
  EXPECT_EQ(DirectoryEntries(dir.Path()), (std::vector<std::string>{"limited.simdb", "saved.simdb"}));
}

// A save replaces the file whole, keeps its permissions, and writes through a
// symbolic link to the file it points at (the link stays a link).
TEST_F(ModelFileTest, ASaveReplacesTheFileAndFollowsLinks) {
  SimDB db;
  BuildSmallDesign(db);
  const Bytes expected = SaveBytes(db);
  const std::string target = dir.File("target.simdb");
  WriteFileText(target, std::string(10000, 'x'));
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  EXPECT_FALSE(db.Save(target));
  EXPECT_EQ(ReadFileBytes(target), expected);
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  ASSERT_EQ(::mkdir(dir.File("models").c_str(), 0700), 0);
  const std::string pointedAt = dir.File("models/real.simdb");
  WriteFileText(pointedAt, "older");
  const std::string link = dir.File("link.simdb");
  ASSERT_EQ(::symlink("models/real.simdb", link.c_str()), 0);
  const std::string dangling = dir.File("dangling.simdb");
  ASSERT_EQ(::symlink("models/new.simdb", dangling.c_str()), 0);
  for (const std::string& path : {link, dangling}) {
    EXPECT_FALSE(db.Save(path)) << path;
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << path;
    EXPECT_EQ(ReadFileBytes(path), expected) << path;
  }
  EXPECT_EQ(DirectoryEntries(dir.File("models")), (std::vector<std::string>{"new.simdb", "real.simdb"}));
  EXPECT_EQ(MessagesText(TakeMessages()), "");
}

// The fuzzer starts from the same fixtures.
TEST_F(ModelFileTest, FuzzSeedsAreTheFixtures) {
  const std::string seeds = std::string(TAMSIL_SOURCE_ROOT) + "/tests/netdb/fuzz/seeds/";
  EXPECT_EQ(ReadFileBytes(seeds + "empty.simdb"), HexToBytes(kEmptyDatabaseHex));
  EXPECT_EQ(ReadFileBytes(seeds + "small.simdb"), HexToBytes(kSmallDesignHex));
}

} // namespace
