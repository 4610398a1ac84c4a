#pragma once

// The name the game gives a player who types none, in UTF-8; the history's verdicts that come
// before any name line are that player's too.
inline constexpr char kNamelessPlayer[] = "Игрок";
