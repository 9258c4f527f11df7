// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
module shift_cells (input [7:0] d, input [2:0] n, input fl,
                    output [7:0] shl, output [7:0] shr, output [7:0] rol, output [7:0] ror);
  wire [7:0] ones = fl ? 8'hFF : 8'h00;
  assign shl = (d << n) | (ones & ~(8'hFF << n));
  assign shr = (d >> n) | (ones & ~(8'hFF >> n));
  wire [15:0] twice = {d, d};
  assign rol = (twice << n) >> 8;
  assign ror = twice >> n;
endmodule
