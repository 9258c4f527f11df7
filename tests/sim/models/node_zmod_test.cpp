// The model-backed node base against the recorder library: the calls a model
// sees over a node's life (the golden log), what each load failure reports,
// and how model outputs reach the simulator's ports.
#include "common/queued_messages.h"
#include "common/recorder_library.h"
#include "common/scratch_dir.h"
#include "sim/manager.h"
#include "sim/mgr_new_node.h"
#include "sim/model_dll_path.h"
#include "sim/models/node_zmod.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "sim/port_in.h"
#include "support/console.h"
#include "support/message_queue.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace Sim::ModelCell;
namespace Unconnected = Sim::Unconnected;

const std::string kModelDir = std::string(TAMSIL_TEST_ROOT) + "/bin";

// Parameters read in one order and passed in another, one renamed, one text
// default given as a number, one width a product.
const ParamRow kParameters[] = {
    Integer("n", 8),
    IntegerAs("m", "lpm_m", 5),
    TextAs("mode", "lpm_mode", "FAST"),
    {"level", "level", Pass::Text, 64, nullptr},
};
const char* const kPassOrder[] = {"mode", "level", "n", "m"};

// Two clocks, narrow and wide inputs of each unconnected kind, two driven
// inputs, narrow and wide outputs.
const PortRow kPorts[] = {
    Clock("clk_a"),
    Clock("clk_b"),
    Input("nu", Bits(4), Unconnected::Undefined),
    Input("nz", Bits(4), Unconnected::Zero),
    Input("no", Bits(4), Unconnected::One),
    Input("wu", Bits(40), Unconnected::Undefined),
    Input("wz", Bits(40), Unconnected::Zero),
    Input("wo", Bits(40), Unconnected::One),
    Input("d", WidthOf("n"), Unconnected::Zero),
    Input("dw", ProductOf("n", "m"), Unconnected::Zero),
    Output("q", WidthOf("n")),
    Output("qw", Bits(40)),
};

// A model-backed cell over the recorder (or the library a test names).
class RecorderNode : public Sim::Node_ZMOD {
public:
  static inline std::string library = "zmod_recorder";
  std::string TypeLabel() const override { return "RECORDER"; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override {
    const Tables tables = {library.c_str(), kParameters, kPassOrder, kPorts};
    BuildFromTables(tables, parameterQuery);
  }
};

struct Params {
  std::vector<std::pair<const char*, NDB::ParamValue>> values;
  bool Answer(const char* name, NDB::ParamValue* out) {
    for (const auto& [key, value] : values) {
      if (name != nullptr && std::string(name) == key) {
        *out = value;
        return true;
      }
    }
    return false;
  }
  NDB::ParamQuery Query() { return NDB::ParamQuery(this, &Params::Answer); }
};

struct WidthQuery {
  int width;
  bool Answer(const char*, NDB::ParamValue* out) {
    *out = NDB::ParamValue(width);
    return true;
  }
  NDB::ParamQuery Query() { return NDB::ParamQuery(this, &WidthQuery::Answer); }
};

class NodeZmodTest : public ::testing::Test {
protected:
  NodeZmodTest() {
    Sim::ModelDllPath() = kModelDir;
    RecorderNode::library = "zmod_recorder";
    ClearQueuedMessages();
  }
  ~NodeZmodTest() override {
    ClearQueuedMessages();
    Sim::ModelDllPath().clear();
  }

  RecorderNode* MakeNode(Params* params = nullptr) {
    Params none;
    return Mgr::NewNode<RecorderNode>(&manager, "cell", (params != nullptr ? params : &none)->Query());
  }
  Sim::Node_Perimeter_In* DesignInput(const std::string& name, int width) {
    WidthQuery query{width};
    return Mgr::NewNode<Sim::Node_Perimeter_In>(&manager, name, query.Query());
  }
  Sim::Node_Perimeter_Out* DesignOutput(const std::string& name, int width, Sim::Port_Base* source) {
    WidthQuery query{width};
    auto* out = Mgr::NewNode<Sim::Node_Perimeter_Out>(&manager, name, query.Query());
    out->GetPort()->SetDriver(source);
    return out;
  }

