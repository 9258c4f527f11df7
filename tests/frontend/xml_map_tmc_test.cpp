/*
 * Checks the XML map reader by writing a map text into a scratch directory, building the map on
 * that path, calling Load, and then reading modules back through lookups and the Describe summary.
 * Load runs before every lookup. These tests expect it to return 1 when at least one complete
 * module was read, and -1 with a level-3 queued message when the file cannot be opened or holds no
 * complete module. The fixture clears the message queue before and after each test, so each
 * TakeMessages check sees only its own test's messages.
 */
#include "frontend/xml_map_tmc.h"

#include "common/queued_messages.h"
#include "common/scratch_dir.h"
#include "support/console.h"
#include "support/parser_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// A module with a parameter, an input, a clock and an output, as the tools
// write it.
const char kAndModule[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ModuleList>
  <!-- library cells -->
  <Module VName="and2" Id="7">
    <ParameterSection n_Parameters="2">
      <Param VName="WIDTH" DbName="width" Type="int" Default="1"/>
      <Param VName="MODE" DbName="mode" Type="string" Default="x"/>
    </ParameterSection>
    <PortSection n_Ports="3">
      <InpPort VName="A" DbName="a" Num="3" Dir="in" Second="9"/>
      <ClkPort VName="CLK" DbName="clock" Num="4" Dir="in" Second="0"/>
      <OutPort VName="Y" DbName="y" Num="5" Dir="out" Second="0"/>
    </PortSection>
  </Module>
</ModuleList>
)";

class XmlMapTmcTest : public ::testing::Test {
protected:
  void SetUp() override { ClearQueuedMessages(); }
  void TearDown() override { ClearQueuedMessages(); }

  // Every call writes to the same file name, so a later call replaces the earlier text. Binary
  // mode writes the bytes exactly as given, CRLF endings included.
  std::string WriteMap(const std::string& text) {
    const std::string path = dir.File("map.xml");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Holds the map file, and also the folder and pipe that the failure test creates.
  ScratchDir dir;
};

// A module as the grammar sees it: id, the ports of a few probe names with
// their database names, and the parameter listing.
std::string Describe(const XmlMapTmc& map, const std::string& name) {
  // An unknown name gives "<name> none", so table cases can check for absence inside the same
  // joined string.
  LibModule* module = map.GetModule(name);
  if (module == nullptr)
    return name + " none";
  std::string text = name + "#" + std::to_string(module->GetId());
  // Only the probe names A, B and CLK are asked for, so ports with other names never show. Each
  // input found prints as " in NAME>dbname", with " clock" appended for a clock input; CLK mapped
  // to clock gives " in CLK>clock clock".
  for (const char* port : {"A", "B", "CLK"}) {
    if (module->HasInput(port))
      text += std::string(" in ") + port + ">" + module->GetInputMapping(port) +
              (module->IsClockInput(port) ? " clock" : "");
  }
  if (module->HasOutput("Y"))
    text += " out Y>" + module->GetOutputMapping("Y");
  // PrintParams writes to the console, so its output is captured and flattened. The header line
  // and the newlines are removed, which leaves entries such as " 'WIDTH' -> 'width'" after the "
  // |" marker.
  ConsoleCapture capture;
  module->PrintParams();
  std::string listing = capture.Take();
  ParserUtil::ReplaceAll(listing, "PARAM NAME LIST:\n", "");
  ParserUtil::ReplaceAll(listing, "\n", "");
  return text + " |" + listing;
}

TEST_F(XmlMapTmcTest, ReadsModulesPortsAndParameters) {
  XmlMapTmc map(WriteMap(kAndModule));
  // The comment and the ModuleList wrapper are expected to load without any message.
  ASSERT_EQ(map.Load(), 1);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Describe(map, "and2"), "and2#7 in A>a in CLK>clock clock out Y>y | 'WIDTH' -> 'width' 'MODE' -> 'mode'");

  LibModule* module = map.GetModule("and2");
  EXPECT_FALSE(module->IsClockInput("A"));
  EXPECT_FALSE(module->IsClockInput("Y"));
  EXPECT_FALSE(module->HasInput("Y"));
  EXPECT_FALSE(module->HasOutput("A"));
  EXPECT_EQ(module->GetOutputMapping("A"), "");
  EXPECT_EQ(module->GetInputMapping("a"), ""); // names compare with case
  EXPECT_EQ(module->GetParamMapping("WIDTH"), "width");

