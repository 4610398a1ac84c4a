#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "settings/gamesettings.h"

// Every shape of line the history holds, each made and read here side by side: the log writes
// what these functions make and the reader counts what they read, so a change to a shape reaches
// both. Lines are the history's Windows-1251 bytes, without their line break.

// A run begins with the player's name, " :> " and the moment it was recorded, "dd.mm.yyyy
// hh:nn:ss". The name may hold anything, " :> " too.
std::string MakeNameLine(std::string_view name, std::string_view stamp);
// Any line that holds " :> ": the name before the last one, and the moment after it as
// "yyyy-mm-dd hh:mm:ss", left empty where it is no real moment (a hand edit's «31.02.2026» or
// «24:00:00»), so that the run is still that player's and never the one's above it.
bool ReadNameLine(std::string_view line, std::string_view& name, std::string& started);

// The settings applied, each row of the setting table as its label and value, in the table's
// order.
std::string MakeSettingsLine(const GameSettings& settings);
bool ReadSettingsLine(std::string_view line, GameSettings& settings);

// A judged game. Every kind of verdict writes its game in one of these shapes, which the verdict
// table names; the reader knows them all.
struct VerdictShape {
    const char* text;  // UTF-8; {count} stands for the cubes shown, {answer} for the answer read
    bool won;          // whether the reader counts the game as won
};
inline constexpr VerdictShape kWinLine{"   Победа! Всего \"{count}\"", true};
inline constexpr VerdictShape kLossLine{"   Поражение! Правильно {count}, а не {answer}!", false};
inline constexpr std::array<const VerdictShape*, 2> kVerdictShapes = {&kWinLine, &kLossLine};

std::string MakeVerdictLine(const VerdictShape& shape, int cubeCount, int playerAnswer);

struct ReadVerdict {
    const VerdictShape* shape;
    int cubeCount;
    int playerAnswer;  // a shape without the answer has the count for it
};
std::optional<ReadVerdict> ReadVerdictLine(std::string_view line);
