// The per-cycle cost of our memory and FIFO model libraries, called exactly as
// a model-backed node calls them: each cycle sends the inputs that changed,
// evaluates and reads every output, then pulses the clocks (every clock 1,
// evaluate, every clock 0, evaluate) and reads every output again. Names are
// passed with the same pointers on every call, as the node's bindings do.
//
// The libraries come from the build's model directory, or from the directory
// in TAMSIL_BENCH_MODEL_DIR (to compare two builds of the libraries).
#include "common/model_harness.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string ModelDirectory() {
  const char* chosen = std::getenv("TAMSIL_BENCH_MODEL_DIR");
  return chosen != nullptr ? chosen : ModelHarness::DefaultDirectory();
}

// One library instance with its port names kept for the run.
struct Driven {
  explicit Driven(const char* library) : h(library, ModelDirectory()) {}

  void Clock(const char* name) {
    clocks.emplace_back(name);
    h.Clock(clocks.back());
  }
  // Returns the input's index for Send.
  size_t Input(const char* name, int width) {
    inputs.emplace_back(name, NUVO_UINTEGER(0u, width));
    h.Input(inputs.back().first, width);
    return inputs.size() - 1;
  }
  void Output(const char* name, int width) {
    outputs.emplace_back(name);
    h.Output(outputs.back(), width);
  }
  void Send(size_t input, uint32_t value) {
    NUVO_UINTEGER& last = inputs[input].second;
    NUVO_UINTEGER next(0u, last.width());
    next.set_word(0, value);
    if (next.width() > 32)
      next.set_word(1, value * 0x9E3779B9u);
    if (next == last)
      return;
    last = next;
    h.Set(inputs[input].first, last);
  }
  void ReadOutputs() {
    for (const std::string& name : outputs)
      benchmark::DoNotOptimize(h.Get(name));
  }
  // One cycle of the node: its clock step, then the evaluation after the inputs changed.
  void Cycle() {
    for (uint32_t level : {1u, 0u}) {
      const NUVO_UINTEGER clock(level, 1);
      for (const std::string& name : clocks)
        h.Set(name, clock);
      h.Evaluate();
    }
    ReadOutputs();
  }
  void Evaluate() {
    h.Evaluate();
    ReadOutputs();
  }

  ModelHarness h;
  // Deques would do as well: the names must not move once passed.
  std::vector<std::string> clocks;
  std::vector<std::pair<std::string, NUVO_UINTEGER>> inputs;
  std::vector<std::string> outputs;
};

// A dual-port RAM of 256 words written at one address and read at another each cycle.
void BM_DualPortRam(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  Driven ram("zmod_lpm_ram_dp");
  ram.inputs.reserve(8);
  ram.clocks.reserve(2);
  ram.outputs.reserve(1);
  ram.h.Param("lpm_width", width);
  ram.h.Param("lpm_widthad", 8);
  ram.h.Param("lpm_numwords", 256);
  ram.Clock("rdclock");
  ram.Clock("wrclock");
  const size_t data = ram.Input("data", width);
  const size_t rdaddress = ram.Input("rdaddress", 8);
  const size_t wraddress = ram.Input("wraddress", 8);
  const size_t wren = ram.Input("wren", 1);
  ram.Output("q", width);
  ram.h.Init();
  ram.Send(wren, 1);
  uint32_t cycle = 0;
  for (auto _ : state) {
    ram.Cycle();
    ram.Send(data, cycle * 2654435761u);
    ram.Send(wraddress, cycle & 0xFFu);
    ram.Send(rdaddress, (cycle * 7u) & 0xFFu);
    ram.Evaluate();
    ++cycle;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DualPortRam)->Arg(32)->Arg(72);

// A synchronous RAM in single-port mode: one write or read a cycle.
void BM_SyncRam(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  Driven ram("zmod_hemsyncram");
  ram.inputs.reserve(8);
  ram.clocks.reserve(2);
  ram.outputs.reserve(3);
  ram.h.Param("operation_mode", "SINGLE_PORT");
  ram.h.Param("width_a", width);
  ram.h.Param("widthad_a", 8);
  ram.h.Param("numwords_a", 256);
  ram.Clock("clock0");
  ram.Clock("clock1");
  const size_t data = ram.Input("data_a", width);
  const size_t address = ram.Input("address_a", 8);
  const size_t wren = ram.Input("wren_a", 1);
  ram.Output("q_a", width);
  ram.Output("q_b", width);
  ram.Output("eccstatus", 2);
  ram.h.Init();
  uint32_t cycle = 0;
  for (auto _ : state) {
    ram.Cycle();
    ram.Send(data, cycle * 2654435761u);
    ram.Send(address, (cycle * 5u) & 0xFFu);
    ram.Send(wren, cycle & 1u);
    ram.Evaluate();
    ++cycle;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SyncRam)->Arg(32)->Arg(72);

// A single-clock FIFO kept half full: a write most cycles, a read most cycles.
void BM_ScFifo(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  Driven fifo("zmod_scfifo");
  fifo.inputs.reserve(4);
  fifo.clocks.reserve(1);
  fifo.outputs.reserve(6);
  fifo.h.Param("lpm_width", width);
  fifo.h.Param("lpm_widthu", 5);
  fifo.h.Param("lpm_numwords", 32);
  fifo.Clock("clock");
  const size_t data = fifo.Input("data", width);
  const size_t wrreq = fifo.Input("wrreq", 1);
  const size_t rdreq = fifo.Input("rdreq", 1);
  fifo.Output("q", width);
  fifo.Output("usedw", 5);
  for (const char* flag : {"full", "empty", "almost_full", "almost_empty"})
    fifo.Output(flag, 1);
  fifo.h.Init();
  uint32_t cycle = 0;
  for (auto _ : state) {
    fifo.Cycle();
    fifo.Send(data, cycle * 2654435761u);
    fifo.Send(wrreq, (cycle % 5u) != 0);
    fifo.Send(rdreq, (cycle % 7u) != 0);
    fifo.Evaluate();
    ++cycle;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScFifo)->Arg(32)->Arg(72);

} // namespace
