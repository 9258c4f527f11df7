// bench_design: whole designs through the gateway. Writes the gate-level
// designs of gate_design.h, the word-level ones of word_design.h and the
// memory-heavy ones of mem_design.h as model files (and as Verilog for another
// simulator), sets them up, runs them with the shared stimulus and reports
// speed, set-up time and memory, with the checksum the Verilog testbench prints.
//
//   bench_design                          every design, each run --repeat times
//   bench_design setup [--repeat N]       set-up alone at 10,000 to 1,000,000 cells
//   bench_design write DIR SIZE...        DIR/gatesN.simdb, gatesN.v, gatesN_tb.v
//                                         for SIZE N; wordsN... for SIZE wN;
//                                         memsN... for SIZE mN
//   bench_design run MODEL.simdb CYCLES   one set-up and run, in this process
//
// Every run happens in a process of its own, so that its peak memory is its own.
#include "design/gate_design.h"
#include "design/mem_design.h"
#include "design/word_design.h"

#include "netdb/simdb.h"
#include "sim/manager.h"
#include "sim/scheduler.h"
#include "support/message_queue.h"
#include "support/platform.h"
#include "tamsil/gateway_core.h"

#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// This thread's processor time: on a shared machine it leaves out the time the
// thread waited for a processor, which wall-clock time does not.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A field of /proc/self/status in bytes (VmRSS, VmHWM), or 0.
double StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::atof(line.c_str() + length + 1) * 1024.0;
  return 0;
}

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd); }

