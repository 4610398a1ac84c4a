#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/helpwindow.h"
#include "app/splashwindow.h"
#include "game/game.h"
#include "game/gamewindow.h"
#include "settings/settingsdialog.h"

// Where the game keeps its settings and its history: in the given folder.
GameFiles GameFilesIn(const std::string& folder);

// The game and the four windows of a run; they live until the program ends and are never made
// again. The game outlives the windows that use it.
struct Program {
    std::unique_ptr<Game> game;
    std::unique_ptr<TForm1> splash;
    std::unique_ptr<TForm2> gameWindow;
    std::unique_ptr<TForm3> settings;
    std::unique_ptr<TForm4> help;
};

// Makes the game with its files in the given folder and the windows in their fixed order (splash,
// game window, settings dialog, help window), and starts the splash's timer. Nothing is shown yet.
Program CreateProgram(const std::string& folder, std::uint64_t seed);

// The first part of that: the game, which makes its files, the splash and the game window.
Program CreateStartWindows(const std::string& folder, std::uint64_t seed);
// The rest: the settings dialog and the help window, both hidden until asked for.
void CreateHiddenWindows(Program& program);

// The whole program: the common library, the title, the windows, the message loop.
int RunProgram(int argc, char** argv);
