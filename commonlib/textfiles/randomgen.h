#pragma once

#include <cstdint>

// The program's one random generator. Seeded once at start-up; tests seed it to fix a grid.
void SeedRandom(std::uint64_t seed);
void SeedRandomFromClock();

// A uniform whole number in [0, bound); a bound of 1 or less gives 0.
int RandomBelow(int bound);
