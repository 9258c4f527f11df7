/*
 * Drives the netlist grammar parser end to end through Compile, which takes netlist text, and
 * optionally a mapping file's text. Compile returns whether parsing succeeded, the error text and
 * line, a printed dump of the resulting database, the queued messages, and the parser itself.
 * Table-driven tests compare the whole dump for netlists that parse, and the one error text and
 * line for netlists that fail. Smaller tests read the parser's declarations, clock lists and
 * messages. A final test feeds deeply nested, very long and repetitive input, checking that each
 * ends with a result or a single error.
 */
#include "grammar_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// name labels failures. db is the expected dump: one block per node, with (top) first for the
// design's own ports. Each port line gives direction, name and width, then each slice as
// [destLow+width] <- node.port[sourceLow], where a leading ~ marks an inverted source.
struct DbCase {
  const char* name;
  std::string netlist;
  std::string db;
};

// A gate whose inputs are the design input a, driving wire w.
std::string Gate(const std::string& instance, const std::string& wire) {
  // Both gate inputs read a, so every use dumps as the gateInputs pair plus an out y line whose
  // width is taken from the wire it drives.
  return "and2 " + instance + " (.A(a), .B(a), .Y(" + wire + "));\n";
}

// Netlists that parse, with the database each leaves.
TEST(GrammarParser, Databases) {
  // Gate's two inputs as they dump, each one bit fed from bit 0 of design input a; port names
  // appear lowercased, so .A and .B become a and b.
  const std::string gateInputs = " in a 1 [0+1] <- (top).a[0]\n in b 1 [0+1] <- (top).a[0]\n";
  // Design inputs dump as out ports of (top) and design outputs as in ports, since inside the
  // design the former drive and the latter are fed. In the third case, {w2, {w1, c[5:2]}} fills y
  // from the right: c[5:2] takes bits 0..3 from dc.y[2], w1 bit 4 and w2 bits 5..6, giving [0+4]
  // [4+1] [5+2]. For the replication case, the terms from the right are 6 zero bits, three
  // zero-width terms, three 2-bit copies of a at 6, 8 and 10, 2 zeros at 12 and 3 ones at 14, 17
  // bits in all.
  const DbCase cases[] = {
      {"a design input drives a design output",
       "module m(a, y); input [7:0] a; output [7:0] y; assign y = a; endmodule",
       "(top)\n out a 8\n in y 8 [0+8] <- (top).a[0]\n"},
      {"text before module and after endmodule is ignored",
       "garbage $ 'x ; module m(y); output y; assign y = 1'b1; endmodule $ 'q )",
       "(top)\n in y 1 [0+1] <- (top).(one)[0]\n"},
      {"the rightmost term drives bit 0, slices in increasing order",
       "module m(a, y); input a; output [6:0] y;\n"
       "wire [1:0] w2; wire w1; wire [7:0] c; wire q;\n"
       "and2 u1 (.A({w2, w1, c[3:0]}), .B(a), .Y(q));\n" +
           Gate("d2", "w2") + Gate("d1", "w1") + Gate("dc", "c") +
           "assign y = {w2, {w1, c[5:2]}};\n"
           "endmodule",
       "(top)\n out a 1\n in y 7 [0+4] <- dc.y[2] [4+1] <- d1.y[0] [5+2] <- d2.y[0]\n"
       "u1 #1 clock 1\n in a 7 [0+4] <- dc.y[0] [4+1] <- d1.y[0] [5+2] <- d2.y[0]\n in b 1 [0+1] <- (top).a[0]\n"
       " out y 1\n"
       "d2 #1 clock 1\n" +
           gateInputs +
           " out y 2\n"
           "d1 #1 clock 1\n" +
           gateInputs +
           " out y 1\n"
           "dc #1 clock 1\n" +
           gateInputs + " out y 8\n"},
      {"constants, replications and zero-width terms",
       "module m(a, y); input [1:0] a; output [16:0] y;\n"
       "assign y = {3'b1, {2{1'b0}}, {3{a}}, 0'b1, {0{a}}, {0{4'b1}}, {2{3'b0}}};\n"
       "endmodule",
       "(top)\n out a 2\n in y 17 [0+6] <- (top).(zero)[0] [6+2] <- (top).a[0] [8+2] <- (top).a[0]"
       " [10+2] <- (top).a[0] [12+2] <- (top).(zero)[0] [14+3] <- (top).(one)[0]\n"},
      {"inversion toggles, so a wide ones field inverted reads zeros",
       "module m(a, y, z); input [39:0] a; output [39:0] y; output [39:0] z;\n"
       "wire [39:0] k;\n"
       "assign y = ~k, z = {(~a[39:20]), k[19:0]}, k = 40'b1;\n"
       "endmodule",
       "(top)\n out a 40\n in y 40 [0+40] <- (top).(zero)[0]\n in z 40 [0+20] <- (top).(one)[0] [20+20] <- "
       "~(top).a[20]\n"},
      {"a wire declared with a range not anchored at zero",
       "module m(a, y); input a; output [3:0] y; wire [7:4] w;\n" + Gate("g", "w") + "assign y = w; endmodule",
       "(top)\n out a 1\n in y 4 [0+4] <- g.y[0]\ng #1 clock 1\n" + gateInputs + " out y 4\n"},
      {"defparam values under their database names, the later one kept",
       "module m(a, y); input a; output y; wire w;\n"
       "and2 g (.A(a), .B(), .Y(w)); defparam g.WIDTH = 8, g.MODE = \"fast\", g.WIDTH = 9;\n"
       "assign y = w; endmodule",
       "(top)\n out a 1\n in y 1 [0+1] <- g.y[0]\ng #1 clock 1\n in a 1 [0+1] <- (top).a[0]\n out y 1\n"
       " param width = 9\n param mode = \"fast\"\n"},
      {"clock ports make no database port and clock inputs no design port",
       "module m(clk, d, q); input clk; input d; output q; wire r; wire g;\n"
       "dff f1 (.D(d), .CLK(clk), .Q(r)); dff f2 (.D(r), .CLK(g), .Q(g)); dff f3 (.D(r), .CLK(4'b1), .Q());\n"
       "assign q = r; endmodule",
       "(top)\n out d 1\n in q 1 [0+1] <- f1.q[0]\n"
       "f1 #21 clock 1\n in d 1 [0+1] <- (top).d[0]\n out q 1\n"
       "f2 #21 clock 1\n in d 1 [0+1] <- f1.q[0]\n out q 1\n"
       "f3 #21 clock 1\n in d 1 [0+1] <- f1.q[0]\n"},
      {"an output connected to the whole wire by its range",
       "module m(a, y); input a; output [3:0] y; wire [3:0] w;\n"
       "and2 g (.A(a), .B(a), .Y(w[3:0])); assign y = w; endmodule",
       "(top)\n out a 1\n in y 4 [0+4] <- g.y[0]\ng #1 clock 1\n" + gateInputs + " out y 4\n"},
      {"a wire tied to constant ones or zeros",
       "module m(y); output [3:0] y; wire [3:0] k; wire z; assign y = {k[1:0], z, k[0]}, k = 1'b1, z = 1'b0;"
       " endmodule",
       "(top)\n in y 4 [0+1] <- (top).(one)[0] [1+1] <- (top).(zero)[0] [2+2] <- (top).(one)[0]\n"},
      {"an alias restarts the body, and chains are followed to their end",
       "module m(a, y); input a; output [1:0] y; wire [1:0] w0; wire [1:0] w1; wire [1:0] w2;\n" + Gate("g", "w2") +
           "assign w0 = w1, w1 = w2;\n"
           "wire t; and2 h (.A(w0[1]), .B(w0), .Y(t));\n"
           "assign y = w0; endmodule",
       "(top)\n out a 1\n in y 2 [0+2] <- g.y[0]\ng #1 clock 1\n" + gateInputs +
           " out y 2\nh #1 clock 1\n in a 1 [0+1] <- g.y[1]\n in b 2 [0+2] <- g.y[0]\n out y 1\n"},
      {"a wire assigned to itself stays the wire it was",
       "module m(a, y); input a; output [1:0] y; wire [1:0] w;\n" + Gate("g", "w") +
           "assign w = w;\nwire t; and2 h (.A(w[1]), .B(w), .Y(t));\nassign y = w; endmodule",
       "(top)\n out a 1\n in y 2 [0+2] <- g.y[0]\ng #1 clock 1\n" + gateInputs +
           " out y 2\nh #1 clock 1\n in a 1 [0+1] <- g.y[1]\n in b 2 [0+2] <- g.y[0]\n out y 1\n"},
      {"a wire declared again cuts the alias chains that lead through it",
       "module m(a, y); input a; output y;\n"
       "wire [1:0] p; wire [3:0] q; wire [7:0] r; wire s; wire t; wire o1; wire o2; wire o3;\n"
       "assign p = q;\n"
       "and2 g1 (.A(p), .B(a), .Y(o1));\n"
       "assign q = r;\n"
       "and2 g2 (.A(p), .B(a), .Y(o2));\n"
       "assign s = t;\n"
       "wire [2:0] q;\n"
       "and2 g3 (.A(p), .B(a), .Y(o3));\n" +
           Gate("dq", "q") + "assign y = o3; endmodule",
       "(top)\n out a 1\n in y 1 [0+1] <- g3.y[0]\n"
       "g1 #1 clock 1\n in a 4 [0+3] <- dq.y[0]\n in b 1 [0+1] <- (top).a[0]\n out y 1\n"
       "g2 #1 clock 1\n in a 8 [0+3] <- dq.y[0]\n in b 1 [0+1] <- (top).a[0]\n out y 1\n"
       "g3 #1 clock 1\n in a 3 [0+3] <- dq.y[0]\n in b 1 [0+1] <- (top).a[0]\n out y 1\n"
       "dq #1 clock 1\n" +
           gateInputs + " out y 3\n"},
  };
  // Each netlist is compiled on its own: the parse must succeed, the dump must match exactly and
  // no message may be queued, with the error and its line printed beside the case name on failure.
  for (const DbCase& c : cases) {
    const CompileResult result = Compile(c.netlist);
    EXPECT_TRUE(result.ok) << c.name << ": " << result.error << " (line " << result.line << ")";
    EXPECT_EQ(result.db, c.db) << c.name;
    EXPECT_EQ(result.messages, Messages{}) << c.name;
  }
}

} // namespace

