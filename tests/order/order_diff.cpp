// order_diff: differential runs of the evaluation order on random designs.
//
//   order_diff [FIRST-LAST] [CYCLES]   runs each seed's design in the present
//                                      order and in ranked order with adapters
//                                      folded, in this process, and ranked with
//                                      and without folding (evaluations too), and
//                                      prints MATCH or the first difference
//   order_diff trace SEED [CYCLES]     prints one seed's trace, so that the
//                                      traces of two builds can be diffed
//
// Defaults: seeds 1-200, 40 cycles. Exits 1 on the first difference.
#include "order/order_trace.h"
#include "order/random_design.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string ScratchDirectory() {
  char pattern[] = "/tmp/order_diff_XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir != nullptr ? dir : "/tmp";
}

int Compare(uint64_t first, uint64_t last, int cycles, const std::string& dir) {
  for (uint64_t seed = first; seed <= last; ++seed) {
    std::string difference = OrderDiff::CompareOrders(seed, cycles, dir);
    const char* what = "orders";
    if (difference.empty()) {
      difference = OrderDiff::CompareFolding(seed, cycles, dir);
      what = "folding";
    }
    const OrderDiff::DesignShape shape = OrderDiff::ShapeForSeed(seed);
    if (!difference.empty()) {
      std::printf("seed %llu (%d cells%s): %s DIFFERENCE at %s", static_cast<unsigned long long>(seed), shape.cells,
                  shape.loops ? ", loops" : "", what, difference.c_str());
      return 1;
    }
  }
  std::printf("MATCH: seeds %llu-%llu, %d cycles each\n", static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(last), cycles);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  OrderDiff::UseInstallationRoot(TAMSIL_TEST_ROOT);
  const std::string dir = ScratchDirectory();
  int status = 0;
  if (argc >= 3 && std::string(argv[1]) == "trace") {
    const int cycles = argc >= 4 ? std::atoi(argv[3]) : 40;
    std::fputs(OrderDiff::Trace(std::strtoull(argv[2], nullptr, 10), cycles, dir).c_str(), stdout);
  } else {
    uint64_t first = 1, last = 200;
    if (argc >= 2) {
      const std::string range = argv[1];
      const size_t dash = range.find('-');
      first = std::strtoull(range.c_str(), nullptr, 10);
      last = dash == std::string::npos ? first : std::strtoull(range.c_str() + dash + 1, nullptr, 10);
    }
    status = Compare(first, last, argc >= 3 ? std::atoi(argv[2]) : 40, dir);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return status;
}
