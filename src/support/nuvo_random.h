// The process-wide source of 32-bit random numbers behind value randomisation.
// Seedable so that tests repeat; the same seed gives the same sequence.
#pragma once

#include <cstdint>

uint32_t nuvo_random();
void nuvo_random_seed(uint64_t seed);