namespace {

// line holds the line Compile reports with the error.
struct ErrorCase {
  const char* name;
  std::string netlist;
  std::string error;
  int line;
};

// A header on line 1 with the design input a, the output y and the wire w.
std::string Body(const std::string& lines) {
  return "module m(a, y); input a; output [3:0] y;\nwire [3:0] w;\n" + lines + "\nendmodule\n";
}

// Texts shared by several cases, kept once so the table compares against one spelling.
const char kSemicolon[] = "Expected a semicolon / end of statement";
const char kEndModule[] = "Expected 'endmodule' keyword; further declarations unrecognized";
// Each wide case crosses this limit by a little: 4194305 copies of a 4-bit constant make 16777220
// bits, 8388609 copies of w[1:0] make 16777218, and 16777216'b1 followed by a makes 16777217.
const char kWidthLimit[] = "Bit width, range or position exceeds the limit of 16777216 bits";
const char kReplicationBudget[] =
    "Replications in this design make more than 1048576 copies of names in all; this is not supported";
// Output connections must cover a whole wire, uninverted: w[2:0] and w[3:1] are both refused here,
// while w[3:0] on a 4-bit wire parses, as shown by the Databases test.
const char kOutputPart[] = "Output port connected to an inverted or partial wire; outputs must drive whole wires";
// Aliases must take the whole source wire as it is; a part or an inversion is refused at the alias
// line.
const char kAliasPart[] = "A wire assigned from another wire cannot invert it or take part of it";

// Netlists that fail, each with the one error text and the line it names
// (-1 for failures found while wiring, after the whole module was read).
TEST(GrammarParser, Errors) {
  const ErrorCase cases[] = {
      // Header and declarations.
      {"no module", "wire x;\n\n", "No 'module' keyword found in design", 3},
      {"module without a name", "module (a);", "Expected a name identifier after keyword 'module'", 1},
      {"header without its parenthesis", "module m a;", "Expected an opening parenthesis", 1},
      {"empty header port list", "module m();", "Expected module port name identifier", 1},
      {"header without its closing parenthesis", "module m(a;", "Expected a closing parenthesis", 1},
      {"header without its semicolon", "module m(a) input a;", kSemicolon, 1},
      {"header followed by a wire", "module m(a);\nwire w;", "Expected either input or output declaration", 2},
      {"inout", "module m(a);\ninout a;", "Bidirectional ports are not currently supported", 2},
      {"two names in one declaration", "module m(a, b); input a, b;", kSemicolon, 1},
      {"declaration range not at zero", "module m(a); input [7:1] a;",
       "Module I/O port declaration bit ranges should be anchored at zero", 1},
      {"one-number declaration range", "module m(a); input [3] a;",
       "Module I/O port declaration bit ranges should be anchored at zero", 1},
      {"ascending range", "module m(a); input [0:7] a;",
       "Bit range error; first value in range cannot be less than second", 1},
      {"name in a range", "module m(a); input [n:0] a;", "Bit slice must be specified by a number", 1},
      {"range without its bracket", "module m(a); input [7:0 a;", "Expected a closing bracket", 1},
      {"declaration without a name", "module m(a); input [7:0];", "Expected module port name identifier", 1},
      {"wire without a name", Body("wire ;"), "Expected a name identifier for a wire", 3},
      {"wire without its semicolon", Body("wire v\nwire u;"), kSemicolon, 4},
      {"wire after an instance", Body("and2 g (.A(a), .B(a), .Y(w));\nwire v;"), kEndModule, 4},
      // Instances.
      {"unknown module type", Body("nand9 g (.A(a));"),
       "The design contains a block of unsupported type 'nand9'.\nThis was either instantiated directly, or "
       "inferred by the\nKorvex II software.",
       3},
      {"instance without a name", Body("and2 (.A(a));"), "Expected an identifier naming a module instantiation", 3},
      {"empty connection list", Body("and2 g ();"), "Expected a leading period, thinking this was a port name", 3},
      {"connection without a port name", Body("and2 g (.(a));"),
       "Expected a port identifier as part of a port connection", 3},
      {"connection without its parenthesis", Body("and2 g (.A a);"), "Expected an opening parenthesis", 3},
      {"connection list without its semicolon", Body("and2 g (.A(a))\nassign y = w;"), kSemicolon, 4},
      {"unknown port", Body("and2 g (.A(a), .C(a));"), "Unrecognized port 'C'; see module definition in XML map", 3},
      {"output to a concatenation", Body("and2 g (.Y({w, w}));"),
       "Output port drives multiple wires; this is not supported", 3},
      {"output to a constant", Body("and2 g (.Y(4'b0));"),
       "Output port connected to a literal; outputs must drive wires", 3},
      {"output to a design output", Body("and2 g (.Y(y));"), "Output port connected to name not declared as a wire?",
       3},
      {"output inverted", Body("and2 g (.Y(~w));"), kOutputPart, 3},
      {"output to part of a wire", Body("and2 g (.Y(w[2:0]));"), kOutputPart, 3},
      {"output to a wire's upper bits", Body("and2 g (.Y(w[3:1]));"), kOutputPart, 3},
      {"input from an undeclared name", Body("and2 g (.A(nowhere));"),
       "Unable to resolve name 'nowhere' as a wire or I/O", -1},
      {"defparam of another instance", Body("and2 g (.A(a)); defparam h.WIDTH = 1;"),
       "Parameters must refer to node immediately prior to defparam block", 3},
      {"defparam without a period", Body("and2 g (.A(a)); defparam g WIDTH = 1;"),
       "Malformed param name; expected 'identifier period identifier' form", 3},
      {"defparam without a parameter name", Body("and2 g (.A(a)); defparam g.5 = 1;"),
       "Expected a param identifier as part of parameter specification", 3},
      {"unknown parameter", Body("and2 g (.A(a)); defparam g.DEPTH = 1;"),
       "Parameter name 'DEPTH' is unknown; see definition in XML map", 3},
      {"defparam without equals", Body("and2 g (.A(a)); defparam g.WIDTH 1;"), "Expected equals sign in assignment", 3},
      {"defparam value that is a name", Body("and2 g (.A(a)); defparam g.WIDTH = w;"),
       "Expected either a number or string literal as parameter value", 3},
      {"second defparam", Body("and2 g (.A(a)); defparam g.WIDTH = 1;\ndefparam g.MODE = \"x\";"), kEndModule, 4},
      // Expressions.
      {"replication of a concatenation", Body("assign y = {2{{a, a}}};"),
       "Expected a source identifier as part of a port connection", 3},
      {"replication of two terms", Body("assign y = {2{a, a}};"),
       "Expected a closing brace at end of concatenation notation", 3},
      {"concatenation without its brace", Body("assign y = {a, a;"),
       "Expected a closing brace at end of concatenation notation", 3},
      {"parenthesis without its closure", Body("assign y = (~w[1:0];"),
       "Mismatched parentheses (lacking closure) in port expression", 3},
      {"inversion before a parenthesis", Body("assign y = ~(w);"),
       "Expected a source identifier as part of a port connection", 3},
      {"number followed by a name", Body("assign y = 4 w;"), "Expected literal bit constant ('b0 or 'b1)", 3},
      {"bit count missing in a replication", Body("assign y = {2{'b1}};"),
       "Expected a source identifier as part of a port connection", 3},
      {"hex constant", Body("assign y = 4'hF;"), "Expected literal bit constant ('b0 or 'b1)", 3},
      // Assignments.
      {"assignment list without its semicolon", Body("assign y = w\nassign w = a;"), kSemicolon, 4},
      {"number on the left", Body("assign 4 = w;"), "Expected module port name identifier", 3},
      {"assignment without equals", Body("assign y w;"), "Expected equals sign in assignment", 3},
      {"wire assigned a concatenation", Body("assign w = {a, a};"),
       "Assignments to a wire cannot incorporate fan-in/concatenation", 3},
      {"wire tied to a design input", Body("assign y = w, w = a;"),
       "Unable to find port 'a' when wiring up connections", -1},
      {"assignment to a design input", Body("assign a = w;"),
       "Unable to find design output 'a' specified in assign block", -1},
      {"assignment to an undeclared name", Body("assign q = w;"),
       "Unable to find design output 'q' specified in assign block", -1},
      {"instance after a constant tie", Body("assign w = 1'b0;\nand2 g (.A(a));"), kEndModule, 4},
      {"alias of part of a wire", Body("wire [3:0] v;\nassign v = w[1:0];"), kAliasPart, 4},
      {"alias of an inverted wire", Body("wire [3:0] v;\nassign v = ~w;"), kAliasPart, 4},
      {"alias of an undriven wire", Body("wire [3:0] v;\nassign v = w;\nassign y = v;"),
       "Unable to resolve name 'v' as a wire or I/O", -1},
      {"missing endmodule", "module m(a); input a;\n", kEndModule, 2},
      // Sizes refused before anything is copied.
      {"wide declaration", "module m(a); input [16777216:0] a;", kWidthLimit, 1},
      {"wide wire", Body("wire [99999999999:0] v;"), kWidthLimit, 3},
      {"wide reference", Body("assign y = w[16777216];"), kWidthLimit, 3},
      {"wide constant", Body("assign y = 16777217'b1;"), kWidthLimit, 3},
      {"wide replicated constant", Body("assign y = {4194305{4'b0}};"), kWidthLimit, 3},
      {"huge replication count", Body("assign y = {99999999999{a}};"), kWidthLimit, 3},
      {"replication over the limit", Body("assign y = {16777217{a}};"), kWidthLimit, 3},
      {"replication over the design's budget", Body("assign y = {1048577{a}};"), kReplicationBudget, 3},
      {"replications share the design's budget", Body("and2 g (.A({600000{a}}));\nand2 h (.A({600000{a}}));"),
       kReplicationBudget, 4},
      {"replicated bits over the limit", Body("assign y = {8388609{w[1:0]}};"), kWidthLimit, 3},
      {"connection over the limit", Body("assign y = {16777216'b1, a};"), kWidthLimit, 3},
      {"wide names over the limit when wired",
       "module m(a, y); input [16777215:0] a; output y;\nassign y = {a, a};\nendmodule", kWidthLimit, -1},
      {"wide names over the limit on an input port",
       "module m(a, y); input [16777215:0] a; output y;\nand2 g (.A({a, a}));\nendmodule", kWidthLimit, 2},
  };
  // The unknown-parameter case prints the module's parameter list; capturing the console for the
  // whole loop keeps that listing out of the test output.
  ConsoleCapture console; // the unknown parameter's listing
  for (const ErrorCase& c : cases) {
    const CompileResult result = Compile(c.netlist);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
    EXPECT_EQ(result.line, c.line) << c.name;
  }
}

TEST(GrammarParser, MappingFileThatDoesNotLoad) {
  // An empty mapping text fails to load, so the parse stops before the netlist matters, with
  // exactly one message queued at level 3.
  const CompileResult result = Compile("module m(a); input a; endmodule", "");
  EXPECT_EQ(result.error, "Unable to load XML map file");
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].first, 3);
}