bool FlushMessages(const char* when) {
  bool serious = false;
  int level = 0;
  std::string text;
  while (PopQueuedMessage(&level, &text, MessageLevel::Warning)) {
    std::fprintf(stderr, "bench_design: %s: %s\n", when, text.c_str());
    serious = serious || level >= MessageLevel::Error;
  }
  ClearQueuedMessages();
  return serious;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// A design by its size: "N" the gate-level design of about N cells, "wN" the
// word-level one, "mN" the memory-heavy one of N lanes.
struct Written {
  std::string name;
  int cells = 0;
};

template <typename Design>
bool WriteDesign(const std::string& dir, const Design& design, Written& written) {
  const std::string base = dir + "/" + design.name;
  NDB::SimDB db;
  BenchDesign::WriteModel(design, db);
  const bool failed = db.Save(base + ".simdb");
  written = {design.name, design.Cells()};
  return !FlushMessages("write") && !failed && WriteText(base + ".v", BenchDesign::VerilogModule(design)) &&
         WriteText(base + "_tb.v", BenchDesign::VerilogTestbench(design.name));
}

bool WriteSize(const std::string& dir, const std::string& size, Written& written) {
  if (!size.empty() && size[0] == 'w')
    return WriteDesign(dir, BenchDesign::MakeWordDesign(std::atoi(size.c_str() + 1)), written);
  if (!size.empty() && size[0] == 'm')
    return WriteDesign(dir, BenchDesign::MakeMemDesign(std::atoi(size.c_str() + 1)), written);
  return WriteDesign(dir, BenchDesign::MakeGateDesign(std::atoi(size.c_str())), written);
}

int Write(const std::string& dir, const std::vector<std::string>& sizes, std::vector<Written>* made = nullptr) {
  for (const std::string& size : sizes) {
    Written written;
    if (!WriteSize(dir, size, written)) {
      std::fprintf(stderr, "bench_design: could not write the design of size %s in %s\n", size.c_str(), dir.c_str());
      return 1;
    }
    if (made != nullptr)
      made->push_back(written);
    else
      std::printf("%s/%s %d cells\n", dir.c_str(), written.name.c_str(), written.cells);
  }
  return 0;
}

// The machine-readable result line of one run: "result key=value ...".
int Run(const std::string& model, int cycles) {
  std::string path = model;
  if (path.size() > 6 && path.compare(path.size() - 6, 6, ".simdb") == 0)
    path.resize(path.size() - 6);
  const double heapBefore = HeapInUse();
  // This program holds the gateway itself, so the model libraries are found
  // under the build's installation root unless another is named.
  setenv(Platform::kRootOverrideVariable, TAMSIL_BENCH_ROOT, 0);

  GatewayCore core;
  core.AddInputNames({"din"});
  core.AddOutputNames({"lfsr", "acc", "sig"});
  Sim::FeedthroughMap feedthrough;
  const double setupCpuStart = CpuSeconds();
  Clock::time_point start = Clock::now();
  const bool failed = core.SetupModels(path, false, 1, {"din"}, feedthrough, true);
  core.ResolvePerimeterNodes();
  const double setup = Seconds(start);
  const double heapAfter = HeapInUse();
  if (FlushMessages("set-up") || failed || core.ResolvedInputCount() != 1 || core.ResolvedOutputCount() != 3) {
    std::fprintf(stderr, "bench_design: set-up of %s failed\n", model.c_str());
    return 1;
  }
  Sim::Manager* manager = core.GetManager();

  // Settles with din 0, which also builds the scheduler (ordering included).
  start = Clock::now();
  core.WriteInput(0, 0);
  core.Run(0);
  const double firstSettle = Seconds(start);
  const double setupCpu = CpuSeconds() - setupCpuStart;
  const int64_t evaluationsBefore = manager->GetScheduler()->TotalEvaluations();

  uint32_t sum = 0;
  const double cpuStart = CpuSeconds();
  start = Clock::now();
  for (int k = 1; k <= cycles; ++k) {
    // The clock takes what the previous cycle settled to; the new input then
    // settles with the clock's changes.
    core.WriteInput(0, BenchDesign::Stimulus(static_cast<uint32_t>(k)));
    core.Run(1);
    sum =
        BenchDesign::FoldChecksum(sum, static_cast<uint32_t>(core.ReadOutput(0)),
                                  static_cast<uint32_t>(core.ReadOutput(1)), static_cast<uint32_t>(core.ReadOutput(2)));
  }
  const double run = Seconds(start);
  const double cpu = CpuSeconds() - cpuStart;
  const int64_t evaluations = manager->GetScheduler()->TotalEvaluations() - evaluationsBefore;
  if (FlushMessages("run"))
    return 1;

  std::printf("result nodes=%d setup=%.6f settle=%.6f setupcpu=%.6f run=%.6f cpu=%.6f cycles=%d evaluations=%lld "
              "heap=%.0f peak=%.0f checksum=%08x\n",
              manager->NodeCount(), setup, firstSettle, setupCpu, run, cpu, cycles, static_cast<long long>(evaluations),
              heapAfter - heapBefore, StatusBytes("VmHWM"), sum);
  return 0;
}

// Runs this program with the arguments and returns what it printed.
bool RunChild(const std::vector<std::string>& args, std::string& output) {
  int fds[2];
  if (pipe(fds) != 0)
    return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  close(fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::map<std::string, double> ParseResult(const std::string& output, std::string& checksum) {
  std::map<std::string, double> values;
  const size_t at = output.find("result ");
  if (at == std::string::npos)
    return values;
  std::istringstream fields(output.substr(at + 7));
  std::string field;
  while (fields >> field) {
    const size_t eq = field.find('=');
    if (eq == std::string::npos)
      continue;
    if (field.compare(0, eq, "checksum") == 0)
      checksum = field.substr(eq + 1);
    else
      values[field.substr(0, eq)] = std::atof(field.c_str() + eq + 1);
  }
  return values;
}

void Report(const std::string& name, int cells, std::map<std::string, double> best, const std::string& checksum,
            int repeats) {
  const double cellCycles = static_cast<double>(cells) * best["cycles"];
  std::printf("%s: %d cells, %.0f nodes, %.0f cycles (minimum of %d runs)\n", name.c_str(), cells, best["nodes"],
              best["cycles"], repeats);
  std::printf("  speed      %.3g cells*cycles/s, %.3f evaluations per cell per cycle, %.1f ns per evaluation\n",
              cellCycles / best["run"], best["evaluations"] / cellCycles, best["run"] * 1e9 / best["evaluations"]);
  std::printf("             (processor time: %.3g cells*cycles/s, %.1f ns per evaluation)\n", cellCycles / best["cpu"],
              best["cpu"] * 1e9 / best["evaluations"]);
  std::printf("  set-up     %.3f s (load, build, feed-through), first settle %.3f s (ordering included)\n",
              best["setup"], best["settle"]);
  std::printf("  memory     %.1f MB held after set-up (%.0f bytes per cell), peak %.1f MB\n", best["heap"] / 1e6,
              best["heap"] / cells, best["peak"] / 1e6);
  std::printf("  checksum   %s\n", checksum.c_str());
}

// The minima over the repeated runs of one model, or an empty map when a run failed.
std::map<std::string, double> BestOf(const std::string& model, int cycles, int repeats, std::string& checksum) {
  std::map<std::string, double> best;
  for (int i = 0; i < repeats; ++i) {
    std::string output;
    if (!RunChild({"bench_design", "run", model, std::to_string(cycles)}, output)) {
      std::fprintf(stderr, "bench_design: the run of %s failed\n", model.c_str());
      return {};
    }
    for (const auto& [key, value] : ParseResult(output, checksum))
      best[key] = best.count(key) ? std::min(best[key], value) : value;
  }
  return best;
}

// Set-up (model-file load, graph build, feed-through, first settle) against
// its goals: 120,000 cells in under a second, 1,000,000 in under 8 s, under
// 1 KB of peak memory per cell, time linear in the size.
int Setup(int repeats) {
  char pattern[] = "/tmp/bench_design_XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr)
    return 1;
  int status = 0;
  std::printf("set-up (load, build, feed-through, first settle), minimum of %d runs:\n", repeats);
  std::printf("%10s %10s %10s %12s %12s %14s\n", "cells", "wall s", "cpu s", "cpu us/cell", "peak MB", "peak B/cell");
  for (int cells : {10000, 100000, 120000, 1000000}) {
    std::vector<Written> made;
    std::string checksum;
    std::map<std::string, double> best;
    if (Write(dir, {std::to_string(cells)}, &made) == 0) {
      const std::string base = std::string(dir) + "/" + made[0].name;
      best = BestOf(base + ".simdb", 0, repeats, checksum);
      // The largest design's files are large: each goes once measured.
      for (const char* ending : {".simdb", ".v", "_tb.v"})
        std::filesystem::remove(base + ending);
    }
    if (best.empty()) {
      status = 1;
      break;
    }
    const double cpu = best.at("setupcpu");
    std::printf("%10d %10.3f %10.3f %12.2f %12.1f %14.0f\n", cells, best.at("setup") + best.at("settle"), cpu,
                cpu * 1e6 / cells, best.at("peak") / 1e6, best.at("peak") / cells);
  }
  std::printf("goals: 120,000 cells under 1 s, 1,000,000 under 8 s, peak under 1000 B per cell\n");
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return status;
}

int All(int repeats) {
  char pattern[] = "/tmp/bench_design_XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (dir == nullptr)
    return 1;
  const struct {
    const char* size;
    int cycles;
  } runs[] = {{"5000", 10000}, {"120000", 200}, {"w3000", 10000}, {"m64", 10000}};
  int status = 0;
  for (const auto& r : runs) {
    std::vector<Written> made;
    if (Write(dir, {r.size}, &made) != 0) {
      status = 1;
      break;
    }
    const std::string name = made[0].name;
    const std::string model = std::string(dir) + "/" + name + ".simdb";
    std::string checksum;
    const std::map<std::string, double> best = BestOf(model, r.cycles, repeats, checksum);
    if (best.empty()) {
      status = 1;
      break;
    }
    Report(name, made[0].cells, best, checksum, repeats);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return status;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty())
    return All(3);
  if (args[0] == "--repeat" && args.size() == 2)
    return All(std::max(1, std::atoi(args[1].c_str())));
  if (args[0] == "setup" && args.size() == 1)
    return Setup(1);
  if (args[0] == "setup" && args.size() == 3 && args[1] == "--repeat")
    return Setup(std::max(1, std::atoi(args[2].c_str())));
  if (args[0] == "write" && args.size() >= 3) {
    return Write(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  }
  if (args[0] == "run" && args.size() == 3)
    return Run(args[1], std::atoi(args[2].c_str()));
  std::fprintf(stderr, "usage: bench_design [--repeat N]\n"
                       "       bench_design setup [--repeat N]\n"
                       "       bench_design write DIR SIZE...   (N gate-level, wN word-level, mN memory lanes)\n"
                       "       bench_design run MODEL.simdb CYCLES\n");
  return 2;
}
