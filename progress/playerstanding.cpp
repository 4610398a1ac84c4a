#include "progress/playerstanding.h"

std::optional<int> SureCountUpTo(const PlayerFigures& player) {
    std::optional<int> sure;
    for (const auto& [cubes, count] : player.byCount) {
        if (cubes < 1 || count.games < kSureGames) {
            continue;
        }
        if (4 * count.wins < 3 * count.games) {
            break;
        }
        sure = cubes;
    }
    return sure;
}
