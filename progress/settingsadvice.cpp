#include "progress/settingsadvice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "settings/settingtable.h"

namespace {

constexpr double kAimedShare = 0.75;
// Shares nearer each other than this are as good as equal: the figures are not that exact.
constexpr double kShareTolerance = 0.03;
constexpr int kTimeStep = 1000;

// Counts beyond those played are taken to win this factor less (more cubes) or of the losses
// fewer (fewer cubes) for each cube of distance.
constexpr double kUnplayedCubeFactor = 0.9;

// The player's share of wins at each count from 0 to maxCubes, each from the games at that count
// and its two neighbours, so that a count played once does not swing the advice.
std::vector<double> SharesByCount(const CountsByCubes& byCount, int maxCubes) {
    const int fewest = byCount.begin()->first;
    const int most = byCount.rbegin()->first;
    std::vector<double> shares(static_cast<std::size_t>(maxCubes) + 1, 0.0);
    double last = 0;
    for (int cubes = std::max(fewest, 0); cubes <= std::min(most, maxCubes); ++cubes) {
        int games = 0;
        int wins = 0;
        for (int near = std::max(cubes - 1, fewest); near <= std::min(cubes + 1, most); ++near) {
            const auto found = byCount.find(near);
            if (found != byCount.end()) {
                games += found->second.games;
                wins += found->second.wins;
            }
        }
        if (games > 0) {
            last = static_cast<double>(wins) / games;
        }
        shares[static_cast<std::size_t>(cubes)] = last;
    }
    const double atFewest = shares[static_cast<std::size_t>(std::clamp(fewest, 0, maxCubes))];
    const double atMost = shares[static_cast<std::size_t>(std::clamp(most, 0, maxCubes))];
    for (int cubes = 0; cubes <= maxCubes; ++cubes) {
        if (cubes < fewest) {
            shares[static_cast<std::size_t>(cubes)] =
                1 - (1 - atFewest) * std::pow(kUnplayedCubeFactor, fewest - cubes);
        } else if (cubes > most) {
            shares[static_cast<std::size_t>(cubes)] =
                atMost * std::pow(kUnplayedCubeFactor, cubes - most);
        }
    }
    return shares;
}

// The expected share of wins when each of cells cells holds a cube with probability 1/legko.
double ExpectedShare(const std::vector<double>& shares, int cells, int legko) {
    const double p = 1.0 / legko;
    double expected = 0;
    double chance = std::pow(1 - p, cells);  // of no cube at all
    for (int cubes = 0; cubes <= cells; ++cubes) {
        expected += chance * shares[static_cast<std::size_t>(cubes)];
        chance *= (cells - cubes) * p / ((cubes + 1) * (1 - p));
    }
    return expected;
}

int Changes(const GameSettings& a, const GameSettings& b) {
    return (a.dlinax != b.dlinax) + (a.dlinay != b.dlinay) + (a.legko != b.legko) +
           (a.tim != b.tim);
}

int Distance(const GameSettings& a, const GameSettings& b) {
    return std::abs(a.dlinax - b.dlinax) + std::abs(a.dlinay - b.dlinay) +
           std::abs(a.legko - b.legko);
}

// The games at one display time, by count.
CountsByCubes AtTime(const PlayerFigures& player, std::int32_t time) {
    CountsByCubes byCount;
    for (const auto& [key, count] : player.byTime) {
        if (key.tim == time) {
            byCount[key.cubes] = count;
        }
    }
    return byCount;
}

bool NearAim(const SettingsAdvice& advice) {
    return std::abs(advice.winShare - kAimedShare) <= kShareTolerance;
}

// The advice that the figures give with the cubes shown for lastTime, or a second more or less
// where no field gives three wins in four there.
SettingsAdvice AdviceFrom(const CountsByCubes& byCount, const GameSettings& last, int lastTime) {
    const std::vector<double> shares = SharesByCount(byCount, kMaxCells * kMaxCells);

    std::vector<SettingsAdvice> candidates;
    for (int x = kMinCells; x <= kMaxCells; ++x) {
        for (int y = kMinCells; y <= kMaxCells; ++y) {
            for (int legko = kHardestLegko; legko <= kEasiestLegko; ++legko) {
                candidates.push_back({{x, y, lastTime, legko},
                                      static_cast<double>(x * y) / legko,
                                      ExpectedShare(shares, x * y, legko)});
            }
        }
    }
    // Where no field gives three wins in four, the time the cubes stay in view is what is left to
    // change.
    const auto [easiest, hardest] = std::minmax_element(
        candidates.begin(), candidates.end(),
        [](const SettingsAdvice& a, const SettingsAdvice& b) { return a.winShare > b.winShare; });
    int time = lastTime;
    if (easiest->winShare < kAimedShare - kShareTolerance) {
        time = std::min(lastTime + kTimeStep, kMaxDisplayTime);
    } else if (hardest->winShare > kAimedShare + kShareTolerance) {
        time = std::max(lastTime - kTimeStep, kMinDisplayTime);
    }
    for (SettingsAdvice& candidate : candidates) {
        candidate.settings.tim = time;
    }

    const auto offAim = [](const SettingsAdvice& a) { return std::abs(a.winShare - kAimedShare); };
    const double nearest = offAim(
        *std::min_element(candidates.begin(), candidates.end(),
                          [&](const auto& a, const auto& b) { return offAim(a) < offAim(b); }));
    // Near the aim, small differences are noise; far from it, the nearest is the one to take.
    const double band = nearest <= kShareTolerance ? kShareTolerance : 0;
    SettingsAdvice best{};
    std::tuple<int, int, double> bestRank{1 << 30, 0, 0.0};
    for (const SettingsAdvice& candidate : candidates) {
        if (offAim(candidate) > nearest + band) {
            continue;
        }
        const std::tuple<int, int, double> rank{Changes(candidate.settings, last),
                                                Distance(candidate.settings, last),
                                                offAim(candidate)};
        if (rank < bestRank) {
            bestRank = rank;
            best = candidate;
        }
    }
    best.timeChange = time - lastTime;
    return best;
}

}  // namespace

