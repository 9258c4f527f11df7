// A model-backed cell as a host sees it: its library comes from the
// installation's directory whatever the model file says, a design input that
// reaches an output only through it does not feed through, and a library that
// does not load makes set-up fail.
#include "common/recorder_library.h"
#include "common/root_override.h"
#include "common/scratch_dir.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "sim/model_dll_path.h"
#include "sim/operator_codes.h"
#include "support/console.h"
#include "support/message_queue.h"
#include "tamsil/export_gateway.h"

#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace Sim::OpCode;

// Each test builds a throwaway installation under the scratch directory and points the
// installation root at it.
class GatewayModelsTest : public ::testing::Test {
protected:
  GatewayModelsTest() {
    // Members are built before this body runs, so root_ already points at "root", and its bin
    // directory is created here empty for Install to fill.
    std::filesystem::create_directories(scratch_.File("root/bin"));
    ClearQueuedMessages();
  }
  ~GatewayModelsTest() override { ClearQueuedMessages(); }

  // The installation: the support libraries but the ones left out, and the
  // recorder standing in for the Gray counter's library.
  void Install(const std::vector<std::string>& leftOut = {}) {
    const std::string from = std::string(TAMSIL_TEST_ROOT) + "/bin/";
    // Links one library into the installation unless its name is in leftOut, which is how the
    // tests leave out a required or an optional library.
    auto link = [&](const std::string& name, const std::string& target) {
      for (const std::string& left : leftOut) {
        if (left == name)
          return;
      }
      std::filesystem::create_symlink(from + target + ".so", Bin(name));
    };
    for (const char* support : {"vasto_stl", "qrx_util", "vasto_xml_parser", "vasto_info", "nuvo_int", "zmod_base"})
      link(support, support);
    // The Gray counter's library name is linked to the recorder library, so the test can preset
    // the counter's output and read a log of the calls it receives.
    link("zmod_h_graycounter", "zmod_recorder");
  }
  std::string Bin(const std::string& name) const { return scratch_.File("root/bin/" + name + ".so"); }

  // Design "top": en -> counter g's cnt_en, q <- g.q (4 bits); x -> y directly.
  // The model file names a model-library directory of its own.
  void WriteDesign() {
    NDB::SimDB db;
    NDB::Node* g = db.NewNode("g");
    g->OperatorCode().Set(kGrayCounter);
    g->SetParameter("width", 4);
    NDB::Port* en = db.NewDesignInput("en");
    en->Width() = 1;
    NDB::Port* cntEn = g->NewPort("cnt_en", NDB::Port::kInput);
    cntEn->Width() = 1;
    cntEn->AsInput()->NewSlice(0, 1, en, 0);
    NDB::Port* q = g->NewPort("q", NDB::Port::kOutput);
    q->Width() = 4;
    NDB::Input* out = db.NewDesignOutput("q")->AsInput();
    out->Width() = 4;
    out->NewSlice(0, 4, q, 0);
    NDB::Port* x = db.NewDesignInput("x");
    x->Width() = 4;
    NDB::Input* y = db.NewDesignOutput("y")->AsInput();
    y->Width() = 4;
    y->NewSlice(0, 4, x, 0);
    // A library directory of the design's own; the first test expects the installation's bin
    // directory to be used instead.
    db.SetTopParameter("dll_path", "/elsewhere/bin");
    ASSERT_FALSE(db.Save(scratch_.File("top.simdb")));
    ClearQueuedMessages();
  }

  // Fills feedthrough with true for each input before set-up so that a false afterwards was
  // written by set-up; returns true when set-up fails.
  bool Setup(std::vector<bool>& feedthrough) {
    const std::list<std::string> inputs = {"en", "x"};
    gateway_.ExportAddInputNames(inputs);
    gateway_.ExportAddOutputNames({"q", "y"});
    feedthrough.assign(inputs.size(), true);
    return gateway_.ExportSetupModels(scratch_.File("top"), false, 2, inputs, feedthrough, true);
  }

  ScratchDir scratch_;
  // Depends on scratch_, so scratch_ must stay declared before it.
  RootOverride root_{scratch_.File("root").c_str()};
  RecorderLibrary recorder_;
  ConsoleCapture console_;
  // Declared last, so it is destroyed before the recorder and the root override it may still use.
  ExportTamsilC_Gateway gateway_;
};

TEST_F(GatewayModelsTest, LibraryComesFromTheInstallationAndNothingFeedsThroughIt) {
  Install();
  WriteDesign();
  std::vector<bool> feedthrough;
  EXPECT_FALSE(Setup(feedthrough));
  EXPECT_EQ(console_.Take(), "");
  EXPECT_EQ(Sim::ModelDllPath(), scratch_.File("root/bin"));
  // en reaches q only through the counter, so it does not feed through; x drives y directly, so it
  // does.
  EXPECT_EQ(feedthrough, (std::vector<bool>{false, true}));

  // Presets the counter's 4-bit output to 9, so one run should show 9 on output 0 whatever the
  // counter would count.
  recorder_.Preset("q", NUVO_UINTEGER(0x9u, 4));
  EXPECT_FALSE(gateway_.ExportRun(1));
  EXPECT_EQ(gateway_.ExportReadOutput(0), 9.0);
  const std::string log = recorder_.TakeLog();
  // Only the start of the log is checked: the model's creation followed by its width parameter of
  // 4.
  EXPECT_EQ(log.rfind("1: create\n1: integer width = 4\n", 0), 0u) << log;
}

TEST_F(GatewayModelsTest, RequiredLibraryMissingFailsSetUp) {
  // Leaving out the required base library makes set-up return true and print a chain of fatal
  // errors.
  Install({"zmod_base"});
  WriteDesign();
  std::vector<bool> feedthrough;
  EXPECT_TRUE(Setup(feedthrough));
  const std::string model = Bin("zmod_h_graycounter");
  const std::string expected = "Couldn't load library '" + Bin("zmod_base") + "'\n    No such file or directory\n" +
                               "Trellion Fatal Error: top: Unable to load DLL: " + Bin("zmod_base") +
                               "(ZMOD req BASE)dll_path: " + scratch_.File("root/bin") + "\n" +
                               "Trellion Fatal Error: top: Unable to link to DLL model: " + model + "\n" +
                               "Trellion Fatal Error: top: DLL failed to create a model: " + model + "\n";
  const std::string printed = console_.Take();
  // Only the expected prefix is compared, so any further lines do not matter.
  EXPECT_EQ(printed.substr(0, expected.size()), expected);
}

TEST_F(GatewayModelsTest, OptionalLibraryMissingIsOnlyPrinted) {
  Install({"qrx_util"});
  WriteDesign();
  std::vector<bool> feedthrough;
  EXPECT_FALSE(Setup(feedthrough));
  // Leaving out this library prints only the load failure, and set-up still succeeds.
  EXPECT_EQ(console_.Take(), "Couldn't load library '" + Bin("qrx_util") + "'\n    No such file or directory\n");
}

} // namespace
