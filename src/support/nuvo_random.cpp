#include "support/nuvo_random.h"

namespace {

// splitmix64: tiny, fast, and every seed (0 included) gives a full-period stream.
uint64_t g_state = 0x9E3779B97F4A7C15ull;

} // namespace

uint32_t nuvo_random() {
  g_state += 0x9E3779B97F4A7C15ull;
  uint64_t z = g_state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

void nuvo_random_seed(uint64_t seed) { g_state = seed; }
