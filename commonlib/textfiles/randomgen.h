#pragma once

#include <cstdint>
#include <random>

// The program's one random generator. Seeded once at start-up; tests seed it to fix a grid.
void SeedRandom(std::uint64_t seed);
void SeedRandomFromClock();

// A seed that differs from run to run.
std::uint64_t ClockSeed();

// A uniform whole number in [0, bound); a bound of 1 or less gives 0.
int RandomBelow(int bound);
int RandomBelow(std::mt19937_64& generator, int bound);
