#pragma once

#include <QString>

// The play state is a short Russian word; the play cycle compares it as an exact string.
using GameState = QString;

namespace game_state {

inline const GameState kWelcome = QStringLiteral("0");
inline const GameState kCounting = QStringLiteral("игра");
inline const GameState kAnswering = QStringLiteral("ответ");
inline const GameState kDeciding = QStringLiteral("решение");
inline const GameState kWon = QStringLiteral("победа");
inline const GameState kLost = QStringLiteral("поражение");

}  // namespace game_state
