// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
module arith_model_cells (input clk, input [3:0] a, input [3:0] b, input [3:0] c, input add,
                          input ld, input ce, output [7:0] prod, output [3:0] as4, output asc,
                          output [5:0] psum, output reg [7:0] acc);
  assign prod = a * b;
  // Subtracting adds ~b + 1: the carry out is 1 when there is no borrow.
  assign {asc, as4} = add ? a + b : a + {1'b0, ~b} + 1;
  assign psum = a + b + c;
  initial acc = 0;
  always @(posedge clk)
    if (ce) begin
      if (ld) acc <= a;
      else if (add) acc <= acc + a;
      else acc <= acc - a;
    end
endmodule
