/*
 * Runs the exported gateway's set-up against model databases saved into a scratch directory,
 * checking what it prints and returns; true means the set-up failed. Cases cover missing and
 * broken models, host names the model lacks, and warnings versus errors from the loader. Others
 * cover repeated set-ups on one gateway, feed-through answers and how many fit the host's vector,
 * and where the model library directory comes from. The fixture's root override makes that
 * directory /opt/root/bin unless a test changes the variable.
 */
#include "common/root_override.h"
#include "common/scratch_dir.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "sim/model_dll_path.h"
#include "support/console.h"
#include "support/message_queue.h"
#include "support/platform.h"
#include "tamsil/export_gateway.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Both loader texts are printed for a missing model, unless feed-through answers were requested;
// then only this first one appears.
const char* const kMissingModel =
    "The simulation model is missing. Please open the Ombrel block and recompile the simulation model.";
const char* const kInvalidModel =
    " The simulation model could not be found or is outdated. Please ensure all Ombrel or Caskel blocks are "
    "up-to-date and all of their dialogue boxes are closed.";

// Drives the exported class as a host does, against model files written here by
// the database code.
class GatewaySetupTest : public ::testing::Test {
protected:
  GatewaySetupTest() { ClearQueuedMessages(); }
  ~GatewaySetupTest() override { ClearQueuedMessages(); }

  // Design "top": inputs a, b and c (8 bits each; c reaches nothing); y := a, z := ~b.
  void WriteWires(const std::string& file, NDB::SimDB* extra = nullptr) {
    // Writing into a caller's database lets a test add nodes before the wires. The saved file name
    // gains a ".simdb" suffix.
    NDB::SimDB local;
    NDB::SimDB& db = extra != nullptr ? *extra : local;
    NDB::Port* a = db.NewDesignInput("a");
    a->Width() = 8;
    NDB::Port* b = db.NewDesignInput("b");
    b->Width() = 8;
    db.NewDesignInput("c")->Width() = 8;
    NDB::Input* y = db.NewDesignOutput("y")->AsInput();
    y->Width() = 8;
    y->NewSlice(0, 8, a, 0);
    NDB::Input* z = db.NewDesignOutput("z")->AsInput();
    z->Width() = 8;
    z->NewSlice(0, 8, b, 0)->Inverted() = 1;
    ASSERT_FALSE(db.Save(dir + "/" + file + ".simdb"));
    // Drops whatever the database code queued, so the gateway's report starts from an empty queue.
    ClearQueuedMessages();
  }

  bool Setup(const std::string& model, const std::list<std::string>& inputs, bool computeFeedthrough = false) {
    // The host's count of input ports is taken from the feedthrough vector's size, so the two
    // agree here.
    return gateway.ExportSetupModels(dir + "/" + model, false, static_cast<int>(feedthrough.size()), inputs,
                                     feedthrough, computeFeedthrough);
  }

  ScratchDir scratch;
  // scratch is declared before dir, so the reference is bound after the scratch directory exists.
  const std::string& dir = scratch.Path();
  RootOverride root{"/opt/root"};
  ConsoleCapture console;
  ExportTamsilC_Gateway gateway;
  std::vector<bool> feedthrough;
};

TEST_F(GatewaySetupTest, CleanSetupPrintsNothingAndSucceeds) {
  WriteWires("top.vo");
  gateway.ExportAddInputNames({"a", "b"});
  gateway.ExportAddOutputNames({"y", "z"});
  EXPECT_FALSE(Setup("top.vo", {"a", "b"}));
  EXPECT_EQ(console.Text(), "");
  EXPECT_EQ(gateway.ExportGetTopLevelName(), "top");
  EXPECT_EQ(Sim::ModelDllPath(), "/opt/root/bin");
}

TEST_F(GatewaySetupTest, MissingModelReportsBothLoaderMessagesAndTheMissingNames) {
  gateway.ExportAddOutputNames({"y"});
  // No inputs were named, so only the output lookup fails. True marks the failed set-up.
  EXPECT_TRUE(Setup("gone.vo", {}));
  EXPECT_EQ(console.Text(), std::string("Trellion Fatal Error: gone: ") + kMissingModel + "\n" +
                                "Trellion Fatal Error: gone: " + kInvalidModel + "\n" +
                                "Trellion Fatal Error: gone: Unable to locate design output named y\n");
}