  RecorderLibrary recorder;
  ConsoleCapture console;
  Sim::Manager manager{"design"};
};

TEST_F(NodeZmodTest, GoldenCallLog) {
  ASSERT_TRUE(recorder.Loaded());
  Params params{{{"n", 6}, {"mode", NDB::ParamValue(7)}}};
  RecorderNode* node = MakeNode(&params);
  ASSERT_TRUE(node->IsModelUsable());
  EXPECT_EQ(recorder.TakeLog(), "1: create\n"
                                "1: string lpm_mode = \"7\"\n"
                                "1: string level = \"64\"\n"
                                "1: integer n = 6\n"
                                "1: integer lpm_m = 5\n"
                                "1: port clk_a connected 1 width 1\n"
                                "1: port clk_b connected 1 width 1\n"
                                "1: port nu connected 0 width 4\n"
                                "1: port nz connected 0 width 4\n"
                                "1: port no connected 0 width 4\n"
                                "1: port wu connected 0 width 40\n"
                                "1: port wz connected 0 width 40\n"
                                "1: port wo connected 0 width 40\n"
                                "1: port d connected 0 width 6\n"
                                "1: port dw connected 0 width 30\n"
                                "1: port q connected 1 width 6\n"
                                "1: port qw connected 1 width 40\n");

  // Linking: only the inputs that get a driver are declared again.
  Sim::Node_Perimeter_In* a = DesignInput("a", 6);
  Sim::Node_Perimeter_In* b = DesignInput("b", 30);
  node->FindPort("d")->SetDriver(a->GetPort());
  node->FindPort("dw")->SetDriver(b->GetPort());
  Sim::Node_Perimeter_Out* q = DesignOutput("yq", 6, node->FindPort("q"));
  Sim::Node_Perimeter_Out* qw = DesignOutput("yqw", 40, node->FindPort("qw"));
  EXPECT_EQ(recorder.TakeLog(), "1: port d connected 1 width 6\n"
                                "1: port dw connected 1 width 30\n");

  // The feed-through query builds a scheduler and drops it; the first run
  // builds another: two inits.
  Sim::FeedthroughMap answers;
  manager.QueryFeedthrough(answers);
  EXPECT_EQ(recorder.TakeLog(), "1: init\n");

  NUVO_UINTEGER preset(0x2Bu, 40);
  preset.set_x_bit(36);
  recorder.Preset("qw", preset);
  recorder.Preset("q", NUVO_UINTEGER(0x15u, 6));
  a->SetInput(NUVO_UINTEGER(0x3u, 6));
  manager.Run(1);
  // The clock reaches the model before any input was sent. Then the first
  // propagation sends what differs from 0: the ones, the undefined wide input
  // and the written input (a narrow input, "b" among them, reads an undefined
  // value as 0).
  EXPECT_EQ(recorder.TakeLog(), "1: init\n"
                                "1: set clk_a = 1'h1\n"
                                "1: set clk_b = 1'h1\n"
                                "1: evaluate\n"
                                "1: set clk_a = 1'h0\n"
                                "1: set clk_b = 1'h0\n"
                                "1: evaluate\n"
                                "1: get q\n"
                                "1: get qw\n"
                                "1: set no = 4'hF\n"
                                "1: set wu = 40'hXXXXXXXXXX\n"
                                "1: set wo = 40'hFFFFFFFFFF\n"
                                "1: set d = 6'h03\n"
                                "1: evaluate\n"
                                "1: get q\n"
                                "1: get qw\n");
  EXPECT_EQ(q->ReadValue().to_uint(), 0x15u);
  NUVO_UINTEGER wide = qw->ReadValue();
  EXPECT_STREQ(wide.to_hex(), "X00000002B");

  // A run of no cycles only propagates: the changed input alone is sent.
  a->SetInput(NUVO_UINTEGER(0x3u, 6));
  b->SetInput(NUVO_UINTEGER(0x1234u, 30));
  manager.Run(0);
  EXPECT_EQ(recorder.TakeLog(), "1: set dw = 30'h00001234\n"
                                "1: evaluate\n"
                                "1: get q\n"
                                "1: get qw\n");
}

// An input left to its constant is looked at again once linked after a run:
// what its driver gives is sent, in declaration order with the other changes,
// and from then on whenever it changes.
TEST_F(NodeZmodTest, AnInputLinkedAfterARunIsSentFromThenOn) {
  ASSERT_TRUE(recorder.Loaded());
  Params params{{{"n", 6}}};
  RecorderNode* node = MakeNode(&params);
  Sim::Node_Perimeter_In* a = DesignInput("a", 6);
  Sim::Node_Perimeter_In* z = DesignInput("z", 4);
  node->FindPort("d")->SetDriver(a->GetPort());
  DesignOutput("yq", 6, node->FindPort("q"));
  a->SetInput(NUVO_UINTEGER(0x3u, 6));
  z->SetInput(NUVO_UINTEGER(0x5u, 4));
  manager.Run(1);
  recorder.TakeLog();

  node->FindPort("nz")->SetDriver(z->GetPort());
  a->SetInput(NUVO_UINTEGER(0x7u, 6));
  manager.Run(0);
  EXPECT_EQ(recorder.TakeLog(), "1: port nz connected 1 width 4\n"
                                "1: set nz = 4'h5\n"
                                "1: set d = 6'h07\n"
                                "1: evaluate\n"
                                "1: get q\n"
                                "1: get qw\n");
  // The scheduler was built before the link, so the node runs when d changes.
  z->SetInput(NUVO_UINTEGER(0x6u, 4));
  manager.Run(0);
  a->SetInput(NUVO_UINTEGER(0x8u, 6));
  manager.Run(0);
  EXPECT_EQ(recorder.TakeLog(), "1: set nz = 4'h6\n"
                                "1: set d = 6'h08\n"
                                "1: evaluate\n"
                                "1: get q\n"
                                "1: get qw\n");
}

// A model-library directory of links to the installed libraries, without the
// ones a case leaves out; its model library "zmod_cell" is the named variant.
class LibraryDirectory {
public:
  LibraryDirectory(const std::vector<std::string>& missing, const std::string& model) {
    for (const char* support : Sim::Node_ZMOD::kSupportLibraries)
      Link(support, support, missing);
    Link("zmod_cell", model, missing);
  }
  const std::string& Path() const { return scratch_.Path(); }
  std::string File(const std::string& name) const { return scratch_.File(name + ".so"); }

private:
  void Link(const std::string& name, const std::string& target, const std::vector<std::string>& missing) {
    for (const std::string& left : missing) {
      if (left == name)
        return;
    }
    std::filesystem::create_symlink(kModelDir + "/" + target + ".so", File(name));
  }
  ScratchDir scratch_;
};

struct LoadCase {
  const char* what;
  std::vector<std::string> missing;
  const char* model;
  // The reason of "Unable to load DLL: " (a library and its tag), or null.
  const char* reasonLibrary;
  const char* reasonTag;
  bool linked;  // all eleven entry points found
  bool created; // a model made
};

TEST_F(NodeZmodTest, LoadFailuresReportInOrderAndLeaveNoPorts) {
  const LoadCase cases[] = {
      {"stl missing", {"vasto_stl"}, "zmod_recorder", "vasto_stl", "(ZMOD req STL)", false, false},
      {"xml missing", {"vasto_xml_parser"}, "zmod_recorder", "vasto_xml_parser", "(ZMOD req XML)", false, false},
      {"info missing", {"vasto_info"}, "zmod_recorder", "vasto_info", "(ZMOD req VASTO)", false, false},
      {"base missing", {"zmod_base"}, "zmod_recorder", "zmod_base", "(ZMOD req BASE)", false, false},
      {"model missing", {"zmod_cell"}, "zmod_recorder", "zmod_cell", " (Function Model)", false, false},
      {"info named over base",
       {"zmod_base", "vasto_info"},
       "zmod_recorder",
       "vasto_info",
       "(ZMOD req VASTO)",
       false,
       false},
      {"stl named over model",
       {"vasto_stl", "zmod_cell"},
       "zmod_recorder",
       "vasto_stl",
       "(ZMOD req STL)",
       false,
       false},
      {"optional ones missing", {"qrx_util", "nuvo_int"}, "zmod_recorder", nullptr, nullptr, true, true},
      {"entry point missing", {}, "zmod_recorder_unlinked", nullptr, nullptr, false, false},
      {"create refused", {}, "zmod_recorder_refuses", nullptr, nullptr, true, false},
  };
  RecorderNode::library = "zmod_cell";
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const LibraryDirectory dir(c.missing, c.model);
    Sim::ModelDllPath() = dir.Path();
    Sim::Manager local("design");
    Params none;
    RecorderNode* node = Mgr::NewNode<RecorderNode>(&local, "cell", none.Query());

    std::string printed;
    for (const char* library :
         {"vasto_stl", "qrx_util", "vasto_xml_parser", "vasto_info", "nuvo_int", "zmod_base", "zmod_cell"}) {
      for (const std::string& left : c.missing) {
        if (left == library)
          printed += "Couldn't load library '" + dir.File(library) + "'\n    No such file or directory\n";
      }
    }
    EXPECT_EQ(console.Take(), printed);

    const std::string modelPath = dir.File("zmod_cell");
    Messages expected = {{1, "DLL PATH = " + dir.Path()}, {1, "LOADING DLL: " + modelPath}};
    if (c.reasonLibrary != nullptr)
      expected.push_back(
          {4, "Unable to load DLL: " + dir.File(c.reasonLibrary) + c.reasonTag + "dll_path: " + dir.Path()});
    if (!c.linked)
      expected.push_back({4, "Unable to link to DLL model: " + modelPath});
    if (!c.created)
      expected.push_back({4, "DLL failed to create a model: " + modelPath});
    EXPECT_EQ(TakeMessages(), expected);

    EXPECT_EQ(node->IsModelUsable(), c.created);
    EXPECT_EQ(node->InputCount(), c.created ? 8 : 0);
    EXPECT_EQ(node->OutputBindings().size(), c.created ? 2u : 0u);
    EXPECT_EQ(node->Clocks().size(), c.created ? 2u : 0u);
    // An unusable node calls nothing and changes nothing.
    recorder.TakeLog();
    local.Run(1);
    EXPECT_EQ(recorder.TakeLog().empty(), !c.created);
    ClearQueuedMessages();
  }
}