  // Inputs keep file order, the clock among them.
  EXPECT_EQ(module->GetInputNumber(0), 3);
  EXPECT_EQ(module->GetInputNumber(1), 4);
  // There are only two inputs, at indexes 0 and 1. Index 2 and negative indexes both answer -1
  // rather than reading outside them.
  EXPECT_EQ(module->GetInputNumber(2), -1);
  EXPECT_EQ(module->GetInputNumber(-1), -1);
  EXPECT_EQ(module->GetOutputNumber(0), 5);
  EXPECT_EQ(module->GetOutputNumber(-5), -1);
  EXPECT_EQ(module->GetInputNumberByName("CLK"), 4);
  EXPECT_EQ(module->GetOutputNumberByName("Y"), 5);
  EXPECT_EQ(module->GetOutputNumberByName("A"), -1);

  // The id lookup returns the very pointer the name lookup gave, so both lookups reach one stored
  // module.
  EXPECT_EQ(map.GetModuleById(7), module);
  EXPECT_EQ(map.GetModuleById(8), nullptr);
  EXPECT_EQ(map.GetModuleId("and2"), 7);
}

TEST_F(XmlMapTmcTest, UnknownNamesAnswerNothing) {
  XmlMapTmc map(WriteMap(kAndModule));
  ASSERT_EQ(map.Load(), 1);
  EXPECT_FALSE(map.HasModule("or2"));
  EXPECT_EQ(map.GetModule("or2"), nullptr);
  EXPECT_EQ(map.GetModuleId("or2"), -1);
  EXPECT_FALSE(map.HasModule("or2")); // a lookup creates no entry

  // An undeclared parameter answers "" and then shows in the listing.
  LibModule* module = map.GetModule("and2");
  // The parameter lookup is expected to add DEPTH with an empty mapping, which is why the listing
  // below grows by one entry.
  EXPECT_EQ(module->GetParamMapping("DEPTH"), "");
  EXPECT_EQ(Describe(map, "and2"),
            "and2#7 in A>a in CLK>clock clock out Y>y | 'WIDTH' -> 'width' 'MODE' -> 'mode' 'DEPTH' -> ''");
}

// Names that hold printf conversions must come out literally. If a name were used as the format,
// %s and %n would reach for arguments that were never passed.
TEST_F(XmlMapTmcTest, PrintParamsNeverUsesANameAsTheFormat) {
  XmlMapTmc map(WriteMap("<Module VName=\"m%s\" Id=\"1\">\n"
                         "<ParameterSection n_Parameters=\"1\">\n"
                         "<Param VName=\"W%d%n\" DbName=\"w%s\"/>\n"
                         "</ParameterSection>\n"
                         "</Module>\n"));
  ASSERT_EQ(map.Load(), 1);
  ConsoleCapture capture;
  // The module is looked up by its name "m%s" exactly as the file gives it.
  map.GetModule("m%s")->PrintParams();
  EXPECT_EQ(capture.Text(), "PARAM NAME LIST:\n 'W%d%n' -> 'w%s'\n");
}

struct FileCase {
  const char* what;
  std::string text;
  // The value Load is expected to return.
  int result;
  // "name#id ..." per module asked for (see Describe), joined by "; ".
  std::vector<std::string> names;
  std::string modules;
};

const std::string kModuleA = "<Module VName=\"A1\" Id=\"1\">\n";
const std::string kModuleB = "<Module VName=\"B2\" Id=\"2\">\n";
const std::string kPortA = "<PortSection>\n<InpPort VName=\"A\" DbName=\"a\" Num=\"0\"/>\n</PortSection>\n";
const std::string kParamsOne = "<ParameterSection n_Parameters=\"1\">\n";
const std::string kParamsNone = "<ParameterSection n_Parameters=\"0\">\n";
const std::string kParamW = "<Param VName=\"W\" DbName=\"w\" Type=\"int\"/>\n";
const std::string kEnd = "</Module>\n";

