// The memory and FIFO cells against the recorder library: where the
// synchronous RAM finds its initialisation file and what it reports, and what
// each cell hands its model (parameters in order, port declarations).
#include "common/queued_messages.h"
#include "common/recorder_library.h"
#include "common/scratch_dir.h"
#include "common/working_directory.h"
#include "sim/manager.h"
#include "sim/mgr_new_node.h"
#include "sim/model_dll_path.h"
#include "sim/models/node_dual_fifo.h"
#include "sim/models/node_hem_sync_ram.h"
#include "sim/models/node_ram_dp.h"
#include "sim/models/node_sngl_fifo.h"
#include "support/console.h"
#include "support/message_queue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Answers a cell's parameter queries from a list of name and value pairs, so each test states only
// the parameters it cares about and every other name reports not found.
struct Params {
  std::vector<std::pair<std::string, NDB::ParamValue>> values;
  // Scans the pairs in order, so with a duplicate key the first pair wins; a null name matches no
  // key and gives false.
  bool Answer(const char* name, NDB::ParamValue* out) {
    for (const auto& [key, value] : values) {
      if (name != nullptr && key == name) {
        *out = value;
        return true;
      }
    }
    return false;
  }
  // The query is built from this object and Answer, so the Params must stay in scope while the
  // node is made, as every caller here keeps it.
  NDB::ParamQuery Query() { return NDB::ParamQuery(this, &Params::Answer); }
};

// Every line of the log that starts with one of the prefixes, without the handle.
std::vector<std::string> LogLines(const std::string& log, const std::vector<std::string>& prefixes) {
  // Collects the bodies of the recorder's log lines that start with any of the prefixes, in log
  // order.
  std::vector<std::string> lines;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    // Drops everything up to and including the first ": ", e.g. "1: integer n = 6" gives "integer
    // n = 6"; a line without ": " loses only its first character, since npos + 2 wraps to 1.
    const std::string body = line.substr(line.find(": ") + 2);
    for (const std::string& prefix : prefixes) {
      // rfind at position 0 is a starts-with test; a body matching two prefixes would be pushed
      // twice, but the prefixes passed here never overlap.
      if (body.rfind(prefix, 0) == 0)
        lines.push_back(body);
    }
  }
  return lines;
}

// Without trace messages.
Messages Reported() {
  // Keeps every taken message whose level is not trace, in the order queued, so expectations list
  // only warnings and errors.
  Messages kept;
  for (auto& message : TakeMessages()) {
    if (message.first != static_cast<int>(MessageLevel::Trace))
      kept.push_back(message);
  }
  return kept;
}

// Each test gets a scratch model-library directory where the support libraries link to the
// installed ones under their own names and the four memory and FIFO model names link to the
// recorder, so any of these cells loads the recorder and its calls can be read back from the log.
class MemCellsTest : public ::testing::Test {
protected:
  MemCellsTest() {
    // The four model libraries are the recorder here.
    fs::create_directories(Root("lib"));
    // The support libraries keep their own names and targets; only the model libraries are
    // redirected.
    for (const char* support : Sim::Node_ZMOD::kSupportLibraries)
      Link(support, support);
    for (const char* model : {"zmod_hemsyncram", "zmod_lpm_ram_dp", "zmod_scfifo", "zmod_dcfifo"})
      Link(model, "zmod_recorder");
    // The model path is global; the destructor clears it so no later test inherits this scratch
    // directory.
    Sim::ModelDllPath() = Root("lib");
    ClearQueuedMessages();
  }
  // Queued messages are cleared on both ends so a failing test leaves nothing for the next one.
  ~MemCellsTest() override {
    ClearQueuedMessages();
    Sim::ModelDllPath().clear();
  }

  // Maps a path relative to this fixture's scratch directory to its full path.
  std::string Root(const std::string& relative) const { return scratch.File(relative); }
  void Link(const std::string& name, const std::string& target) {
    // Makes lib/<name>.so a link to <target>.so in the test binary directory; create_symlink
    // throws if the link already exists, so each name is linked once per fixture.
    fs::create_symlink(std::string(TAMSIL_TEST_ROOT) + "/bin/" + target + ".so", Root("lib/" + name + ".so"));
  }
  void MakeFile(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    // The file's content only needs to exist; the search looks at where a regular file is found.
    std::ofstream(path) << ":00000001FF\n";
  }