// An empty directory still gets its separator: every path starts at the root.
TEST_F(NodeZmodTest, EmptyDirectoryGivesRootedPaths) {
  Sim::ModelDllPath().clear();
  RecorderNode* node = MakeNode();
  EXPECT_FALSE(node->IsModelUsable());
  std::string printed;
  for (const char* library :
       {"vasto_stl", "qrx_util", "vasto_xml_parser", "vasto_info", "nuvo_int", "zmod_base", "zmod_recorder"})
    printed += std::string("Couldn't load library '/") + library + ".so'\n    No such file or directory\n";
  EXPECT_EQ(console.Take(), printed);
  const Messages messages = TakeMessages();
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0], (std::pair<int, std::string>{1, "DLL PATH = "}));
  EXPECT_EQ(messages[2],
            (std::pair<int, std::string>{4, "Unable to load DLL: /vasto_info.so(ZMOD req VASTO)dll_path: "}));
}

// A null output pointer leaves the port as it was; a narrow output takes only
// the value bits of what the model answers.
TEST_F(NodeZmodTest, OutputsTakeWhatTheModelAnswers) {
  RecorderNode* node = MakeNode();
  Sim::Node_Perimeter_Out* q = DesignOutput("yq", 8, node->FindPort("q"));
  NUVO_UINTEGER partly(0xA5u, 8);
  partly.set_x_bit(0);
  recorder.Preset("q", partly);
  manager.Run(1);
  EXPECT_EQ(q->ReadValue().to_uint(), 0xA5u);
  EXPECT_FALSE(q->ReadValue().has_x());

  recorder.PresetNull("q");
  EXPECT_FALSE(node->Evaluate());
  EXPECT_EQ(q->ReadValue().to_uint(), 0xA5u);
  recorder.Preset("q", NUVO_UINTEGER(0x3Cu, 8));
  EXPECT_TRUE(node->Evaluate());
  EXPECT_FALSE(node->Evaluate());
  EXPECT_TRUE(node->IsSequential());
  EXPECT_TRUE(node->IsModelNode());
  EXPECT_FALSE(node->IsIdle());
}

