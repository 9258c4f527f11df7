`timescale 1ns/1ns
// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
// The stimulus never writes a word at the edge where q2's output register
// samples it.
module ram_dp_cells (input clk, input [2:0] wa, input [7:0] wd, input we, input wce, input [2:0] ra,
                     input re, output reg [7:0] q2, output [7:0] q1, output [7:0] q0);
  reg [7:0] m2 [0:7];
  reg [7:0] m1 [0:7];
  reg [7:0] m0 [0:7];
  reg [2:0] ra2, ra1;

  always @(posedge clk) begin
    if (re) begin
      q2 <= m2[ra2];
      ra2 <= ra;
    end
    if (wce && we) m2[wa] <= wd;
  end

  always @(posedge clk) begin
    if (wce && we) m1[wa] <= wd;
    ra1 <= ra;
  end
  assign q1 = m1[ra1];

  // Unregistered: written once the row's inputs have settled.
  always @(wa, wd, we) #0 if (we) m0[wa] = wd;
  assign q0 = m0[ra];
endmodule