std::optional<SettingsAdvice> AdviseSettings(const PlayerFigures& player) {
    if (Total(player.byCount).games < kGamesForAdvice) {
        return std::nullopt;
    }
    const GameSettings& last = player.settings;
    const int lastTime = std::clamp(last.tim, kMinDisplayTime, kMaxDisplayTime);
    DisplayTime lastKnown;
    if (player.settingsKnown) {
        lastKnown = last.tim;
    }
    // A win shown for 10 s and a loss shown for 2 s tell different things: where the last game's
    // time is known and was played often enough, its games alone judge.
    const CountsByCubes atLastTime = lastKnown ? AtTime(player, *lastKnown) : CountsByCubes{};
    const bool byLastTime = Total(atLastTime).games >= kGamesForAdvice;
    SettingsAdvice advice = AdviceFrom(byLastTime ? atLastTime : player.byCount, last, lastTime);
    advice.timeKnown = lastKnown.has_value();
    if (NearAim(advice)) {
        return advice;
    }
    // Another time the player has played at often enough, where a field promises the aim: the
    // nearest to the last one, or where that is unknown, the one played most.
    std::optional<SettingsAdvice> atOtherTime;
    int rankOfOther = 0;
    DisplayTime tried;
    for (const auto& [key, count] : player.byTime) {
        if (!key.tim || key.tim == tried || key.tim == lastKnown || *key.tim < kMinDisplayTime ||
            *key.tim > kMaxDisplayTime) {
            continue;
        }
        tried = key.tim;
        const CountsByCubes there = AtTime(player, *key.tim);
        const int games = Total(there).games;
        if (games < kGamesForAdvice) {
            continue;
        }
        const SettingsAdvice candidate = AdviceFrom(there, last, *key.tim);
        const int rank = player.settingsKnown ? -std::abs(*key.tim - last.tim) : games;
        if (candidate.timeChange == 0 && NearAim(candidate) &&
            (!atOtherTime || rank > rankOfOther)) {
            atOtherTime = candidate;
            rankOfOther = rank;
        }
    }
    return atOtherTime.value_or(advice);
}
