// Behavioural model of design.vo, for checking expected.csv with Icarus Verilog.
// Both FIFOs hold the same words; q is the word read at the last read. The dual-
// clock FIFO's read side sees a write one edge later, its own reads at once.
module fifo_cells (input clk, input [7:0] d, input wr, input rd, input clr, output reg [7:0] sq,
                   output [1:0] sused, output sfull, output sempty, output [7:0] dq,
                   output [1:0] dwused, output drempty);
  reg [7:0] words [0:3];
  reg [2:0] count = 0;
  reg [1:0] head = 0, tail = 0;
  reg wroteLast = 0;
  initial sq = 0;
  // Requests not yet written (undefined) leave the FIFOs as they are.
  wire doRead = rd === 1'b1 && count != 0;
  wire doWrite = wr === 1'b1 && count != 4;
  always @(posedge clk) begin
    wroteLast <= doWrite && clr !== 1'b1;
    if (clr === 1'b1) begin
      count <= 0; head <= 0; tail <= 0;
    end else begin
      if (doRead) begin
        sq <= words[head];
        head <= head + 1;
      end
      if (doWrite) begin
        words[tail] <= d;
        tail <= tail + 1;
      end
      count <= count + doWrite - doRead;
    end
  end
  assign sused = count;
  assign sfull = count == 4;
  assign sempty = count == 0;
  assign dq = sq;
  assign dwused = count;
  assign drempty = count - wroteLast == 0;
endmodule
