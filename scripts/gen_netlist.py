#!/usr/bin/env python3
"""Writes generated netlists for compile measurements and model-file comparisons.

  gen_netlist.py chain CELLS OUT   the compile benchmark's shape: half 8-bit
                                   registers, half XOR reductions, each feeding
                                   the next register's bit 0
  gen_netlist.py mixed CELLS OUT   many cell types, parameters, aliases, ties,
                                   constants, replications and a design output
                                   read inside the design
  gen_netlist.py alias BLOCKS OUT  an alias chain growing one link per block,
                                   each block reading the chain's head
"""
import random
import sys


def chain(cells, out):
    stages = cells // 2
    out.write("module chain (clk, en, a, y, p);\n  input clk;\n  input [7:0] en;\n  input [7:0] a;\n"
              "  output [7:0] y;\n  output p;\n")
    for i in range(stages):
        out.write(f"  wire [7:0] r{i};\n  wire p{i};\n")
    for i in range(stages):
        data = "a" if i == 0 else f"{{r{i - 1}[6:0], p{i - 1}}}"
        out.write(f"  dffe f{i} (.clock(clk), .datain({data}), .ena(en), .dataout(r{i}));\n"
                  f"  defparam f{i}.array_width = 8;\n"
                  f"  xor_reduce x{i} (.datain(r{i}), .dataout(p{i}));\n"
                  f"  defparam x{i}.width_datain = 8;\n")
    out.write(f"  assign y = r{stages - 1};\n  assign p = p{stages - 1};\nendmodule\n")


def mixed(cells, out):
    rng = random.Random(cells)
    blocks = max(1, cells // 4)
    out.write("// generated\nmodule mixed (clk, en, clr, a, b, y, z, w);\n  input clk;\n  input en;\n"
              "  input clr;\n  input [7:0] a;\n  input [3:0] b;\n  output [7:0] y;\n  output [3:0] z;\n"
              "  output w;\n")
    for i in range(blocks):
        out.write(f"  wire [7:0] q{i};\n  wire [7:0] s{i};\n  wire [3:0] m{i};\n  wire t{i};\n"
                  f"  wire [7:0] al{i};\n  wire k{i};\n")
    for i in range(blocks):
        prev = "a" if i == 0 else f"s{i - 1}"
        src = f"q{rng.randrange(i)}" if i > 0 else "a"
        out.write(f"  dffe r{i} (.clock(clk), .datain({{{prev}[6:0], ~t{i - 1 if i else 0}}}), .ena({{8{{en}}}}),"
                  f" .clear({{8{{clr}}}}), .dataout(q{i}));\n  defparam r{i}.array_width = 8;\n")
        out.write(f"  adder ad{i} (.dataa(q{i}), .datab({{4'b0, b}}), .dataout(s{i}));\n"
                  f"  defparam ad{i}.width_a = 8, ad{i}.width_b = 8, ad{i}.width_o = 8;\n")
        out.write(f"  mux2 mx{i} (.dataa({src}[3:0]), .datab({{2{{b[1:0]}}}}), .outputselect(q{i}[0]), .dataout(m{i}));\n"
                  f"  defparam mx{i}.width = 4;\n")
        out.write(f"  xor_reduce xr{i} (.datain({{m{i}, (~s{i}[3:0]), 1'b1, {{3{{1'b0}}}}}}), .dataout(t{i}));\n"
                  f"  defparam xr{i}.width_datain = 12;\n")
        # The alias last: only a block ending in an alias may be followed by more instances.
        out.write(f"  assign k{i} = 1'b1;\n  assign al{i} = s{i};\n")
    last = blocks - 1
    out.write(f"  wire [7:0] yr;\n  dffe ry (.clock(clk), .datain(y), .ena({{8{{en}}}}), .dataout(yr));\n"
              f"  defparam ry.array_width = 8;\n")
    out.write(f"  assign y = al{last};\n  assign z = {{k{last}, m{last}[2:0]}};\n  assign w = yr[0];\nendmodule\n")


def alias(blocks, out):
    # An alias chain that grows one link per block, each block reading its head.
    out.write("module m(a, y);\n  input a;\n  output y;\n  wire x0;\n")
    for i in range(blocks):
        out.write(f"  wire x{i + 1};\n  wire o{i};\n  xor_reduce g{i} (.datain({{x0, a}}), .dataout(o{i}));\n"
                  f"  defparam g{i}.width_datain = 2;\n  assign x{i} = x{i + 1};\n")
    out.write(f"  xor_reduce d (.datain({{a, a}}), .dataout(x{blocks}));\n  defparam d.width_datain = 2;\n"
              "  assign y = x0;\nendmodule\n")


def main():
    kind, cells, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(path, "w") as out:
        {"chain": chain, "mixed": mixed, "alias": alias}[kind](cells, out)


if __name__ == "__main__":
    main()
