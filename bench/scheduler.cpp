// Propagation and set-up cost of the scheduler on synthetic graphs of narrow
// nodes: a chain made in topological order, the same chain made in
// reverse order, and a random acyclic graph with fan-in 2 made in shuffled order.
#include "sim/scheduler.h"
#include "sim/manager.h"
#include "sim/mgr_new_node.h"
#include "sim/node_concurrent.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "sim/port_base.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// Answers a parameter query for the name "inputs" only; it returns 0 without touching the value
// for any other name or a null one, so the caller's default stands.
struct InputCount {
  int inputs = 1;
  int Query(const char* name, NDB::ParamValue* value) {
    if (name == nullptr || std::string(name) != "inputs")
      return 0;
    *value = inputs;
    return 1;
  }
};

// XOR of its 8-bit inputs; counts the evaluations that changed its output.
class BenchGate : public Sim::Node_Concurrent {
public:
  // Shared by every gate in every benchmark and never reset, so readers must take a difference
  // across the span they measure.
  static inline int64_t changes = 0;

  // The count defaults to 1 when the query does not answer, and at most two 8-bit inputs are made,
  // so in_[1] stays null for chain gates.
  void CreatePorts(const NDB::ParamQuery& query) override {
    NDB::ParamValue count(1);
    query("inputs", &count);
    for (int i = 0; i < count.GetInt() && i < 2; ++i)
      in_[i] = AddPort(NewInputPort(i == 0 ? "a" : "b", 8, 1));
    out_ = AddPort(NewCombOutputPort("y", 8));
  }
  // Example: inputs 0x05 and 0x03 drive y to 0x06; the return value tells whether y changed.
  bool Evaluate() override {
    uint32_t value = in_[0]->GetValueInt();
    if (in_[1] != nullptr)
      value ^= in_[1]->GetValueInt();
    const bool changed = out_->SetValueInt(value);
    changes += changed;
    return changed;
  }
  bool IsIdle() const override { return true; }

private:
  Sim::Port_Base* in_[2] = {nullptr, nullptr};
  Sim::Port_Base* out_ = nullptr;
};

enum class Shape { Chain, ReverseChain, RandomDag };

// value holds the last number driven onto the design input; each wave in BM_Propagate increments
// it.
struct Graph {
  std::unique_ptr<Sim::Manager> manager = std::make_unique<Sim::Manager>("bench");
  Sim::Node_Perimeter_In* input = nullptr;
  uint32_t value = 0;
};

// The perimeter input's output port is named "(perimeter io)" and a gate's is "y", so the
// dynamic_cast picks which name to look up.
Sim::Port_Base* OutputOf(Sim::Node_Base* node) {
  return node->FindPort(dynamic_cast<Sim::Node_Perimeter_In*>(node) ? "(perimeter io)" : "y");
}

