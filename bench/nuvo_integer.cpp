// Speed of the value type on the simulator's inner-loop operations, at widths on
// both sides of the one-word boundary.
#include <benchmark/benchmark.h>

#include "support/nuvo_sinteger.h"

namespace {

// Word i is seed * 0x9E3779B1 + i, so the words differ from each other and between seeds 1 and 2.
// For seed 1, word 0 is 0x9E3779B1 and word 1 is 0x9E3779B2.
NUVO_UINTEGER Operand(int width, uint32_t seed) {
  NUVO_UINTEGER v(0, width);
  for (int i = 0; i < v.num_words(); ++i)
    v.set_word(i, seed * 0x9E3779B1u + uint32_t(i));
  return v;
}

void BM_Copy(benchmark::State& state) {
  const NUVO_UINTEGER a = Operand(int(state.range(0)), 1);
  for (auto _ : state) {
    NUVO_UINTEGER c(a);
    benchmark::DoNotOptimize(c);
  }
}

void BM_AssignEqualWidth(benchmark::State& state) {
  const NUVO_UINTEGER a = Operand(int(state.range(0)), 1);
  // The target already has the source's width, so only the assignment itself is timed.
  NUVO_UINTEGER c(0, int(state.range(0)));
  for (auto _ : state) {
    c = a;
    benchmark::DoNotOptimize(c);
  }
}

template <typename Op>
void Binary(benchmark::State& state, Op op) {
  // Both operands are built before the loop from different seeds, so only op is timed.
  const NUVO_UINTEGER a = Operand(int(state.range(0)), 1);
  const NUVO_UINTEGER b = Operand(int(state.range(0)), 2);
  for (auto _ : state) {
    auto r = op(a, b);
    benchmark::DoNotOptimize(r);
  }
}

void BM_Add(benchmark::State& state) {
  Binary(state, [](const auto& a, const auto& b) { return a + b; });
}
void BM_And(benchmark::State& state) {
  Binary(state, [](const auto& a, const auto& b) { return a & b; });
}
void BM_Equal(benchmark::State& state) {
  Binary(state, [](const auto& a, const auto& b) { return a == b; });
}
void BM_ShiftLeft(benchmark::State& state) {
  // The second operand is unused; the shift amount is always 3.
  Binary(state, [](const auto& a, const auto&) { return a << 3; });
}

// The signed adder's last step: a signed sum plus a one-bit unsigned carry-in.
void BM_SignedCarryIn(benchmark::State& state) {
  const NUVO_SINTEGER a(-12345, int(state.range(0)));
  const NUVO_UINTEGER cin(1, 1);
  for (auto _ : state) {
    // Mixes a signed operand with a 1-bit unsigned one.
    NUVO_SINTEGER r = a + cin;
    benchmark::DoNotOptimize(r);
  }
}

} // namespace

// 32 is the widest case that fits in one word; 40 and 128 need more than one word.
BENCHMARK(BM_Copy)->Arg(8)->Arg(32)->Arg(40)->Arg(128);
BENCHMARK(BM_AssignEqualWidth)->Arg(8)->Arg(32)->Arg(40)->Arg(128);
BENCHMARK(BM_Add)->Arg(8)->Arg(32)->Arg(40)->Arg(128);
BENCHMARK(BM_And)->Arg(8)->Arg(32)->Arg(40)->Arg(128);
BENCHMARK(BM_Equal)->Arg(8)->Arg(32)->Arg(40)->Arg(128);
BENCHMARK(BM_ShiftLeft)->Arg(8)->Arg(32)->Arg(40)->Arg(128);
BENCHMARK(BM_SignedCarryIn)->Arg(8)->Arg(31)->Arg(40);
