/*
 * Checks that SimDB::Dump writes a text report of the clocks, a count of nodes per operator code,
 * the (top) node's ports and then every other node with its ports, slices and parameters. The
 * fixture gives each test a scratch directory and a fresh database, empties the message queue
 * before and after, and closes every log file afterwards. Each test compares the whole file text,
 * so any change to the report's spacing or wording must be matched here. Dump returns false when
 * it writes the file and true when it cannot open it.
 */
#include "netdb_test_util.h"

#include "common/scratch_dir.h"
#include "common/working_directory.h"
#include "netdb/logfile.h"
#include "support/console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace {

using namespace NDB;
using netdb_test::NewInput;
using netdb_test::NewOutput;
using netdb_test::ReadFileText;
using netdb_test::WriteFileText;

class SimDBDumpTest : public ::testing::Test {
protected:
  // A scratch path must exist before any test builds file names from it with File().
  void SetUp() override {
    ASSERT_FALSE(scratch.Path().empty());
    ClearQueuedMessages();
  }
  // Closing every log file here means no test leaves a log open for the one that runs next.
  void TearDown() override {
    logfile_close_all();
    ClearQueuedMessages();
  }

  // Sets the operator code and clock domain by assigning through the returned references, so a
  // test can place a node in the usage table and give it a clock in one call.
  Node* NewNode(const std::string& name, int code, int clockDomain) {
    Node* node = db.NewNode(name);
    node->OperatorCode() = code;
    node->ClockDomain() = clockDomain;
    return node;
  }

  // Declared before db, so the database is destroyed first and the scratch directory is removed
  // afterwards.
  ScratchDir scratch;
  SimDB db;
};

// A new database still has (top) with its two one-bit constant outputs, clock domain -1 and
// operator 0, and an empty usage table with a total of 0.
TEST_F(SimDBDumpTest, FreshDatabase) {
  // An earlier dump in the way is replaced, not added to.
  const std::string path = scratch.File("dump.txt");
  WriteFileText(path, "an earlier dump\n");
  // ASSERT_FALSE because Dump reports success as false.
  ASSERT_FALSE(db.Dump(path));
  EXPECT_EQ(ReadFileText(path), "DUMP OF DESIGN NETLIST DB\n"
                                "\n"
                                "Clocks:\n"
                                "\n"
                                "Node Usage by Type:\n"
                                "  Grand Total: 0\n"
                                "\n"
                                "Design I/O:\n"
                                "\tNODE '(top)'\n"
                                "\toperator: 0    clock domain: -1 \n"
                                "\t\tOUTPUT '(one)'   port width: 1     fanout: 0\n"
                                "\t\tOUTPUT '(zero)'   port width: 1     fanout: 0\n"
                                "\t\n"
                                "\n"
                                "Nodes (0 total):\n"
                                "Dump complete.\n");
}

