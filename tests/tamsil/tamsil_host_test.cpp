// End-to-end runs of the host program on small model files.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/scratch_dir.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"

namespace {

// A cap on the host's address space, except under AddressSanitizer, which
// reserves far more than any cap would allow.
#if defined(__SANITIZE_ADDRESS__)
const char kMemoryCap[] = "";
#else
const char kMemoryCap[] = "ulimit -v 1000000; ";
#endif

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class TamsilHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    model_ = dir_ + "/design";
    WriteModel();
  }

  // Inputs a (8 bits) and w (64 bits); outputs y = {a[3:0], a[7:4]},
  // n = ~a, w2 = w.
  void WriteModel() {
    NDB::SimDB db;
    NDB::Port* a = db.NewDesignInput("a");
    a->Width() = 8;
    NDB::Port* w = db.NewDesignInput("w");
    w->Width() = 64;
    auto output = [&db](const char* name, int width) {
      auto* port = db.NewDesignOutput(name)->AsInput();
      port->Width() = width;
      return port;
    };
    NDB::Input* y = output("y", 8);
    y->NewSlice(0, 4, a, 4);
    y->NewSlice(4, 4, a, 0);
    output("n", 8)->NewSlice(0, 8, a, 0)->Inverted() = 1;
    output("w2", 64)->NewSlice(0, 64, w, 0);
    ASSERT_FALSE(db.Save(model_ + ".simdb"));
  }

  // Inputs iN and outputs oN = iN for each width N; returns the model's path.
  std::string WriteWideModel(std::initializer_list<int> widths) {
    NDB::SimDB db;
    for (const int width : widths) {
      NDB::Port* in = db.NewDesignInput("i" + std::to_string(width));
      in->Width() = width;
      NDB::Input* out = db.NewDesignOutput("o" + std::to_string(width))->AsInput();
      out->Width() = width;
      out->NewSlice(0, width, in, 0);
    }
    const std::string path = dir_ + "/wide";
    EXPECT_FALSE(db.Save(path + ".simdb"));
    return path;
  }

  // Each file gets its own name, so a table of cases can hold several.
  std::string WriteStimulus(const std::string& text) {
    const std::string path = dir_ + "/stimulus" + std::to_string(++stimulusCount_) + ".csv";
    std::ofstream(path) << text;
    return path;
  }

  // shellPrefix runs before the program in the same shell (a ulimit, say).
  RunResult Run(const std::string& arguments, const std::string& shellPrefix = "") {
    const std::string errPath = dir_ + "/stderr.txt";
    const std::string command =
        shellPrefix + std::string(TAMSIL_TEST_ROOT) + "/trellion/bin/tamsil " + arguments + " 2>" + errPath;
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
      return result;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      result.out.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadFile(errPath);
    return result;
  }

  ScratchDir scratch_;
  const std::string& dir_ = scratch_.Path();
  std::string model_;
  int stimulusCount_ = 0;
};

