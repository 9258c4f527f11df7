// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
// The signs travel with the operands into the input registers; add/subtract
// acts at the adder, as the output register loads.
module mult_add_cells (input clk, input [3:0] a0, input [3:0] a1, input [3:0] b0, input [3:0] b1,
                       input sg, input add, input ce, input clr, input ld, output reg [9:0] sum,
                       output [3:0] sa, output reg [11:0] acc);
  reg [9:0] ia0, ia1, ib0, ib1, p0, p1;
  always @(posedge clk or posedge clr)
    if (clr) begin
      ia0 <= 0; ia1 <= 0; ib0 <= 0; ib1 <= 0; p0 <= 0; p1 <= 0;
    end else if (ce) begin
      ia0 <= sg ? {{6{a0[3]}}, a0} : a0;
      ia1 <= sg ? {{6{a1[3]}}, a1} : a1;
      ib0 <= sg ? {{6{b0[3]}}, b0} : b0;
      ib1 <= sg ? {{6{b1[3]}}, b1} : b1;
      p0 <= ia0 * ib0;
      p1 <= ia1 * ib1;
    end
  always @(posedge clk)
    if (ce) sum <= add ? p0 + p1 : p0 - p1;
  assign sa = ia1[3:0];
  always @(posedge clk)
    acc <= ld ? a0 * b0 : acc + a0 * b0;
endmodule
