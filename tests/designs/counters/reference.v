// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
module counter_cells (input clk, input ce, input ud, input ld, input [3:0] ldv, input clr,
                      input sc, output reg [3:0] cq, output cco, output [2:0] gq,
                      output reg [2:0] gb);
  initial begin cq = 0; gb = 0; end
  always @(posedge clk or posedge clr)
    if (clr) cq <= 0;
    else if (ce) begin
      if (ld) cq <= ldv;
      else if (ud) cq <= cq == 9 ? 0 : cq + 1;
      else cq <= cq == 0 ? 9 : cq - 1;
    end
  assign cco = ud ? cq == 9 : cq == 0;
  always @(posedge clk or posedge clr)
    if (clr) gb <= 0;
    else if (ce) begin
      if (sc) gb <= 0;
      else gb <= ud ? gb + 1 : gb - 1;
    end
  assign gq = gb ^ (gb >> 1);
endmodule
