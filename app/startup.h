#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/helpwindow.h"
#include "app/splashwindow.h"
#include "game/game.h"
#include "game/gamewindow.h"
#include "settings/settingsdialog.h"

// The game and the four windows of a run; they live until the program ends and are never made
// again. The game outlives the windows that use it. The windows hold on to the program, so it
// stays where it was made.
class Program {
public:
    // Makes the splash and the game, which makes its files, and starts the splash's timer. Nothing
    // is shown yet. The windows that stay hidden while the splash is up come later: at the latest
    // when the splash hands over to the game window, sooner with MakeLaterWindows.
    Program(const std::string& folder, std::uint64_t seed);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The application icon, then the game window, the settings dialog and the help window, in
    // that order; once.
    void MakeLaterWindows();

    std::unique_ptr<Game> game;
    std::unique_ptr<TForm1> splash;
    std::unique_ptr<TForm2> gameWindow;
    std::unique_ptr<TForm3> settings;
    std::unique_ptr<TForm4> help;
};

// The application's look, title and font, and Qt's own texts in Russian, for every task that
// opens a window.
void DressApplication();

// The whole program: the common library, the title, the windows, the message loop.
int RunProgram(int argc, char** argv);
