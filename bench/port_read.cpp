// Cost of the hottest kernel operation: an input port reading its driver.
#include "sim/port_in.h"
#include "sim/port_out.h"

#include <benchmark/benchmark.h>

namespace {

void BM_NarrowInputRead(benchmark::State& state) {
  Sim::Port_Out_Con_Int driver("q", nullptr, 16);
  Sim::Port_In_Int input("a", nullptr, 12, 0);
  input.SetDriver(&driver);
  Sim::Port_Base* port = &input; // read through the interface, as nodes do
  uint32_t v = 0;
  for (auto _ : state) {
    driver.SetValueInt(++v);
    benchmark::DoNotOptimize(port->GetValueInt());
  }
}
BENCHMARK(BM_NarrowInputRead);

void BM_WideInputRead(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  Sim::Port_Out_Con driver("q", nullptr, width);
  Sim::Port_In input("a", nullptr, width, 0);
  input.SetDriver(&driver);
  if (state.range(1) != 0)
    input.SetInversion(nullptr);
  Sim::Port_Base* port = &input;
  for (auto _ : state)
    benchmark::DoNotOptimize(port->GetValue().word(0));
}
BENCHMARK(BM_WideInputRead)->Args({32, 0})->Args({128, 0})->Args({128, 1});

} // namespace