TEST_F(TamsilHostTest, StimulusRowsGiveOneOutputRowPerCycle) {
  const std::string stimulus = WriteStimulus("a, w\n"
                                             "0x5A,1\n"
                                             "\n"
                                             "165,0xFFFFFFFFFFFFFFFF\n"
                                             ",0x20000000000000\n"
                                             "7\n");
  const RunResult r = Run("run " + model_ + ".simdb --outputs y,n,w2 --stimulus " + stimulus);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "cycle,y,n,w2\n"
                   "2,165,165,1\n"
                   "3,90,90,18446744073709551615\n"
                   "4,90,90,9007199254740992\n"
                   "5,112,248,9007199254740992\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(TamsilHostTest, DefaultsCyclesFormatAndFeedthrough) {
  const std::string stimulus = WriteStimulus("a\n-3\n0.75\n");
  // Inputs and outputs default to the model's, in name order; the output n is a
  // signed byte, the input a fixed point with 2 fraction bits.
  RunResult r =
      Run("run " + model_ + " --format f8.2,u64:s8,u8,u64 --stimulus " + stimulus + " --cycles 3 --feedthrough");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "cycle,n,w2,y\n"
            "2,11,0,79\n" // a = -12 = 0xF4
            "3,-4,0,48\n" // a = 3
            "4,-4,0,48\n");
  EXPECT_NE(r.err.find("feedthrough a: yes\nfeedthrough w: yes\n"), std::string::npos) << r.err;

  r = Run("run " + model_ + " --inputs a --outputs y --cycles 0 --stimulus " + WriteStimulus("a\n0x12\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "cycle,y\n1,33\n");
}

// Decimal integers beyond a double's exact range are written bit for bit: a
// negative one as two's complement at the input's width, a fixed-point one
// scaled exactly.
TEST_F(TamsilHostTest, DecimalsOfAnySizeAreExact) {
  const std::string stimulus = WriteStimulus("a,w\n"
                                             "9007199254740993,18446744073709551616\n"
                                             "-9007199254740993,-18446744073709551615\n"
                                             ",9007199254740993\n"
                                             ",-340282366920938463463374607431768211457\n");
  const RunResult r =
      Run("run " + model_ + " --inputs a,w --outputs n,w2 --format f8.2,u64:u8,u64 --stimulus " + stimulus);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "cycle,n,w2\n"
            "2,251,0\n" // a = (2^53 + 1) * 4 mod 256 = 4; w = 2^64 keeps its low 64 bits
            "3,3,1\n"   // a = -4 = 0xFC; w = -(2^64 - 1) = 1
            "4,3,9007199254740993\n"
            "5,3,18446744073709551615\n"); // -(2^128 + 1) in 64 bits
}