  template <typename Cell>
  Cell* Make(Params params = {}) {
    // Every cell made this way joins the fixture's manager under the name "cell".
    return Mgr::NewNode<Cell>(&manager, "cell", params.Query());
  }

  ScratchDir scratch;
  RecorderLibrary recorder;
  ConsoleCapture console;
  Sim::Manager manager{"design"};
};

// The expected messages are compared as whole strings; kDuplicate ends with a space that must
// match exactly.
const std::string kDuplicate = "Using ROM initialization file 'init.hex', located in the import directory - but "
                               "detected a duplicate in the model (base) directory, which will be ignored. ";
const std::string kRamMissing = "Could not find RAM initialization file 'init.hex'.";
const std::string kRomMissing = "Could not find ROM initialization file 'init.hex'. Initialization files should be "
                                "in the design import directory for the design to simulate correctly.";
const std::string kRomUninitialized = "Design contains an uninitialized ROM. Initialization files must be provided "
                                      "for all ROMs for the design to simulate correctly";

// Bit flags: kBoth is kInDirectory | kInWorkDir, and each place is tested with & below.
enum Where { kNowhere = 0, kInDirectory = 1, kInWorkDir = 2, kBoth = 3 };
// What is put at init.hex; Directory and Pipe occupy the name without being regular files.
enum class Kind { File, Directory, Pipe };

struct SearchCase {
  const char* what;
  const char* hexDir; // relative to the scratch root unless it starts with '.', "" for none
  Where where;        // where init.hex is made (the directory searched, the working directory)
  Kind kind;
  // Given as operation_mode; the cases spell ROM as "ROM", "rom" and "Rom" and all get the ROM
  // messages.
  const char* mode;
  // A name of "unused" in any case means no file: the cell then passes an empty init_file.
  const char* initFile; // "@" stands for an absolute path to a file outside both places
  const char* passed;   // "@" as above; "$" stands for the scratch root
  // Pairs of message level and exact text, after trace messages are dropped.
  Messages messages;
};