TEST_F(GatewaySetupTest, MissingModelWithFeedthroughRequestIsQuieterAndLeavesTheVector) {
  feedthrough = {true, false, true};
  EXPECT_TRUE(Setup("gone.vo", {}, true));
  EXPECT_EQ(console.Text(), std::string("Trellion Fatal Error: gone: ") + kMissingModel + "\n");
  // A failed set-up leaves the host's vector untouched.
  EXPECT_EQ(feedthrough, (std::vector<bool>{true, false, true}));
}

TEST_F(GatewaySetupTest, UnrecognisedOperatorCodeFailsAndCreatesNoPerimeterNodes) {
  NDB::SimDB db;
  // The loader does not recognize code 20, so loading fails before any design input or output can
  // be located.
  db.NewNode("mystery")->OperatorCode() = 20;
  WriteWires("top.vo", &db);
  gateway.ExportAddInputNames({"a"});
  gateway.ExportAddOutputNames({"y"});
  EXPECT_TRUE(Setup("top.vo", {"a"}));
  EXPECT_EQ(console.Text(), "Trellion Fatal Error: top: Unrecognized operator code (20) for DB node mystery\n"
                            "Trellion Fatal Error: top: Unable to locate design input #0 named a\n"
                            "Trellion Fatal Error: top: Unable to locate design output named y\n");
}

// Lookup failures are printed as Fatal Errors but do not fail the set-up.
TEST_F(GatewaySetupTest, MissingHostNamesAreReportedByPositionWithoutFailing) {
  WriteWires("top.vo");
  gateway.ExportAddInputNames({"a", "nope", "b"});
  gateway.ExportAddOutputNames({"gone", "z"});
  // Lookup failures are printed but the call returns false. The input message gives the host
  // position; the output message gives only the name.
  EXPECT_FALSE(Setup("top.vo", {"a", "nope", "b"}));
  EXPECT_EQ(console.Take(), "Trellion Fatal Error: top: Unable to locate design input #1 named nope\n"
                            "Trellion Fatal Error: top: Unable to locate design output named gone\n");

  // Later positions move up: input 1 is b, output 0 is z.
  gateway.ExportWriteInput(0, 0x12);
  gateway.ExportWriteInput(1, 0x0F);
  gateway.ExportRun(0);
  // z is the inverse of b: ~0x0F in 8 bits is 0xF0.
  EXPECT_EQ(gateway.ExportReadOutput(0), 0xF0);
  // Only one output was found, so index 1 is out of bounds and 0.0 comes back. The error waits in
  // the queue until the next run prints it.
  EXPECT_EQ(gateway.ExportReadOutput(1), 0.0);
  gateway.ExportRun(0);
  EXPECT_EQ(console.Text(), "Trellion Fatal Error: top: Passed an output index (1) that was out of bounds\n");
}

TEST_F(GatewaySetupTest, WarningsDoNotFailSetupButErrorsDo) {
  {
    NDB::SimDB db;
    // A design output with no slices is reported as a floating input port, because a design output
    // is an input port in the database.
    db.NewDesignOutput("f")->Width() = 4;
    WriteWires("warn.vo", &db);
  }
  EXPECT_FALSE(Setup("warn.vo", {}));
  EXPECT_EQ(console.Take(), "Trellion Warning: warn: Found a floating input port    (unconnected: (top).f)\n");

  // Overlapping slices are an Error of the loader: the set-up fails.
  {
    NDB::SimDB db;
    NDB::Port* a = db.NewDesignInput("a");
    a->Width() = 8;
    NDB::Input* y = db.NewDesignOutput("y")->AsInput();
    y->Width() = 8;
    y->NewSlice(0, 4, a, 0);
    // Bits 2 and 3 of y are driven by both slices.
    y->NewSlice(2, 4, a, 0);
    ASSERT_FALSE(db.Save(dir + "/overlap.vo.simdb"));
    ClearQueuedMessages();
  }
  EXPECT_TRUE(Setup("overlap.vo", {}));
  EXPECT_EQ(console.Take(),
            "Trellion Error: overlap: Ignored overlapping bit Slice found in Input Port y (link source: a)\n");
}

