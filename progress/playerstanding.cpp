#include "progress/playerstanding.h"

#include <algorithm>

namespace {

bool Tells(int cubes, const CountFigures& count) {
    return cubes >= 1 && count.games >= kSureGames;
}

}  // namespace

std::optional<int> SureCountUpTo(const PlayerFigures& player) {
    std::optional<int> sure;
    for (const auto& [cubes, count] : player.byCount) {
        if (!Tells(cubes, count)) {
            continue;
        }
        if (4 * count.wins < 3 * count.games) {
            break;
        }
        sure = cubes;
    }
    return sure;
}

bool HasTellingCount(const PlayerFigures& player) {
    return std::any_of(player.byCount.begin(), player.byCount.end(),
                       [](const auto& count) { return Tells(count.first, count.second); });
}
