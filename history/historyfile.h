#pragma once

// The name of the file the game keeps its history in, in UTF-8. The game finds it in any letter
// case, and so does everything that looks for histories.
inline constexpr char kHistoryFileName[] = "История.txt";