TEST_F(MemCellsTest, InitFileSearch) {
  const SearchCase cases[] = {
      {"in the hex-file directory", "hex", kInDirectory, Kind::File, "SINGLE_PORT", "init.hex", "$/hex/init.hex", {}},
      {"in the design directory when no hex-file directory is set",
       "",
       kInDirectory,
       Kind::File,
       "ROM",
       "init.hex",
       "$/design/init.hex",
       {}},
      {"only in the working directory", "hex", kInWorkDir, Kind::File, "SINGLE_PORT", "init.hex", "init.hex", {}},
      {"in both: the directory's, with a warning",
       "hex",
       kBoth,
       Kind::File,
       "DUAL_PORT",
       "init.hex",
       "$/hex/init.hex",
       {{2, kDuplicate}}},
      {"a relative directory tries ./dir first",
       "rel",
       kBoth,
       Kind::File,
       "SINGLE_PORT",
       "init.hex",
       "./rel/init.hex",
       {{2, kDuplicate}}},
      {"one file reached twice is no duplicate", ".", kBoth, Kind::File, "SINGLE_PORT", "init.hex", "././init.hex", {}},
      {"an absolute name is found as written", "hex", kNowhere, Kind::File, "ROM", "@", "@", {}},
      {"missing RAM file", "hex", kNowhere, Kind::File, "SINGLE_PORT", "init.hex", "init.hex", {{2, kRamMissing}}},
      {"missing ROM file", "", kNowhere, Kind::File, "rom", "init.hex", "init.hex", {{4, kRomMissing}}},
      {"ROM without a file", "hex", kNowhere, Kind::File, "Rom", "unused", "", {{4, kRomUninitialized}}},
      {"RAM without a file", "hex", kNowhere, Kind::File, "SINGLE_PORT", "UNUSED", "", {}},
      {"a directory is no file",
       "hex",
       kBoth,
       Kind::Directory,
       "SINGLE_PORT",
       "init.hex",
       "init.hex",
       {{2, kRamMissing}}},
      {"a pipe is no file", "hex", kBoth, Kind::Pipe, "ROM", "init.hex", "init.hex", {{4, kRomMissing}}},
  };
  // Each case gets its own scratch root, working directory and manager, so files and directory
  // settings never leak between cases.
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchDir root;
    const auto at = [&](const std::string& relative) { return root.File(relative); };
    fs::create_directories(at("work"));
    fs::create_directories(at("design"));
    // A name starting with '.' is handed over as written, "" means no hex-file directory, anything
    // else becomes an absolute path under the root.
    const std::string dir = c.hexDir[0] == '.' ? std::string(c.hexDir) : c.hexDir[0] == '\0' ? "" : at(c.hexDir);
    // The place a relative name resolves to: with "." that is the working directory, so both
    // places below are the same file, root/work/init.hex.
    const std::string searched = c.hexDir[0] == '\0' ? at("design") : c.hexDir[0] == '.' ? at("work") : dir;
    // "rel" alone is handed to the manager as a relative name, while files are still made under
    // root/rel as for any other directory.
    const std::string relativeDir = std::string(c.hexDir) == "rel" ? "rel" : "";
    // A place under the searched directory counts as the directory's, any other as the working
    // directory's; with "." both places count as the directory's.
    for (const std::string& place : {searched + "/init.hex", at("work") + "/init.hex"}) {
      const bool wanted = place.rfind(searched, 0) == 0 ? (c.where & kInDirectory) : (c.where & kInWorkDir);
      if (!wanted)
        continue;
      fs::create_directories(fs::path(place).parent_path());
      // A directory or pipe at the name must be passed over; the cases expect the not-found
      // messages for them.
      if (c.kind == Kind::Directory)
        fs::create_directories(place);
      else if (c.kind == Kind::Pipe)
        ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0);
      else
        MakeFile(place);
    }
    // Makes work/rel/init.hex, which the relative name reaches from the working directory, e.g.
    // passed as "./rel/init.hex" along with a duplicate warning.
    if (!relativeDir.empty()) {
      fs::create_directories(at("work/rel"));
      MakeFile(at("work/rel/init.hex"));
    }
    // Made for every case, but only reached when initFile is "@".
    const std::string absolute = at("elsewhere/abs.hex");
    MakeFile(absolute);
    // "@" becomes the absolute file and a leading "$" the scratch root, e.g. "$/hex/init.hex"
    // becomes root.Path() + "/hex/init.hex"; other text is kept as is.
    const auto expand = [&](const std::string& text) {
      if (text == "@")
        return absolute;
      return text.rfind("$", 0) == 0 ? root.Path() + text.substr(1) : text;
    };

    // Held for the rest of the iteration, so names relative to the working directory resolve under
    // root/work.
    const WorkingDirectory work(at("work"));
    Sim::Manager local("design");
    local.SetDesignDirectory(at("design"));
    // Gets "" when the case sets no hex-file directory, the case where the search uses the design
    // directory.
    local.SetHexFileDirectory(relativeDir.empty() ? dir : relativeDir);
    Params params{{{"operation_mode", NDB::ParamValue(c.mode)}, {"init_file", NDB::ParamValue(expand(c.initFile))}}};
    // Resets the shared recorder so its log holds only this case's node.
    recorder.Reset();
    auto* node = Mgr::NewNode<Sim::Node_HemSyncRam>(&local, "ram", params.Query());
    ASSERT_TRUE(node->IsModelUsable());
    EXPECT_EQ(node->GetManager(), &local);
    // The whole list is compared, so an empty expectation means nothing above trace level was
    // reported.
    EXPECT_EQ(Reported(), c.messages);
    // Exactly one init_file line: the path the search settled on, or the name as given when
    // nothing was found.
    EXPECT_EQ(LogLines(recorder.TakeLog(), {"string init_file "}),
              std::vector<std::string>{"string init_file = \"" + expand(c.passed) + "\""});
  }
}

// The messages of the search come before the model is loaded, so they are
// there even when the load fails.
TEST_F(MemCellsTest, SearchMessagesPrecedeAFailedLoad) {
  // No library exists there, so the load fails after the search has already reported.
  Sim::ModelDllPath() = Root("nowhere");
  Params params{{{"operation_mode", NDB::ParamValue("ROM")}}};
  auto* node = Make<Sim::Node_HemSyncRam>(params);
  EXPECT_FALSE(node->IsModelUsable());
  const Messages messages = Reported();
  ASSERT_FALSE(messages.empty());
  // The ROM message is level 4 and comes first, before the three load failure messages.
  EXPECT_EQ(messages.front(), std::make_pair(4, kRomUninitialized));
  EXPECT_EQ(messages.size(), 4u) << "then the three load failures";
}