TEST_F(SimDBDumpTest, EveryRecordKindAndTheUsageCounts) {
  // Clocks take the numbers 1 and 2 in the order they are added, and the report lists them as
  // clock #1 and clock #2.
  db.AddClock("clk");
  db.AddClock("clk_b");
  // A design input is an output port on (top), since it drives the design, and a design output is
  // an input port on (top), which is why y needs AsInput before it can take slices.
  Port* a = db.NewDesignInput("a");
  a->Width() = 8;
  Input* y = db.NewDesignOutput("y")->AsInput();
  y->Width() = 8;

  Node* u1 = NewNode("u1", 3, 1);
  // D reads all 8 bits of a, which gives a a fanout of 1.
  NewInput(u1, "D", 8)->NewSlice(0, 8, a, 0);
  Port* q = NewOutput(u1, "Q", 8);
  u1->SetParameter("lpm_width", ParamValue(8));
  u1->SetParameter("lpm_type", ParamValue("LPM_FF"));

  // A ones slice wider than 32 bits is kept as inverted zeros; names that
  // look like formats print as they stand.
  Node* u2 = NewNode("u2%s", 3, 1);
  // The 40 ones bits become an inverted slice of (zero), so the report shows (zero) with fanout 1
  // and (one) with fanout 0.
  NewInput(u2, "in", 40)->NewSlice(0, 40, db.GetOne(), 0);
  Port* out = NewOutput(u2, "out", 4);
  // s%d reads Q[4:7]; together with y's slice from Q[0:3] this gives Q a fanout of 2.
  NewInput(u2, "s%d", 4)->NewSlice(0, 4, q, 4);

  // The usage table ends at code 199: code 200 is listed but not counted.
  NewNode("last", 199, -1);
  // The usage table counts two nodes of type 3 and one of type 199, so the Grand Total is 3 even
  // though four nodes are listed.
  NewNode("odd", 200, -1)->SetParameter("note", ParamValue("100%n"));

  // y takes bits [0:3] from u1.Q and bits [4:7] from u2%s.out, which gives the two Link lines
  // under INPUT 'y'.
  y->NewSlice(0, 4, q, 0);
  y->NewSlice(4, 4, out, 0);

  const std::string path = scratch.File("dump.txt");
  ASSERT_FALSE(db.Dump(path));
  EXPECT_EQ(ReadFileText(path), "DUMP OF DESIGN NETLIST DB\n"
                                "\n"
                                "Clocks:\n"
                                "\tclock #1: 'clk'\n"
                                "\tclock #2: 'clk_b'\n"
                                "\n"
                                "Node Usage by Type:\n"
                                "  type   3  times 2\n"
                                "  type 199  times 1\n"
                                "  Grand Total: 3\n"
                                "\n"
                                "Design I/O:\n"
                                "\tNODE '(top)'\n"
                                "\toperator: 0    clock domain: -1 \n"
                                "\t\tOUTPUT '(one)'   port width: 1     fanout: 0\n"
                                "\t\tOUTPUT '(zero)'   port width: 1     fanout: 1\n"
                                "\t\tOUTPUT 'a'   port width: 8     fanout: 1\n"
                                "\t\tINPUT 'y'   port width: 8\n"
                                "\t\t\tLink this [0:3] to source u1.Q[0:3]   (4 bits)  ;\n"
                                "\t\t\tLink this [4:7] to source u2%s.out[0:3]   (4 bits)  ;\n"
                                "\t\n"
                                "\n"
                                "Nodes (4 total):\n"
                                "\tNODE 'u1'\n"
                                "\toperator: 3    clock domain: 1 \n"
                                "\t\tINPUT 'D'   port width: 8\n"
                                "\t\t\tLink this [0:7] to source (top).a[0:7]   (8 bits)  ;\n"
                                "\t\tOUTPUT 'Q'   port width: 8     fanout: 2\n"
                                "\t\tPARAMETER 'lpm_width' set to 8 \n"
                                "\t\tPARAMETER 'lpm_type' set to LPM_FF \n"
                                "\t\n"
                                "\tNODE 'u2%s'\n"
                                "\toperator: 3    clock domain: 1 \n"
                                "\t\tINPUT 'in'   port width: 40\n"
                                "\t\t\tLink this [0:39] to source (top).(zero)[0:39]   (40 bits)  INVERTED\n"
                                "\t\tOUTPUT 'out'   port width: 4     fanout: 1\n"
                                "\t\tINPUT 's%d'   port width: 4\n"
                                "\t\t\tLink this [0:3] to source u1.Q[4:7]   (4 bits)  ;\n"
                                "\t\n"
                                "\tNODE 'last'\n"
                                "\toperator: 199    clock domain: -1 \n"
                                "\t\n"
                                "\tNODE 'odd'\n"
                                "\toperator: 200    clock domain: -1 \n"
                                "\t\tPARAMETER 'note' set to 100%n \n"
                                "\t\n"
                                "Dump complete.\n");

  // The dump leaves every log file closed.
  ConsoleCapture console;
  // Selecting log 2 returns true and prints the failure banner, which shows that no file is left
  // open in that slot once the dump ends.
  EXPECT_TRUE(logfile_select(2));
  EXPECT_EQ(console.Text(), "\n\nCRITICAL LOGFILE FAILURE (log_data.fh[P_num])\n\n");
}

// A directory cannot be opened as the dump file, so Dump returns true and prints the same banner
// as a closed log.
TEST_F(SimDBDumpTest, AFileThatCannotBeOpenedStopsTheDump) {
  // Running inside the scratch directory means the entry count afterwards sees only what this test
  // made; a count of 1 is the taken directory alone.
  WorkingDirectory inside(scratch.Path());
  ASSERT_TRUE(std::filesystem::create_directory("taken"));
  ConsoleCapture console;
  EXPECT_TRUE(db.Dump("taken"));
  EXPECT_EQ(console.Text(), "\n\nCRITICAL LOGFILE FAILURE (log_data.fh[P_num])\n\n");
  // Nothing went to the default log either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

} // namespace