// Every row of a column prints in the same base, whether or not a double could
// hold the value: decimal by default (signed and fixed-point as --format reads
// them), hex for the format letter x.
TEST_F(TamsilHostTest, OutputColumnsPrintInOneBase) {
  const std::string wide = WriteWideModel({60, 64, 128});
  const std::string stimulus =
      WriteStimulus("i60,i64,i128\n"
                    "3,1,1\n"
                    "0xFFFFFFFFFFFFFFF,0xFFFFFFFFFFFFFFFF,0x20000000000000\n"
                    "0x800000000000000,0x8000000000000000,0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC\n");
  struct Case {
    std::string format;
    std::string table;
  };
  const Case cases[] = {
      {"", "cycle,o60,o64,o128\n"
           "2,3,1,1\n"
           "3,1152921504606846975,18446744073709551615,9007199254740992\n"
           "4,576460752303423488,9223372036854775808,340282366920938463463374607431768211452\n"},
      {" --format :s60,x64,x128", "cycle,o60,o64,o128\n"
                                  "2,3,0x0000000000000001,0x00000000000000000000000000000001\n"
                                  "3,-1,0xFFFFFFFFFFFFFFFF,0x00000000000000000020000000000000\n"
                                  "4,-576460752303423488,0x8000000000000000,0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC\n"},
      {" --format :f58.2,s64,f124.4", "cycle,o60,o64,o128\n"
                                      "2,0.75,1,0.0625\n"
                                      "3,-0.25,-1,562949953421312\n"
                                      "4,-144115188075855872,-9223372036854775808,-0.25\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run("run " + wide + " --outputs o60,o64,o128 --stimulus " + stimulus + c.format);
    EXPECT_EQ(r.status, 0) << c.format << ": " << r.err;
    EXPECT_EQ(r.out, c.table) << c.format;
  }
}

// Negative numbers and fractions fill the input's whole width as two's
// complement, on either side of 64 bits.
TEST_F(TamsilHostTest, NegativeValuesFillTheWholeInputWidth) {
  const std::string wide = WriteWideModel({33, 64, 65, 128});
  const std::string ports = " --inputs i33,i64,i65,i128 --outputs o33,o64,o65,o128 --format ";
  const std::string hexOutputs = "x33,x64,x65,x128";
  struct Case {
    std::string inputFormats;
    std::string value;
    std::string row; // the four outputs in hex
  };
  const Case cases[] = {
      {"", "-1", "0x1FFFFFFFF,0xFFFFFFFFFFFFFFFF,0x1FFFFFFFFFFFFFFFF,0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
      {"", "-9007199254740992",
       "0x000000000,0xFFE0000000000000,0x1FFE0000000000000,0xFFFFFFFFFFFFFFFFFFE0000000000000"},
      {"", "-9007199254740993",
       "0x1FFFFFFFF,0xFFDFFFFFFFFFFFFF,0x1FFDFFFFFFFFFFFFF,0xFFFFFFFFFFFFFFFFFFDFFFFFFFFFFFFF"},
      {"f33.4,f64.4,f65.4,f128.4", "-0.25",
       "0x1FFFFFFFC,0xFFFFFFFFFFFFFFFC,0x1FFFFFFFFFFFFFFFC,0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC"},
      {"f33.4,f64.4,f65.4,f128.4", "-2.3", // -36.8, truncated toward zero
       "0x1FFFFFFDC,0xFFFFFFFFFFFFFFDC,0x1FFFFFFFFFFFFFFDC,0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFDC"},
      {"f33.4,f64.4,f65.4,f128.4", "1.0625",
       "0x000000011,0x0000000000000011,0x00000000000000011,0x00000000000000000000000000000011"},
  };
  for (const Case& c : cases) {
    const std::string stimulus =
        WriteStimulus("i33,i64,i65,i128\n" + c.value + "," + c.value + "," + c.value + "," + c.value + "\n");
    const RunResult r = Run("run " + wide + ports + c.inputFormats + ":" + hexOutputs + " --stimulus " + stimulus);
    EXPECT_EQ(r.status, 0) << c.value << ": " << r.err;
    EXPECT_EQ(r.out, "cycle,o33,o64,o65,o128\n2," + c.row + "\n") << c.inputFormats << " " << c.value;
  }
}

TEST_F(TamsilHostTest, FailuresGiveANonZeroStatusAndTheLibraryMessagesOnStderr) {
  RunResult r = Run("run " + dir_ + "/missing");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Trellion Fatal Error: missing: The simulation model is missing."), std::string::npos) << r.err;

  r = Run("run " + model_ + " --inputs a,nope --outputs y");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Trellion Fatal Error: design: Unable to locate design input #1 named nope"), std::string::npos)
      << r.err;

  // Rows are judged as the run reaches them, after the table's header.
  const std::string header = "cycle,n,w2,y\n";
  struct UsageCase {
    std::string arguments;
    std::string message;
    std::string out;
  };
  const UsageCase cases[] = {
      {"run " + model_ + " --stimulus " + WriteStimulus("b\n1\n"), "stimulus column 'b' is not one of the inputs", ""},
      {"run " + model_ + " --stimulus " + WriteStimulus("a\n1.5\n"), ":2: column 'a': '1.5' has a fraction", header},
      {"run " + model_ + " --stimulus " + WriteStimulus("a\nzz\n"), "'zz' is not a number", header},
      {"run " + model_ + " --stimulus " + WriteStimulus("a\n1,2\n"), ":2: more values than the header", header},
      {"run " + model_ + " --stimulus " + dir_ + "/none.csv",
       "cannot read the stimulus file '" + dir_ + "/none.csv': No such file or directory", ""},
      {"run " + model_ + " --cycles -1", "bad value for --cycles", ""},
      {"run " + model_ + " --format f8", "bad value for --format", ""},
      {"run " + model_ + " --format f8.-2147483648:", "a width is 1 to 16777216, a fraction 0 to the width", ""},
      {"run " + model_ + " --format f8.9:", "bad value for --format: 'f8.9:'", ""},
      {"run " + model_ + " --format :s99999999", "bad value for --format", ""},
      {"run " + model_ + " --format :s0", "bad value for --format", ""},
      {"run " + model_ + " --bogus", "unknown option '--bogus'", ""},
      {"run", "no model given", ""},
      {"walk", "unknown command 'walk'", ""},
  };
  for (const UsageCase& c : cases) {
    r = Run(c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.out, c.out) << c.arguments;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
  }
}

// The stimulus is read row by row as the run goes: a row that does not parse
// stops the run there (exit 2) with its file line, after the rows before it.
TEST_F(TamsilHostTest, StimulusRowsAreReadAsTheRunNeedsThem) {
  const std::string bad = WriteStimulus("\xEF\xBB\xBF"
                                        "a\n"
                                        "1\n"
                                        "\n"
                                        "zz\n"
                                        "2\n");
  RunResult r = Run("run " + model_ + " --outputs y --stimulus " + bad);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "cycle,y\n2,16\n");
  EXPECT_EQ(r.err, "tamsil: " + bad + ":4: column 'a': 'zz' is not a number\n");

  // A line without end in a 1 GiB file (sparse: zero bytes) is refused at its
  // cap, in bounded memory.
  const std::string huge = WriteStimulus("a\n1\n");
  ASSERT_EQ(::truncate(huge.c_str(), 1LL << 30), 0);
  r = Run("run " + model_ + " --outputs y --stimulus " + huge, kMemoryCap);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "cycle,y\n2,16\n");
  EXPECT_EQ(r.err, "tamsil: " + huge + ":3: line longer than 64 MiB\n");
}

