#pragma once

#include <cstdint>
#include <random>

// The shared random generator, which draws the file routines' pauses between tries. Seeded once at
// start-up; tests seed it to repeat a run. A caller whose draws a test must be able to fix (the
// grids of a game) keeps a generator of its own, seeded with ClockSeed or the test's seed.
void SeedRandom(std::uint64_t seed);
void SeedRandomFromClock();

// A seed that differs from run to run.
std::uint64_t ClockSeed();

// A uniform whole number in [0, bound), from the shared generator or the one given; a bound of 1
// or less gives 0.
int RandomBelow(int bound);
int RandomBelow(std::mt19937_64& generator, int bound);