std::unique_ptr<Graph> Build(Shape shape, int kNodes) {
  auto graph = std::make_unique<Graph>();
  Sim::Manager* manager = graph->manager.get();
  // Topological position -> creation position.
  std::vector<int> order(kNodes);
  // order is the identity for Chain, reversed for ReverseChain and shuffled for RandomDag; with 4
  // nodes reversed it is {3,2,1,0}, so topological node 0 is made last.
  std::iota(order.begin(), order.end(), 0);
  // The fixed seed makes each run build the same graph; the same generator then picks the drivers,
  // so both depend on this sequence of draws.
  std::mt19937 random(12345);
  if (shape == Shape::ReverseChain)
    std::reverse(order.begin(), order.end());
  if (shape == Shape::RandomDag)
    std::shuffle(order.begin(), order.end(), random);

  std::vector<BenchGate*> nodes(kNodes);
  // byCreation inverts order: with order {2,0,1} it is {1,2,0}, giving the topological index of
  // the node made at each creation position.
  std::vector<int> byCreation(kNodes);
  for (int t = 0; t < kNodes; ++t)
    byCreation[order[t]] = t;
  Sim::Node_Perimeter_Out* output = nullptr;
  // ReverseChain makes the output first and the input last, so creation runs fully against the
  // data flow; the other shapes make the input first.
  if (shape == Shape::ReverseChain)
    output = Mgr::NewNode<Sim::Node_Perimeter_Out>(manager, "out", NDB::ParamQuery());
  else
    graph->input = Mgr::NewNode<Sim::Node_Perimeter_In>(manager, "in", NDB::ParamQuery());
  InputCount params{shape == Shape::RandomDag ? 2 : 1};
  for (int c = 0; c < kNodes; ++c) {
    const int t = byCreation[c];
    nodes[t] = Mgr::NewNode<BenchGate>(manager, "n" + std::to_string(t), NDB::ParamQuery(&params, &InputCount::Query));
  }
  if (shape == Shape::ReverseChain)
    graph->input = Mgr::NewNode<Sim::Node_Perimeter_In>(manager, "in", NDB::ParamQuery());
  else
    output = Mgr::NewNode<Sim::Node_Perimeter_Out>(manager, "out", NDB::ParamQuery());

  for (int t = 0; t < kNodes; ++t) {
    if (shape == Shape::RandomDag) {
      // Two drivers among the earlier nodes (or the design input).
      for (const char* port : {"a", "b"}) {
        // pick lies in [-1, t-1], where -1 means the design input: for t=3, random()%4-1 gives
        // -1..2. Only earlier nodes can drive, so the graph stays acyclic; a and b may pick the
        // same driver.
        const int pick = static_cast<int>(random() % static_cast<uint32_t>(t + 1)) - 1;
        Sim::Node_Base* driver = pick < 0 ? static_cast<Sim::Node_Base*>(graph->input) : nodes[pick];
        nodes[t]->FindPort(port)->SetDriver(OutputOf(driver));
      }
      continue;
    }
    Sim::Node_Base* driver = t == 0 ? static_cast<Sim::Node_Base*>(graph->input) : nodes[t - 1];
    nodes[t]->FindPort("a")->SetDriver(OutputOf(driver));
  }
  // Only the last topological node feeds the design output; in the random graph other nodes may
  // have no reader.
  output->FindPort("(perimeter io)")->SetDriver(OutputOf(nodes[kNodes - 1]));
  // Driving 0 and running once before timing means the first timed wave is not the graph's first
  // propagation.
  graph->input->SetInput64(0, 0);
  manager->Run(0);
  return graph;
}

// One change wave per iteration: the design input changes, then propagation.
void BM_Propagate(benchmark::State& state, Shape shape) {
  std::unique_ptr<Graph> graph = Build(shape, static_cast<int>(state.range(0)));
  Sim::Scheduler* scheduler = graph->manager->GetScheduler();
  int64_t evaluations = 0;
  // Baseline taken because the counter keeps counts from benchmarks run earlier.
  const int64_t changesBefore = BenchGate::changes;
  for (auto _ : state) {
    // The mask keeps the value within the 8-bit gates; consecutive values always differ, including
    // 255 to 0.
    graph->input->SetInput64(++graph->value & 0xFF, 0);
    graph->manager->Run(0);
    evaluations += scheduler->LastEvaluations();
  }
  const double changed = static_cast<double>(BenchGate::changes - changesBefore);
  state.counters["evals_per_wave"] =
      benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
  // Guarded so a run in which no output changed reports 0 instead of dividing by zero.
  state.counters["evals_per_changed_node"] = changed > 0 ? static_cast<double>(evaluations) / changed : 0;
  // kIsRate with kInvert turns evaluations per second into seconds per evaluation.
  state.counters["time_per_eval"] =
      benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Initialise alone (dependents, the 64 renumbering passes, fan-out lists, the
// first queueing) on a freshly made graph.
void BM_Initialise(benchmark::State& state, Shape shape) {
  for (auto _ : state) {
    // Only Initialise is timed; building, dropping the scheduler and Run(-1) stay outside the
    // measurement.
    state.PauseTiming();
    std::unique_ptr<Graph> graph = Build(shape, static_cast<int>(state.range(0)));
    graph->manager->DropScheduler();
    graph->manager->Run(-1);
    state.ResumeTiming();
    graph->manager->GetScheduler()->Initialise();
    state.PauseTiming();
    // Teardown of the graph is kept out of the timing as well.
    graph.reset();
    state.ResumeTiming();
  }
}

} // namespace

// 100,000 nodes as the goals are stated; 1,000 nodes for the cost once the
// graph fits in the cache.
BENCHMARK_CAPTURE(BM_Propagate, chain, Shape::Chain)->Arg(100000)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Propagate, reverse_chain, Shape::ReverseChain)
    ->Arg(100000)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Propagate, random_dag, Shape::RandomDag)
    ->Arg(100000)
    ->Arg(10000)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
// A fixed three iterations, since every iteration builds a fresh 100,000-node graph.
BENCHMARK_CAPTURE(BM_Initialise, chain, Shape::Chain)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Initialise, reverse_chain, Shape::ReverseChain)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Initialise, random_dag, Shape::RandomDag)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