// Only regular files are read: a FIFO, a directory or a device is refused
// at once (nothing blocks), after the model has been set up.
TEST_F(TamsilHostTest, StimulusFilesMustBeRegularFilesAndComeAfterTheModel) {
  const std::string fifo = dir_ + "/fifo.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, dir_, std::string("/dev/zero")}) {
    const RunResult r = Run("run " + model_ + " --stimulus " + path, "timeout 20 ");
    EXPECT_EQ(r.status, 2) << path;
    EXPECT_EQ(r.out, "") << path;
    EXPECT_EQ(r.err, "tamsil: cannot read the stimulus file '" + path + "': not a regular file\n") << path;
  }
  const RunResult r = Run("run " + dir_ + "/nosuch.vo --stimulus " + WriteStimulus("en\n1\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("The simulation model is missing."), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("stimulus"), std::string::npos) << r.err;
}

// The bundled example as the run command runs it: the shift register holds
// while the enable sampled at the last clock was off, and the clear acts in
// its own cycle. Inputs written for a cycle reach the register at the next.
TEST_F(TamsilHostTest, BundledExampleStepsItsRegister) {
  const RunResult r = Run("run " + std::string(TAMSIL_TEST_ROOT) +
                          "/examples/example.vo --outputs q,onehot,parity "
                          "--stimulus " +
                          std::string(TAMSIL_SOURCE_ROOT) + "/examples/example.csv --feedthrough");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "cycle,q,onehot,parity\n"
            "2,0,1,0\n" // the first clock precedes the first sample
            "3,1,2,1\n"
            "4,3,8,0\n"
            "5,7,128,1\n"
            "6,15,128,0\n"
            "7,30,64,0\n"
            "8,61,32,1\n" // en written 0: this clock still saw it on
            "9,61,32,1\n"
            "10,61,32,1\n"
            "11,61,32,1\n"
            "12,122,4,1\n"
            "13,244,16,1\n"
            "14,0,1,0\n" // clr: cleared at once
            "15,0,1,0\n"
            "16,1,2,1\n"
            "17,3,8,0\n");
  EXPECT_EQ(r.err, "feedthrough clr: yes\nfeedthrough en: no\n"); // inputs in name order
}

