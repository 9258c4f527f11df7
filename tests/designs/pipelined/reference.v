// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
// Tap k is the value after (k + 1) * 2 stages, in bits [4k+3:4k].
module pipelined_cells (input clk, input ce, input [3:0] a, input [3:0] b, input [15:0] ops,
                        input [1:0] sel, output reg alb, output reg aeb, output reg agb,
                        output reg aleb, output reg aneb, output reg ageb, output [3:0] pick,
                        output [3:0] plain, output [11:0] taps, output [3:0] tout);
  initial {alb, aeb, agb, aleb, aneb, ageb} = 0;
  always @(posedge clk)
    if (ce) {alb, aeb, agb, aleb, aneb, ageb} <= {a < b, a == b, a > b, a <= b, a != b, a >= b};

  assign plain = ops >> (4 * sel);
  reg [3:0] stage1 = 0, stage2 = 0;
  always @(posedge clk)
    if (ce) begin
      stage1 <= plain;
      stage2 <= stage1;
    end
  assign pick = stage2;

  reg [3:0] s[0:5];
  integer i;
  initial for (i = 0; i < 6; i = i + 1) s[i] = 0;
  always @(posedge clk)
    if (ce) begin
      for (i = 5; i > 0; i = i - 1) s[i] <= s[i - 1];
      s[0] <= a;
    end
  assign taps = {s[5], s[3], s[1]};
  assign tout = s[5];
endmodule
