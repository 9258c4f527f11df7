// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
module arith_cells (input [7:0] a, input [7:0] b, input ci, input f, input eq,
                    output [7:0] sum, output co, output [7:0] as8, output [15:0] prod,
                    output [15:0] sprod, output le, output sle, output [7:0] absr, output absov,
                    output [7:0] quo, output [7:0] rem, output [7:0] squo, output [7:0] srem);
  wire signed [7:0] sa = a;
  wire signed [7:0] sb = b;
  assign {co, sum} = a + b + ci;
  assign as8 = f ? a + b : a - b;
  assign prod = a * b;
  assign sprod = sa * sb;
  assign le = eq ? a <= b : a < b;
  assign sle = eq ? sa <= sb : sa < sb;
  assign absr = sa < 0 ? -sa : sa;
  assign absov = a == 8'h80;
  assign quo = a / b;
  assign rem = a % b;
  assign squo = sa / sb;
  assign srem = sa % sb;
endmodule
