#!/usr/bin/env python3
"""Checks a golden design's expected.csv against an independent model: the
design's reference.v (behavioural Verilog written from the cells' documented
behaviour) simulated by Icarus Verilog with the same stimulus.

    tests/designs/check_reference.py NAME...   (needs iverilog and vvp)

The testbench follows `tamsil run`: per stimulus row one clock edge runs on
the input `clk` (when the reference has one; the netlist's clock is implicit),
then the row's inputs are written (undefined before the first row) and the outputs are printed as decimal numbers, a row "cycle,<outputs>" each step
(cycle n + 1 follows the n-th edge)."""
import csv
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def ports(verilog, module_text):
    """(name, direction, width) of every port of the module in reference.v."""
    found = []
    for m in re.finditer(r'\b(input|output)\s*(?:reg|wire)?\s*(?:signed\s*)?(\[\s*(\d+)\s*:\s*(\d+)\s*\])?\s*(\w+)',
                         module_text):
        width = abs(int(m.group(3)) - int(m.group(4))) + 1 if m.group(2) else 1
        found.append((m.group(5), m.group(1), width))
    return found


def testbench(design_dir):
    text = open(os.path.join(design_dir, 'reference.v')).read()
    header = re.search(r'module\s+(\w+)\s*\((.*?)\);', text, re.S)
    module, port_list = header.group(1), ports(text, header.group(2))
    with open(os.path.join(design_dir, 'stimulus.csv')) as f:
        rows = list(csv.reader(f))
    names, rows = rows[0], rows[1:]
    args = open(os.path.join(design_dir, 'run_args')).read().split()
    outputs = args[args.index('--outputs') + 1].split(',')
    widths = {name: width for name, _, width in port_list}
    clocked = 'clk' in widths
    lines = ['`timescale 1ns/1ns', 'module tb;']
    for name, direction, width in port_list:
        kind = 'reg' if direction == 'input' else 'wire'
        lines.append(f'  {kind} [{width - 1}:0] {name};')
    lines.append(f'  {module} dut (' + ', '.join(f'.{n}({n})' for n, _, _ in port_list) + ');')
    lines.append('  initial begin')
    for name, direction, width in port_list:
        if direction == 'input':
            lines.append(f"    {name} = 'bx;  // not written before the first row")
    lines.append('    $display("cycle,%s");' % ','.join(outputs))
    for step, row in enumerate(rows, 1):
        # A run clocks the cells before it sends the inputs just written.
        if clocked:
            lines.append('    clk = 1; #5; clk = 0; #5;')
        for name, value in zip(names, row):
            if value != '':
                value = int(value, 0)
                lines.append(f"    {name} = {widths[name]}'d{value % (1 << widths[name])};")
        lines.append('    #5;')
        fmt = ','.join(['%0d'] * (len(outputs) + 1))
        lines.append(f'    $display("{fmt}", {step + 1}, ' + ', '.join(outputs) + ');')
    lines += ['    $finish;', '  end', 'endmodule']
    return text + '\n' + '\n'.join(lines) + '\n'


def check(name):
    design_dir = os.path.join(HERE, name)
    with tempfile.TemporaryDirectory() as work:
        tb = os.path.join(work, 'tb.v')
        open(tb, 'w').write(testbench(design_dir))
        subprocess.run(['iverilog', '-g2012', '-o', os.path.join(work, 'tb.vvp'), tb], check=True)
        out = subprocess.run(['vvp', '-n', os.path.join(work, 'tb.vvp')], check=True, capture_output=True,
                             text=True).stdout
    # Undefined bits read as 0, as the host prints them.
    table = ''.join(','.join('0' if field in ('x', 'X', 'z', 'Z') else field for field in line.split(',')) + '\n'
                    for line in out.splitlines())
    expected = open(os.path.join(design_dir, 'expected.csv')).read()
    if table == expected:
        print(f'{name}: expected.csv agrees with reference.v')
        return True
    print(f'{name}: expected.csv differs from reference.v, which gives:\n{table}')
    return False


if __name__ == '__main__':
    sys.exit(0 if all([check(n) for n in sys.argv[1:]]) else 1)