TEST_F(MemCellsTest, SyncRamPassesFortySevenParametersAndItsPorts) {
  // hint reaches the model as lpm_hint; clock_enable_core_a is answered but appears in none of the
  // expected lines.
  Params params{{{"width_a", 16},
                 {"widthad_a", 5},
                 {"width_byteena_a", 2},
                 {"hint", NDB::ParamValue("fast")},
                 {"clock_enable_core_a", NDB::ParamValue("BYPASS")}}};
  Make<Sim::Node_HemSyncRam>(params);
  const std::string log = recorder.TakeLog();
  // Thirty-five text parameters, all passed before the integers; with the twelve integers they
  // make the forty-seven.
  const std::vector<std::string> texts = {
      "operation_mode = \"SINGLE_PORT\"",
      "outdata_reg_a = \"UNREGISTERED\"",
      "address_aclr_a = \"NONE\"",
      "outdata_aclr_a = \"NONE\"",
      "indata_aclr_a = \"CLEAR0\"",
      "wrcontrol_aclr_a = \"CLEAR0\"",
      "byteena_aclr_a = \"NONE\"",
      "rdcontrol_reg_b = \"CLOCK1\"",
      "address_reg_b = \"CLOCK1\"",
      "outdata_reg_b = \"UNREGISTERED\"",
      "outdata_aclr_b = \"NONE\"",
      "rdcontrol_aclr_b = \"NONE\"",
      "indata_reg_b = \"CLOCK1\"",
      "wrcontrol_wraddress_reg_b = \"CLOCK1\"",
      "byteena_reg_b = \"CLOCK1\"",
      "indata_aclr_b = \"NONE\"",
      "wrcontrol_aclr_b = \"NONE\"",
      "address_aclr_b = \"NONE\"",
      "byteena_aclr_b = \"NONE\"",
      "clock_enable_input_a = \"NORMAL\"",
      "clock_enable_output_a = \"NORMAL\"",
      "clock_enable_input_b = \"NORMAL\"",
      "clock_enable_output_b = \"NORMAL\"",
      "read_during_write_mode_port_a = \"NEW_DATA_NO_NBE_READ\"",
      "read_during_write_mode_port_b = \"NEW_DATA_NO_NBE_READ\"",
      "enable_ecc = \"FALSE\"",
      "eccstatus_reg = \"UNREGISTERED\"",
      "eccstatus_aclr = \"NONE\"",
      "clock_enable_eccstatus = \"NORMAL\"",
      "read_during_write_mode_mixed_ports = \"DONT_CARE\"",
      "ram_block_type = \"AUTO\"",
      "init_file = \"\"",
      "init_file_layout = \"UNUSED\"",
      "intended_device_family = \"PELMORA\"",
      "lpm_hint = \"fast\"",
  };
  // width_a, widthad_a and width_byteena_a come from the query; the other integers are the cell's
  // own values.
  const std::vector<std::string> integers = {
      "maximum_depth = 0",   "width_byteena_b = 1", "byte_size = 8",  "width_byteena = 1",
      "width_byteena_a = 2", "width_b = 8",         "widthad_b = 4",  "numwords_b = 4",
      "width_a = 16",        "widthad_a = 5",       "numwords_a = 4", "width_eccstatus = 3",
  };
  // Strings first, then integers, since LogLines keeps the recorder's order.
  std::vector<std::string> expected;
  for (const std::string& text : texts)
    expected.push_back("string " + text);
  for (const std::string& integer : integers)
    expected.push_back("integer " + integer);
  EXPECT_EQ(LogLines(log, {"string ", "integer "}), expected);

  // Clocks come first with connected 1, then the inputs, then the outputs; data_a, q_a, address_a
  // and byteena_a take their widths from the query, 16, 5 and 2.
  EXPECT_EQ(
      LogLines(log, {"port "}),
      (std::vector<std::string>{"port clock0 connected 1 width 1",         "port clock1 connected 1 width 1",
                                "port data_a connected 0 width 16",        "port data_b connected 0 width 8",
                                "port address_a connected 0 width 5",      "port address_b connected 0 width 4",
                                "port wren_a connected 0 width 1",         "port rden_a connected 0 width 1",
                                "port wren_b connected 0 width 1",         "port rden_b connected 0 width 1",
                                "port clocken0 connected 0 width 1",       "port clocken1 connected 0 width 1",
                                "port clocken2 connected 0 width 1",       "port clocken3 connected 0 width 1",
                                "port aclr0 connected 0 width 1",          "port aclr1 connected 0 width 1",
                                "port addressstall_a connected 0 width 1", "port addressstall_b connected 0 width 1",
                                "port byteena_a connected 0 width 2",      "port byteena_b connected 0 width 1",
                                "port q_a connected 1 width 16",           "port q_b connected 1 width 8",
                                "port eccstatus connected 1 width 2"}));
}

