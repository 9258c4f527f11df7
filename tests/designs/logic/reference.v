// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
module logic_cells (input [7:0] a, input [7:0] b, input s, input [2:0] sel,
                    output m1, output [3:0] m4, output [7:0] bm, output bx, output sl,
                    output [7:0] dec, output anyb, output allb, output par, output [7:0] tb,
                    output od);
  assign m1 = s ? b[0] : a[0];
  assign m4 = (a[7:4] & b[3:0]) | (~a[7:4] & a[3:0]);
  assign bm = s ? b : a;
  assign bx = a[sel];
  assign sl = |(a & b);
  assign dec = 8'd1 << sel;
  assign anyb = |a;
  assign allb = &a;
  assign par = ^b;
  assign tb = s ? a : 8'd0;
  assign od = 1'b0; // 0 when driven low; released (undefined, read as 0) otherwise
endmodule
