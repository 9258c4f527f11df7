// A count bumped whenever a node's read plan changes (a truth-table gate or a
// gathering adapter's word plan). A copy of such plans, such as the
// scheduler's fused gate steps, compares it with the count it was made at and
// is remade when they differ, so it never evaluates a plan that no longer holds.
#pragma once

#include <atomic>
#include <cstdint>

namespace Sim {

class PlanGeneration {
public:
  static uint64_t Now() { return count_.load(std::memory_order_relaxed); }
  static void Bump() { count_.fetch_add(1, std::memory_order_relaxed); }

private:
  static inline std::atomic<uint64_t> count_{0};
};

} // namespace Sim
