// Compile time and peak memory of generated netlists (scripts/gen_netlist.py
// chain writes the same shape for the command line): a pipeline of 8-bit
// registers, each followed by the XOR reduction that feeds the next register's
// bit 0, with the cell library's own mapping file. Compiling should grow
// linearly with the number of cells.
#include "frontend/netlist_compile.h"
#include "netdb/simdb.h"
#include "support/message_queue.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Half the cells are registers, half reductions. The enables come from an
// 8-bit input: a replication per register would pass the netlist's budget of
// replicated copies long before a million cells.
std::string WriteNetlist(int cells) {
  char pattern[] = "/tmp/tamsil_bench_XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr)
    return std::string();
  const std::string path = std::string(dir) + "/chain.vo";
  std::ofstream out(path);
  const int stages = cells / 2;
  out << "module chain (clk, en, a, y, p);\n  input clk;\n  input [7:0] en;\n  input [7:0] a;\n"
         "  output [7:0] y;\n  output p;\n";
  for (int i = 0; i < stages; ++i)
    out << "  wire [7:0] r" << i << ";\n  wire p" << i << ";\n";
  for (int i = 0; i < stages; ++i) {
    const std::string data = i == 0 ? "a" : "{r" + std::to_string(i - 1) + "[6:0], p" + std::to_string(i - 1) + "}";
    out << "  dffe f" << i << " (.clock(clk), .datain(" << data << "), .ena(en), .dataout(r" << i << "));\n"
        << "  defparam f" << i << ".array_width = 8;\n"
        << "  xor_reduce x" << i << " (.datain(r" << i << "), .dataout(p" << i << "));\n"
        << "  defparam x" << i << ".width_datain = 8;\n";
  }
  out << "  assign y = r" << stages - 1 << ";\n  assign p = p" << stages - 1 << ";\nendmodule\n";
  return path;
}

void RemoveAll(const std::string& netlist) {
  std::remove((netlist + ".simdb").c_str());
  std::remove(netlist.c_str());
  rmdir(netlist.substr(0, netlist.rfind('/')).c_str());
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_CompileNetlist(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  const std::string netlist = WriteNetlist(cells);
  if (netlist.empty()) {
    state.SkipWithError("no scratch directory");
    return;
  }
  bool ok = false;
  for (auto _ : state) {
    NDB::SimDB db;
    CompileNetlistFile(
        netlist, TAMSIL_CELL_MAP, &db, [] { ClearQueuedMessages(); }, &ok);
  }
  if (!ok)
    state.SkipWithError("the netlist did not compile");
  state.counters["cells"] = cells;
  // The process's peak so far: the sizes run in increasing order, so each
  // figure is that size's own peak.
  state.counters["peak_rss_MB"] = static_cast<double>(PeakKilobytes()) / 1024.0;
  state.counters["peak_bytes_per_cell"] = static_cast<double>(PeakKilobytes()) * 1024.0 / cells;
  state.SetComplexityN(cells);
  RemoveAll(netlist);
}

// Goals: 100,000 cells under 1 s, 1,000,000 under 8 s, peak under 400 bytes per cell.
BENCHMARK(BM_CompileNetlist)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
