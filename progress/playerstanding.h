#pragma once

#include <optional>

#include "history/historyfigures.h"

// Where a player stands: up to how many cubes the player counts surely.

// A count is counted surely after at least this many games there, at least three in four won.
inline constexpr int kSureGames = 4;

// The largest count the player counts surely, below which no count with kSureGames games or more
// falls short of three wins in four; counts with fewer games tell nothing either way. Nothing
// when there is no such count of one cube or more.
std::optional<int> SureCountUpTo(const PlayerFigures& player);

// Whether any count of one cube or more has kSureGames games or more: one that tells either way.
bool HasTellingCount(const PlayerFigures& player);
