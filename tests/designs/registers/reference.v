// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
module register_cells (input clk, input [3:0] d, input en, input clr, input pre, input b,
                       input le, output reg [3:0] q4, output reg q1, output reg q2, output reg lq);
  initial begin q4 = 0; q1 = 0; q2 = 0; lq = 0; end
  always @(posedge clk or posedge clr)
    if (clr) q4 <= 0;
    else if (en) q4 <= d;
  always @(posedge clk or posedge pre)
    if (pre) q1 <= 1;
    else if (en) q1 <= b;
  always @(posedge clk) q2 <= q1;
  always @*
    if (clr) lq = 0;
    else if (pre) lq = 1;
    else if (le) lq = b;
endmodule