// The listing shows DEPTH in the map with an empty database name; the parser still reports it
// unknown and prints every mapped name with its database name.
TEST(GrammarParser, UnknownParameterListsTheModuleParameters) {
  ConsoleCapture console;
  const CompileResult result = Compile(Body("and2 g (.A(a)); defparam g.DEPTH = 1;"));
  EXPECT_EQ(result.error, "Parameter name 'DEPTH' is unknown; see definition in XML map");
  EXPECT_EQ(console.Take(), "PARAM NAME LIST:\n 'WIDTH' -> 'width'\n 'MODE' -> 'mode'\n 'DEPTH' -> ''\n");
}

} // namespace

namespace {

// Each declaration as direction, name and width, with ranged added when a bracket range was
// written; input [0:0] a counts as ranged though only one bit wide.
std::vector<std::string> IoNames(const Parser::GrammarParser& parser) {
  std::vector<std::string> names;
  for (const Parser::IoDecl& decl : parser.GetIoDecls())
    names.push_back((decl.isInput ? "in " : "out ") + decl.name + " " + std::to_string(decl.range.Width()) +
                    (decl.range.hasRange ? " ranged" : ""));
  return names;
}

using Names = std::vector<std::string>;

// The header order is y, clk, b, a. Clock inputs clk and gclk are taken out of the declarations,
// and extra, declared but absent from the header, comes after every listed name. Clock names
// follow first use on a CLK port: clk in f1, g in f2, gclk in f4. Only g is derived, being a wire
// driven inside the design by f2's Q rather than a design input.
TEST(GrammarParser, DeclarationsInHeaderOrderWithClocksTakenOut) {
  const CompileResult result =
      Compile("module m(y, clk, b, a); output y; input [0:0] a; input [3:0] b; input clk; input extra; input gclk;\n"
              "wire r; wire g;\n"
              "dff f1 (.D(a), .CLK(clk), .Q(r)); dff f2 (.D(r), .CLK(g), .Q(g)); dff f3 (.D(b[0]), .CLK(clk), .Q());\n"
              "dff f4 (.D(r), .CLK(gclk), .Q());\n"
              "assign y = r; endmodule");
  ASSERT_TRUE(result.ok) << result.error;
  // extra is not in the header: it comes after every listed name.
  EXPECT_EQ(IoNames(*result.parser), (Names{"out y 1", "in b 4 ranged", "in a 1 ranged", "in extra 1"}));
  EXPECT_EQ(result.parser->GetClockNames(), (Names{"clk", "g", "gclk"}));
  EXPECT_EQ(result.parser->GetDerivedClocks(), (Names{"g"}));
  EXPECT_EQ(result.parser->GetDesignName(), "m");
}

// The second g merges into the first node, which keeps a from the first instance and gains b from
// the second, while one collision message is queued at level 3.
TEST(GrammarParser, InstancesOfOneNameShareANode) {
  const CompileResult result =
      Compile(Body("and2 g (.A(a)); and2 g (.B(w[1])); and2 h (.A(a), .Y(w));\nassign y = w;"));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.db, "(top)\n out a 1\n in y 4 [0+4] <- h.y[0]\n"
                       "g #1 clock 1\n in a 1 [0+1] <- (top).a[0]\n in b 1 [0+1] <- h.y[1]\n"
                       "h #1 clock 1\n in a 1 [0+1] <- (top).a[0]\n out y 4\n");
  EXPECT_EQ(result.messages, (Messages{{3, "Namespace collision when creating node. Name:g"}}));
}

