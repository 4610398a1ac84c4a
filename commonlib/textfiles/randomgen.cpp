#include "textfiles/randomgen.h"

#include <chrono>
#include <random>

namespace {

std::mt19937_64& Generator() {
    static std::mt19937_64 generator;
    return generator;
}

}  // namespace

void SeedRandom(std::uint64_t seed) {
    Generator().seed(seed);
}

void SeedRandomFromClock() {
    SeedRandom(ClockSeed());
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int RandomBelow(int bound) {
    return RandomBelow(Generator(), bound);
}

int RandomBelow(std::mt19937_64& generator, int bound) {
    if (bound <= 1) {
        return 0;
    }
    return std::uniform_int_distribution<int>(0, bound - 1)(generator);
}