TEST_F(XmlMapTmcTest, FileShapes) {
  // In the long-line case, A's database name comes after these blanks and is expected to be lost.
  // The end tag on that same line is lost with it, so the module stays open and port B on the next
  // line is still read.
  const std::string longBlanks(5000, ' ');
  // In the first case, A1's count of 1 lets W in, while B2's count of 0 keeps the same W out. In
  // the second case, A1 never closes, so only B2, which closes, is stored. In the repeated-end-tag
  // case, the trailing B2 has no end tag and is reported as none.
  const FileCase cases[] = {
      {"a zero-count section takes no parameters, a counted one does",
       kModuleA + kParamsOne + kParamW + "</ParameterSection>\n" + kEnd + kModuleB + kParamsNone + kParamW +
           "</ParameterSection>\n" + kEnd,
       1,
       {"A1", "B2"},
       "A1#1 | 'W' -> 'w'; B2#2 |"},
      {"a module without its end tag is lost",
       kModuleA + kPortA + kModuleB + kPortA + kEnd,
       1,
       {"A1", "B2"},
       "A1 none; B2#2 in A>a |"},
      {"the later of two modules of one name is found",
       kModuleA + kEnd + "<Module VName=\"A1\" Id=\"9\">\n" + kPortA + kEnd,
       1,
       {"A1"},
       "A1#9 in A>a |"},
      {"tabs, indents and CRLF line ends read as plain lines",
       "\t<Module VName=\"A1\"\t Id=\"1\">\r\n \t<PortSection>\r\n\t\t<InpPort VName=\"A\"\tDbName=\"a\"/>\r\n"
       "</PortSection>\r\n\t</Module>\r\n",
       1,
       {"A1"},
       "A1#1 in A>a |"},
      {"a repeated end tag stores nothing more",
       kModuleA + kEnd + kEnd + "<Module VName=\"A1\" Id=\"5\">\n" + kPortA + kEnd + kEnd + kModuleB,
       1,
       {"A1", "B2"},
       "A1#5 in A>a |; B2 none"},
      {"the last line is read without a line end", kModuleA + kPortA + "</Module>", 1, {"A1"}, "A1#1 in A>a |"},
      {"a long line is cut and the rest of it dropped",
       kModuleA + "<PortSection>\n<InpPort VName=\"A\"" + longBlanks + "DbName=\"a\"/> </Module>\n" +
           "<InpPort VName=\"B\" DbName=\"b\"/>\n" + kEnd,
       1,
       {"A1"},
       "A1#1 in A> in B>b |"},
      {"ports and parameters outside their sections are ignored",
       kModuleA + kParamW + "<InpPort VName=\"A\" DbName=\"a\"/>\n" + kEnd,
       1,
       {"A1"},
       "A1#1 |"},
      {"an unquoted attribute is its own value; a number stops at its first non-digit",
       "<Module VName=A1 Id=\"3x\">\n" + kEnd,
       1,
       {"VName=A1"},
       "VName=A1#3 |"},
  };
  // Each case gets a fresh map and expects no queued message, so every one of these shapes is read
  // silently.
  for (const FileCase& c : cases) {
    XmlMapTmc map(WriteMap(c.text));
    EXPECT_EQ(map.Load(), c.result) << c.what;
    EXPECT_TRUE(TakeMessages().empty()) << c.what;
    std::string modules;
    for (const std::string& name : c.names)
      modules += (modules.empty() ? "" : "; ") + Describe(map, name);
    EXPECT_EQ(modules, c.modules) << c.what;
  }
}

TEST_F(XmlMapTmcTest, FilesThatFailToLoad) {
  const std::string missing = dir.File("missing.xml");
  // A directory and a FIFO both exist, but neither is a map file that can be read. Along with the
  // missing path, each must give the same "Unable to open" message at level 3.
  ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  const std::string unopenable[] = {missing, dir.File("folder"), dir.File("pipe")};
  for (const std::string& path : unopenable) {
    XmlMapTmc map(path);
    EXPECT_EQ(map.Load(), -1) << path;
    EXPECT_EQ(TakeMessages(), (Messages{{3, "Unable to open " + path}}));
  }

  // These texts are empty, blank lines only, a module without an end tag, an empty list, and an
  // end tag cut short before its ">". None of them yields a complete module.
  const std::string noModule[] = {"", "\n\n", kModuleA + kPortA, "<ModuleList>\n</ModuleList>\n",
                                  kModuleA + "</Module"};
  for (const std::string& text : noModule) {
    const std::string path = WriteMap(text);
    XmlMapTmc map(path);
    EXPECT_EQ(map.Load(), -1) << text;
    EXPECT_EQ(TakeMessages(), (Messages{{3, "Incorrect TamsilC XML Mapping file format : " + path}}));
    // After a failed load, no partly read module is left for a lookup to find.
    EXPECT_EQ(map.GetModule("A1"), nullptr);
  }
}

} // namespace