TEST_F(MemCellsTest, DualPortRamPassesEveryParameterUnderItsLibraryName) {
  // addr_wid, ram_size and file reach the model as lpm_widthad, lpm_numwords and lpm_file.
  Params params{{{"addr_wid", 6}, {"ram_size", 40}, {"file", NDB::ParamValue("missing.hex")}}};
  Make<Sim::Node_RamDP>(params);
  // The comparison is with an empty list: no warning or error is raised for a file that does not
  // exist.
  EXPECT_EQ(Reported(), Messages{}) << "the file is neither searched for nor reported";
  const std::string log = recorder.TakeLog();
  EXPECT_EQ(
      LogLines(log, {"string ", "integer "}),
      (std::vector<std::string>{"integer lpm_width = 1", "integer lpm_widthad = 6", "integer lpm_numwords = 40",
                                "string lpm_indata = \"REGISTERED\"", "string lpm_rdaddress_control = \"REGISTERED\"",
                                "string lpm_wraddress_control = \"REGISTERED\"", "string lpm_outdata = \"REGISTERED\"",
                                "string lpm_file = \"missing.hex\"", "string use_eab = \"OFF\"",
                                "string rden_used = \"TRUE\"", "string intended_device_family = \"ZOLT20KE\"",
                                "string lpm_type = \"lpm_ram_dp\"", "string lpm_hint = \"UNUSED\""}));
  // The read and write address ports both take their width, 6, from addr_wid.
  EXPECT_EQ(LogLines(log, {"port "}),
            (std::vector<std::string>{"port rdclock connected 1 width 1", "port wrclock connected 1 width 1",
                                      "port data connected 0 width 1", "port rdaddress connected 0 width 6",
                                      "port wraddress connected 0 width 6", "port rdclken connected 0 width 1",
                                      "port wrclken connected 0 width 1", "port rden connected 0 width 1",
                                      "port wren connected 0 width 1", "port q connected 1 width 1"}));
}

TEST_F(MemCellsTest, FifosDeclareTheirClocksAndPortsInOrder) {
  // lpm_width sets data and q to 12 bits and lpm_widthu sets the used-word counts to 3; both FIFOs
  // get the same query.
  Params params{{{"lpm_width", 12}, {"lpm_widthu", 3}, {"add_usedw_msb_bit", NDB::ParamValue("ON")}}};
  Make<Sim::Node_SnglFifo>(params);
  std::string log = recorder.TakeLog();
  // Only the counts are checked: 18 parameters for the single-clock FIFO and 19 for the dual-clock
  // one.
  EXPECT_EQ(LogLines(log, {"string ", "integer "}).size(), 18u);
  EXPECT_EQ(LogLines(log, {"port "}),
            (std::vector<std::string>{
                "port clock connected 1 width 1", "port data connected 0 width 12", "port wrreq connected 0 width 1",
                "port rdreq connected 0 width 1", "port aclr connected 0 width 1", "port sclr connected 0 width 1",
                "port q connected 1 width 12", "port usedw connected 1 width 3", "port full connected 1 width 1",
                "port empty connected 1 width 1", "port almost_full connected 1 width 1",
                "port almost_empty connected 1 width 1"}));

  // A fresh recorder log and a second manager keep the dual-clock FIFO's calls apart from the
  // first cell's.
  recorder.Reset();
  Sim::Manager other("design");
  // params is still in scope, so its query can be reused for the second cell.
  Mgr::NewNode<Sim::Node_DualFifo>(&other, "dc", params.Query());
  log = recorder.TakeLog();
  EXPECT_EQ(LogLines(log, {"string ", "integer "}).size(), 19u);
  EXPECT_EQ(LogLines(log, {"port "}),
            (std::vector<std::string>{"port rdclk connected 1 width 1", "port wrclk connected 1 width 1",
                                      "port data connected 0 width 12", "port aclr connected 0 width 1",
                                      "port rdreq connected 0 width 1", "port wrreq connected 0 width 1",
                                      "port rdfull connected 1 width 1", "port wrfull connected 1 width 1",
                                      "port rdempty connected 1 width 1", "port wrempty connected 1 width 1",
                                      "port rdusedw connected 1 width 3", "port wrusedw connected 1 width 3",
                                      "port q connected 1 width 12"}));
}

} // namespace