TEST(GrammarParser, UndrivenWireLeavesItsBitsUnfed) {
  // u and w are declared but never driven, so y's bits 0..2 get no slice and only bit 3 is fed
  // from a. Each undriven term, u and w[1:0], queues one null-pointer message: two terms, two
  // messages.
  const CompileResult result = Compile(Body("wire u;\nassign y = {a, u, w[1:0]};"));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.db, "(top)\n out a 1\n in y 4 [3+1] <- (top).a[0]\n");
  EXPECT_EQ(result.messages,
            (Messages{{5, "Passed a null ptr into Input::NewSlice."}, {5, "Passed a null ptr into Input::NewSlice."}}));
}

TEST(GrammarParser, InputConnectedAgainOverlaps) {
  // A second .A connection queues a duplicate-port message, and its slices, overlapping bits 0..1,
  // are ignored; the parse still succeeds.
  const CompileResult result = Compile(Body("and2 g (.A(w[1:0]), .A(w[3:2]), .Y(w));\nassign y = w;"));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.messages,
            (Messages{{3, "Encountered duplicate port name 'a' on node 'g'. Ports require unique names."},
                      {3, "Ignored overlapping bit Slice found in Input Port a (link source: y)"}}));
}

// Inputs shaped to make a careless parser recurse, copy or scan without
// bound. Each must end with its result or one error.
TEST(GrammarParser, HostileShapes) {
  // 100001 opening braces, matched by 100001 closers below, so any parser whose recursion or stack
  // grows with nesting depth would fail here.
  std::string nested = "{";
  for (int i = 0; i < 100000; ++i)
    nested += "{";
  const std::string closing(100001, '}');

  // Full nesting parses to one bare term w; since w is undriven, y dumps with no slices.
  CompileResult result = Compile(Body("assign y = " + nested + "w" + closing + ";"));
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.db, "(top)\n out a 1\n in y 4\n") << "w is undriven";

  // The same nesting without closers must end in the one closing-brace error instead of running
  // on.
  result = Compile(Body("assign y = " + nested + "w;"));
  EXPECT_EQ(result.error, "Expected a closing brace at end of concatenation notation");

  // w0 stands for w1, w1 for w2, ... w99999 driven by an instance.
  const int chain = 100000;
  // w0 aliases w1, and so on down to w99999, which g drives; y must resolve through all 100000
  // aliases to g.y[0].
  std::string text = "module m(a, y); input a; output y;\n";
  for (int i = 0; i < chain; ++i)
    text += "wire w" + std::to_string(i) + ";\n";
  text += "and2 g (.A(a), .B(a), .Y(w" + std::to_string(chain - 1) + "));\nassign ";
  for (int i = 0; i + 1 < chain; ++i)
    text += "w" + std::to_string(i) + " = w" + std::to_string(i + 1) + ", ";
  text += "y = w0;\nendmodule\n";
  result = Compile(text);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.db, "(top)\n out a 1\n in y 1 [0+1] <- g.y[0]\ng #1 clock 1\n in a 1 [0+1] <- (top).a[0]\n"
                       " in b 1 [0+1] <- (top).a[0]\n out y 1\n");

  // Every alias restarts the body.
  text = "module m(a, y); input a; output y; wire v;\n";
  // Every alias line restarts the body, so work that repeats per restart is multiplied 100000
  // times here; the parse must still succeed.
  for (int i = 0; i < chain; ++i)
    text += "wire x" + std::to_string(i) + "; assign x" + std::to_string(i) + " = v;\n";
  text += "assign y = a; endmodule\n";
  result = Compile(text);
  EXPECT_TRUE(result.ok) << result.error;

  // Many terms in one concatenation (the benchmark takes a million).
  const int terms = 100000;
  // One concatenation of 100000 one-bit terms, parsed directly rather than through Compile so the
  // slices of y can be inspected afterwards.
  text = "module m(a, y); input a; output [" + std::to_string(terms - 1) + ":0] y;\nassign y = {a";
  for (int i = 1; i < terms; ++i)
    text += ", a";
  text += "};\nendmodule\n";
  ScratchDir dir;
  NDB::SimDB db;
  Parser::Tokenizer tokenizer(WriteTextFile(dir, "wide.vo", text));
  Parser::GrammarParser parser(&db, WriteTextFile(dir, "map.xml", kTestMap));
  // Clears messages left by the earlier Compile calls so that the HasQueuedMessage(0) check below
  // sees only this parse.
  ClearQueuedMessages();
  parser.Parse(tokenizer);
  const NDB::Input* y = db.GetTopPort("y")->AsInput();
  ASSERT_NE(y, nullptr);
  // Each a becomes its own one-bit slice in order, so the last one lands at destLow 99999.
  EXPECT_EQ(y->SliceCount(), terms);
  EXPECT_EQ(y->GetSliceAt(terms - 1)->DestLow().Get(), terms - 1);
  EXPECT_FALSE(HasQueuedMessage(0));

  // The same input connected over and over would report every overlapping pair.
  std::string again;
  // 2001 connections of .A to the same w[1:0] would pair up into 2001000 overlaps; the parser
  // refuses with this single error instead of reporting each one.
  for (int i = 0; i < 2000; ++i)
    again += ", .A(w[1:0])";
  result = Compile(Body("and2 g (.A(w[1:0])" + again + ", .Y(w));\nassign y = w;"));
  EXPECT_EQ(result.error, "Connections overlap on the same input bits too often; this is not supported");
}

} // namespace
