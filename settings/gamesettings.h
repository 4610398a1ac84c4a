#pragma once

#include <cstdint>

// The numbers a game is played with, one per row of the setting table (settings/settingtable.h);
// the run's Game owns them.
struct GameSettings {
    std::int32_t dlinax = 7;  // grid width in cells
    std::int32_t dlinay = 5;  // grid height in cells
    std::int32_t tim = 5000;  // how long the cubes stay in view, in milliseconds
    std::int32_t legko = 3;   // each cell holds a cube with probability 1/legko
};