// Widths of a product are taken in 64 bits and clamped; the model is told the
// clamped width.
TEST_F(NodeZmodTest, ProductWidthsAreClampedAndTheModelToldSo) {
  Params params{{{"n", 65536}, {"m", 65537}}};
  RecorderNode* node = MakeNode(&params);
  EXPECT_EQ(node->FindPort("dw")->GetWidth(), 1 << 24);
  EXPECT_EQ(node->FindPort("d")->GetWidth(), 65536);
  const std::string log = recorder.TakeLog();
  EXPECT_NE(log.find("1: port dw connected 0 width 16777216\n"), std::string::npos) << log;
  EXPECT_EQ(TakeMessages(), (Messages{{1, "DLL PATH = " + kModelDir},
                                      {1, "LOADING DLL: " + kModelDir + "/zmod_recorder.so"},
                                      {2, "Width 4295032832 of node cell exceeds the limit; using 16777216"}}));

  Params negative{{{"n", -3}, {"m", 5}}};
  Sim::Manager other("other");
  auto* small = Mgr::NewNode<RecorderNode>(&other, "small", negative.Query());
  EXPECT_EQ(small->FindPort("dw")->GetWidth(), 1);
  EXPECT_EQ(small->FindPort("q")->GetWidth(), 1);
}

