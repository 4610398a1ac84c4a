#include "game/game.h"

Game::Game(const GameFiles& files, std::uint64_t seed)
    : settingsFile_(files.settings),
      history_(files.history),
      settings_(settingsFile_.LoadAndNormalise()),
      cycle_(settings_, history_, seed) {
    history_.Ensure();
}

void Game::ApplySettings(const GameSettings& settings) {
    settings_ = settings;
    settingsFile_.Store(settings_);
    history_.RecordSettings(settings_);
}
