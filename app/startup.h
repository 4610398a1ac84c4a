#pragma once

#include <memory>
#include <string>

#include "app/helpwindow.h"
#include "app/splashwindow.h"
#include "game/gamewindow.h"
#include "settings/settingsdialog.h"

// The four windows of a run; they live until the program ends and are never made again.
struct ProgramWindows {
    std::unique_ptr<TForm1> splash;
    std::unique_ptr<TForm2> game;
    std::unique_ptr<TForm3> settings;
    std::unique_ptr<TForm4> help;
};

// Makes the windows in their fixed order (splash, game window, settings dialog, help window), with
// the game's files in the given folder, and starts the splash's timer. Nothing is shown yet.
ProgramWindows CreateProgramWindows(const std::string& folder);

// The whole program: the common library, the title, the windows, the message loop.
int RunProgram(int argc, char** argv);