TEST_F(GatewaySetupTest, TwoSetupsOnOneGatewayReplaceTheSimulation) {
  WriteWires("first.vo");
  WriteWires("second.vo");
  gateway.ExportAddInputNames({"a", "b"});
  EXPECT_FALSE(Setup("first.vo", {"a", "b"}));
  // Names are appended, not replaced, so the inputs are now a, b, a, b.
  gateway.ExportAddInputNames({"a", "b"}); // the list doubles; each copy finds its node again
  EXPECT_FALSE(Setup("second.vo", {"a", "b"}));
  EXPECT_EQ(gateway.ExportGetTopLevelName(), "second");
  EXPECT_EQ(console.Text(), "");

  // z is first named here, so a third set-up is needed before it is found.
  gateway.ExportAddOutputNames({"z"});
  EXPECT_FALSE(Setup("second.vo", {"a", "b"}));
  gateway.ExportWriteInput(3, 0x0F); // the second copy of b
  gateway.ExportRun(1);
  EXPECT_EQ(gateway.ExportReadOutput(0), 0xF0);
  EXPECT_EQ(console.Text(), "");
}

TEST_F(GatewaySetupTest, FeedthroughAnswersFollowTheHostsInputOrder) {
  WriteWires("top.vo");
  feedthrough.assign(3, false);
  EXPECT_FALSE(Setup("top.vo", {"c", "a", "b"}, true));
  // c reaches no output, a reaches y and b reaches z, so the answers line up with the host's order
  // c, a, b.
  EXPECT_EQ(feedthrough, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(console.Text(), "");
}

// The copy stops where the host's vector or its count of input ports ends.
TEST_F(GatewaySetupTest, FeedthroughCopyStopsAtTheHostsRoom) {
  WriteWires("top.vo");
  feedthrough.assign(2, false);
  EXPECT_FALSE(Setup("top.vo", {"a", "b", "c"}, true));
  EXPECT_EQ(feedthrough, (std::vector<bool>{true, true}));
  EXPECT_EQ(console.Take(), "Trellion Warning: top: Only 2 of 3 feed-through answers were returned: the host "
                            "provided room for fewer design inputs\n");

  std::vector<bool> roomy(3, false);
  // A count of 1 limits the copy to the answer for a, even though the vector has room for three.
  EXPECT_FALSE(gateway.ExportSetupModels(dir + "/top.vo", false, 1, {"a", "b", "c"}, roomy, true));
  EXPECT_EQ(roomy, (std::vector<bool>{true, false, false}));
  EXPECT_NE(console.Text().find("Only 1 of 3"), std::string::npos);
}

TEST_F(GatewaySetupTest, ModelLibraryDirectoryFollowsTheOverride) {
  WriteWires("top.vo");
  // The variable now names /srv/kx when the set-up reads it, so the model library directory
  // follows it.
  setenv(Platform::kRootOverrideVariable, "/srv/kx", 1);
  EXPECT_FALSE(Setup("top.vo", {}));
  EXPECT_EQ(Sim::ModelDllPath(), "/srv/kx/bin");

  unsetenv(Platform::kRootOverrideVariable);
  EXPECT_FALSE(Setup("top.vo", {}));
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  // With the variable unset, the directory comes from the library's own file, which is the test
  // program here. Its last three components are cut and "/bin" appended.
  EXPECT_EQ(Sim::ModelDllPath(), self.substr(0, self.rfind('/', self.rfind('/', self.rfind('/') - 1) - 1)) + "/bin");
}

TEST_F(GatewaySetupTest, HelloWorld) {
  gateway.HelloWorld();
  // The text is printed at once, with a newline.
  EXPECT_EQ(console.Text(), "hello world!\n");
}

} // namespace