// A cell that declares a clock, an input and an output after its tables:
// the node's room for its ports is made again, and what it held goes along.
class LateRecorderNode : public RecorderNode {
public:
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override {
    RecorderNode::CreatePorts(parameterQuery);
    AddClockPort("clk_late");
    AddInputPort("late", 12, Unconnected::Zero);
    AddOutputPort("late_q", 3);
  }
};

TEST_F(NodeZmodTest, PortsDeclaredAfterTheTablesKeepTheirNamesAndLastValues) {
  Params params{{{"n", 6}}};
  auto* node = Mgr::NewNode<LateRecorderNode>(&manager, "late_cell", params.Query());
  Sim::Node_Perimeter_In* a = DesignInput("a", 6);
  Sim::Node_Perimeter_In* l = DesignInput("l", 12);
  node->FindPort("d")->SetDriver(a->GetPort());
  node->FindPort("late")->SetDriver(l->GetPort());
  DesignOutput("yq", 6, node->FindPort("q"));
  DesignOutput("ylate", 3, node->FindPort("late_q"));
  recorder.Preset("late_q", NUVO_UINTEGER(0x5u, 3));
  a->SetInput(NUVO_UINTEGER(0x21u, 6));
  l->SetInput(NUVO_UINTEGER(0xABCu, 12));
  manager.Run(1);
  recorder.TakeLog();
  a->SetInput(NUVO_UINTEGER(0x22u, 6));
  l->SetInput(NUVO_UINTEGER(0x123u, 12));
  manager.Run(1);
  EXPECT_EQ(recorder.TakeLog(), "1: set clk_a = 1'h1\n"
                                "1: set clk_b = 1'h1\n"
                                "1: set clk_late = 1'h1\n"
                                "1: evaluate\n"
                                "1: set clk_a = 1'h0\n"
                                "1: set clk_b = 1'h0\n"
                                "1: set clk_late = 1'h0\n"
                                "1: evaluate\n"
                                "1: get q\n"
                                "1: get qw\n"
                                "1: get late_q\n"
                                "1: set d = 6'h22\n"
                                "1: set late = 12'h123\n"
                                "1: evaluate\n"
                                "1: get q\n"
                                "1: get qw\n"
                                "1: get late_q\n");
  EXPECT_EQ(*node->Describe(), "ZMOD |In  nu = 0 nz = 0 no = F wu = XXXXXXXXXX wz = 0000000000 wo = FFFFFFFFFF"
                               " d = 22 dw = 00000000 late = 123 |Out  q = 00 qw = 0000000000 late_q = 5");
}

TEST_F(NodeZmodTest, DescribeShowsLastSentInputsAndModelOutputs) {
  Params params{{{"n", 4}, {"m", 1}}};
  RecorderNode* node = MakeNode(&params);
  recorder.Preset("q", NUVO_UINTEGER(0x9u, 4));
  manager.Run(0);
  EXPECT_EQ(*node->Describe(), "ZMOD |In  nu = 0 nz = 0 no = F wu = XXXXXXXXXX wz = 0000000000 wo = FFFFFFFFFF"
                               " d = 0 dw = 0 |Out  q = 9 qw = 0000000000");
}

} // namespace