TEST_F(TamsilHostTest, HelpDescribesEveryOption) {
  const RunResult r = Run("run --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("a decimal integer of any size"), std::string::npos);
  for (const char* option :
       {"--inputs", "--outputs", "--stimulus", "--cycles", "--format", "--feedthrough", "--hex-dir", "--help"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

// A netlist against the installed mapping file, compiled and then run.
TEST_F(TamsilHostTest, CompileThenRunANetlist) {
  const std::string netlist = dir_ + "/parity.vo";
  std::ofstream(netlist) << "module parity (a, p);\n  input [3:0] a;\n  output p;\n  wire w;\n"
                            "  xor_reduce x (.datain(a), .dataout(w));\n  defparam x.width_datain = 4;\n"
                            "  assign p = w;\nendmodule\n";
  // Without a mapping file, the installed one.
  RunResult r = Run("compile " + netlist);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, netlist + ".simdb\n");
  EXPECT_EQ(r.err, "");
  r = Run("run " + netlist + " --stimulus " + WriteStimulus("a\n7\n3\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "cycle,p\n2,1\n3,0\n");
}

// The cycle column counts as the library's undefined-output warnings do: a
// divider fed a zero divisor in the first two rows is undefined in cycles 2 and 3.
TEST_F(TamsilHostTest, RowsAreNumberedAsTheLibraryCountsCycles) {
  const std::string netlist = dir_ + "/div.vo";
  std::ofstream(netlist) << "module div (a, b, q);\n  input [31:0] a;\n  input [31:0] b;\n  output [31:0] q;\n"
                            "  wire [31:0] w;\n  divider d (.dataa(a), .datab(b), .dataout(w));\n"
                            "  defparam d.width_a = 32, d.width_b = 32, d.width_o = 32;\n"
                            "  assign q = w;\nendmodule\n";
  const std::string map = std::string(TAMSIL_TEST_ROOT) + "/trellion/share/tamsil_cells.xml";
  RunResult r = Run("compile " + netlist + " " + map);
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("run " + netlist + " --stimulus " + WriteStimulus("a,b\n7,0\n7,0\n7,1\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "cycle,q\n2,0\n3,0\n4,7\n");
  EXPECT_EQ(r.err, "Trellion Warning: div: Output value on port q is undefined at cycle:2\n"
                   "Trellion Warning: div: Output value on port q is undefined from cycle 2 to cycle 3\n");
  r = Run("run " + netlist + " --cycles 0");
  EXPECT_EQ(r.out, "cycle,q\n1,0\n");
  EXPECT_EQ(r.err, "Trellion Warning: div: Output value on port q is undefined at cycle:1\n");
}

// Cells whose ports are wider than their connections read only the named bits
// (the rest 0), and set-up names each such port in a Warning.
TEST_F(TamsilHostTest, NarrowConnectionsReadOnlyTheirOwnBits) {
  const std::string netlist = dir_ + "/narrow.vo";
  std::ofstream(netlist) << "module narrow (a, s, r, m);\n  input [3:0] a;\n  input s;\n  output r;\n"
                            "  output [3:0] m;\n  wire rw;\n  wire [3:0] mw;\n"
                            "  or_reduce o (.datain(a[1:0]), .dataout(rw));\n  defparam o.width_datain = 3;\n"
                            "  mux2 x (.dataa({a[1:0]}), .datab(a[2:1]), .outputselect(s), .dataout(mw));\n"
                            "  defparam x.data_width = 4;\n  assign r = rw;\n  assign m = mw;\nendmodule\n";
  const std::string map = std::string(TAMSIL_TEST_ROOT) + "/trellion/share/tamsil_cells.xml";
  RunResult r = Run("compile " + netlist + " " + map);
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("run " + netlist + " --inputs a,s --outputs r,m --stimulus " + WriteStimulus("a,s\n12,0\n12,1\n7,0\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "cycle,r,m\n2,0,0\n3,0,2\n4,1,3\n");
  for (const char* port : {"o.datain has 3 bits", "x.dataa has 4 bits", "x.datab has 4 bits"})
    EXPECT_NE(r.err.find(std::string("Warning: narrow: Connection width differs from the port: ") + port +
                         ", its connection 2 (a width parameter may be missing)"),
              std::string::npos)
        << r.err;
}

// A compile that reported an Error writes its model file and still fails; a
// file of several modules compiles the first and names the others.
TEST_F(TamsilHostTest, CompileFailsOnAnErrorAndNamesIgnoredModules) {
  const std::string map = std::string(TAMSIL_TEST_ROOT) + "/trellion/share/tamsil_cells.xml";
  const std::string overlap = dir_ + "/overlap.vo";
  std::ofstream(overlap) << "module overlap (a, q, y);\n  input [1:0] a;\n  input [1:0] q;\n  output [1:0] y;\n"
                            "  assign y = q;\n  assign y = a;\nendmodule\n";
  RunResult r = Run("compile " + overlap + " " + map);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, overlap + ".simdb\n");
  EXPECT_NE(r.err.find("Trellion Error: overlap: Ignored overlapping bit Slice"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("reported an error; the model file was written"), std::string::npos) << r.err;

  // An undriven wire read by an output: an Internal Error, on a line of its own.
  const std::string undriven = dir_ + "/undriven.vo";
  std::ofstream(undriven) << "module undriven (a, y);\n  input a;\n  output [1:0] y;\n  wire u;\n"
                             "  assign y = {a, u};\nendmodule\n";
  r = Run("compile " + undriven + " " + map);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, undriven + ".simdb\n");
  EXPECT_NE(r.err.find("technical support for assistance.\ntamsil: the compile of"), std::string::npos) << r.err;

  const std::string two = dir_ + "/two.vo";
  std::ofstream(two) << "module first (a, y);\n  input a;\n  output y;\n  assign y = a;\nendmodule\n"
                        "module second (b);\n  input b;\nendmodule\n";
  r = Run("compile " + two + " " + map);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Trellion Warning: two: The netlist holds more than one module: compiled 'first', ignored 'second'\n");
}

// The library prints its Info texts without a line end; the host ends every
// message it passes on with exactly one.
TEST_F(TamsilHostTest, EveryLibraryMessageEndsItsLine) {
  const std::string netlist = dir_ + "/osc.vo";
  std::ofstream(netlist) << "module osc (a, y);\n  input a;\n  output y;\n  wire w;\n"
                            "  xor_reduce x (.datain({a, w}), .dataout(w));\n  defparam x.width_datain = 2;\n"
                            "  assign y = w;\nendmodule\n";
  RunResult r = Run("compile " + netlist);
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run("run " + netlist + " --stimulus " + WriteStimulus("a\n1\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Trellion Warning: osc: Design may contain an unstable concurrent logic loop; nodes did not "
                   "converge to stable values within reasonable time.\n"
                   " Trellion Info: osc\n"
                   "    Simulation speed and results may be affected. This warning will only be displayed once.\n"
                   " Trellion Info: osc\n"
                   "    The following nodes may be unstable:  Adapter(x:datain) y\n");
}

TEST_F(TamsilHostTest, CompileStatusesAndRefusals) {
  const std::string map = std::string(TAMSIL_TEST_ROOT) + "/trellion/share/tamsil_cells.xml";
  const std::string broken = dir_ + "/broken.vo";
  std::ofstream(broken) << "module broken (\n";
  RunResult r = Run("compile " + broken + " " + map);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("Trellion Fatal Error: broken: ", 0), 0u) << r.err;
  // The netlist line follows the library's text, as compilers print it.
  EXPECT_NE(r.err.find("\n" + broken + ":2: Expected module port name identifier\n"), std::string::npos) << r.err;
  const std::string unknown = dir_ + "/unknown.vo";
  std::ofstream(unknown) << "module unknown (a, y);\n  input a;\n  output y;\n  foo bar (.x(a));\nendmodule\n";
  r = Run("compile " + unknown + " " + map);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\n" + unknown + ":4: The design contains a block of unsupported type 'foo'.\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("no model file written"), std::string::npos) << r.err;

  r = Run("compile " + broken + " " + dir_ + "/nomap.xml");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Trellion Error: broken: Unable to open "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Trellion Fatal Error: broken: Unable to load XML map file"), std::string::npos) << r.err;

  // A mapping file, or a link to the netlist, where the model file would go.
  const std::string netlist = dir_ + "/n.vo";
  std::ofstream(netlist) << "module n (a, y);\n  input a;\n  output y;\n  assign y = a;\nendmodule\n";
  const std::string mapCopy = netlist + ".simdb";
  std::ofstream(mapCopy) << "<Module VName=\"x\" Id=\"1\">\n</Module>\n";
  r = Run("compile " + netlist + " " + mapCopy);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("would overwrite"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(mapCopy), "<Module VName=\"x\" Id=\"1\">\n</Module>\n");
  std::remove(mapCopy.c_str());
  ASSERT_EQ(symlink(netlist.c_str(), mapCopy.c_str()), 0);
  r = Run("compile " + netlist + " " + map);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(ReadFile(netlist).rfind("module n", 0), 0u);

  for (const char* arguments : {"compile", "compile a.vo b c"}) {
    r = Run(arguments);
    EXPECT_EQ(r.status, 2) << arguments;
    EXPECT_NE(r.err.find("compile takes a netlist and a mapping file"), std::string::npos) << arguments;
  }
  r = Run("compile --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Usage: tamsil compile NETLIST [MAP]"), std::string::npos);
  r = Run("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "tamsil 1.0.0\n");
}

// A 4-bit counter (a flip-flop and an adder) addresses a ROM whose contents
// come from an Intel HEX file in the hex-file directory.
TEST_F(TamsilHostTest, CounterAddressesARomInitialisedFromAHexFile) {
  NDB::SimDB db;
  auto wire = [](NDB::Node* node, const char* name, int width) {
    NDB::Port* port = node->NewPort(name, NDB::Port::kInput);
    port->Width() = width;
    return port->AsInput();
  };
  auto output = [](NDB::Node* node, const char* name, int width) {
    NDB::Port* port = node->NewPort(name, NDB::Port::kOutput);
    port->Width() = width;
    return port;
  };
  NDB::Node* count = db.NewNode("count");
  count->OperatorCode().Set(1);
  count->SetParameter("array_width", 4);
  NDB::Node* add = db.NewNode("next");
  add->OperatorCode().Set(4);
  add->SetParameter("width_a", 4);
  add->SetParameter("width_b", 1);
  add->SetParameter("width_o", 4);
  NDB::Node* rom = db.NewNode("rom");
  rom->OperatorCode().Set(100);
  rom->SetParameter("operation_mode", NDB::ParamValue("ROM"));
  rom->SetParameter("init_file", NDB::ParamValue("table.hex"));
  rom->SetParameter("width_a", 8);
  rom->SetParameter("widthad_a", 4);
  rom->SetParameter("numwords_a", 16);
  NDB::Port* counted = output(count, "dataout", 4);
  NDB::Port* sum = output(add, "dataout", 4);
  NDB::Port* q = output(rom, "q_a", 8);
  wire(count, "datain", 4)->NewSlice(0, 4, sum, 0);
  wire(add, "dataa", 4)->NewSlice(0, 4, counted, 0);
  wire(add, "datab", 1)->NewSlice(0, 1, db.GetTop()->GetPort("(one)"), 0);
  wire(rom, "address_a", 4)->NewSlice(0, 4, counted, 0);
  NDB::Input* addressOut = db.NewDesignOutput("address")->AsInput();
  addressOut->Width() = 4;
  addressOut->NewSlice(0, 4, counted, 0);
  NDB::Input* dataOut = db.NewDesignOutput("data")->AsInput();
  dataOut->Width() = 8;
  dataOut->NewSlice(0, 8, q, 0);
  const std::string design = dir_ + "/counter";
  ASSERT_FALSE(db.Save(design + ".simdb"));

  // Word k holds 0x10 * k + 1; the design directory holds no copy.
  const std::string hexDir = dir_ + "/hex";
  ASSERT_EQ(::mkdir(hexDir.c_str(), 0700), 0);
  std::ofstream(hexDir + "/table.hex") << ":08000000011121314151617130\n"
                                          ":080008008191A1B1C1D1E1F128\n"
                                          ":00000001FF\n";
  const RunResult r = Run("run " + design + " --hex-dir " + hexDir + " --cycles 5 --outputs address,data");
  EXPECT_EQ(r.status, 0) << r.err;
  // The ROM's q is one cycle behind its address (the counter starts at 0).
  EXPECT_EQ(r.out, "cycle,address,data\n"
                   "2,0,1\n"
                   "3,1,1\n"
                   "4,2,17\n"
                   "5,3,33\n"
                   "6,4,49\n");
  EXPECT_EQ(r.err, "");

  // Without the directory the ROM file is not found: set-up fails.
  const RunResult missing = Run("run " + design + " --cycles 1");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Could not find ROM initialization file 'table.hex'."), std::string::npos) << missing.err;
}

} // namespace
