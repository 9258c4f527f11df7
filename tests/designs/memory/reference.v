// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
// A write shows the new word at the port's output at once.
module memory_cells (input clk, input [2:0] ra, input [2:0] wa, input [7:0] wd, input we,
                     output reg [7:0] rq, output reg [7:0] wq);
  reg [7:0] rom [0:7];
  reg [7:0] ram [0:7];
  initial begin
    rom[0] = 8'h03; rom[1] = 8'h1F; rom[2] = 8'h2A; rom[3] = 8'h40;
    rom[4] = 8'h55; rom[5] = 8'h9C; rom[6] = 8'hC8; rom[7] = 8'hFF;
    rq = 0; wq = 0;
  end
  always @(posedge clk) begin
    rq <= rom[ra];
    if (we) begin
      ram[wa] <= wd;
      wq <= wd;
    end else
      wq <= ram[wa];
  end
endmodule
