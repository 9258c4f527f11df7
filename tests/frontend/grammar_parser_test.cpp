#include "grammar_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DbCase {
  const char* name;
  std::string netlist;
  std::string db;
};

// A gate whose inputs are the design input a, driving wire w.
std::string Gate(const std::string& instance, const std::string& wire) {
  return "and2 " + instance + " (.A(a), .B(a), .Y(" + wire + "));\n";
}

// Netlists that parse, with the database each leaves.
TEST(GrammarParser, Databases) {
  const std::string gateInputs = " in a 1 [0+1] <- (top).a[0]\n in b 1 [0+1] <- (top).a[0]\n";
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
       "d2 #1 clock 1\n" + gateInputs + " out y 2\n"
       "d1 #1 clock 1\n" + gateInputs + " out y 1\n"
       "dc #1 clock 1\n" + gateInputs + " out y 8\n"},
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
       "(top)\n out a 40\n in y 40 [0+40] <- (top).(zero)[0]\n in z 40 [0+20] <- (top).(one)[0] [20+20] <- ~(top).a[20]\n"},
      {"a wire declared with a range not anchored at zero",
       "module m(a, y); input a; output [3:0] y; wire [7:4] w;\n" + Gate("g", "w") +
           "assign y = w; endmodule",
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
       "module m(a, y); input a; output [1:0] y; wire [1:0] w0; wire [1:0] w1; wire [1:0] w2;\n" +
           Gate("g", "w2") +
           "assign w0 = w1, w1 = w2;\n"
           "wire t; and2 h (.A(w0[1]), .B(w0), .Y(t));\n"
           "assign y = w0; endmodule",
       "(top)\n out a 1\n in y 2 [0+2] <- g.y[0]\ng #1 clock 1\n" + gateInputs +
           " out y 2\nh #1 clock 1\n in a 1 [0+1] <- g.y[1]\n in b 2 [0+2] <- g.y[0]\n out y 1\n"},
  };
  for (const DbCase& c : cases) {
    const CompileResult result = Compile(c.netlist);
    EXPECT_TRUE(result.ok) << c.name << ": " << result.error << " (line " << result.line << ")";
    EXPECT_EQ(result.db, c.db) << c.name;
    EXPECT_EQ(result.messages, Messages{}) << c.name;
  }
}

} // namespace
