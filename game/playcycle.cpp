#include "game/playcycle.h"

#include "game/countdown.h"
#include "game/gamelayout.h"
#include "textfiles/strtointloose.h"
#include "windows/cp1251text.h"

namespace {

constexpr double kVerdictPauseMs = 3000;

const QString kLineBreak = QStringLiteral("\r");

}  // namespace

PlayCycle::PlayCycle(const GameSettings& settings, HistoryLog& history, PlayView& view)
    : settings_(settings), history_(history), view_(view) {}

// One pass, so a "%1" in the player's name stays as it is.
QString PlayCycle::Status(const QString& format) const {
    return format.arg(playerName_, kLineBreak);
}

void PlayCycle::Tick() {
    using namespace game_state;
    if (state_ == kWelcome) {
        TickWelcome();
    }
    if (state_ == kCounting) {
        TickCounting();
    }
    if (state_ == kDeciding) {
        TickDeciding();
    }
    if (state_ == kWon) {
        view_.DrawWin(playerName_, cubeCount_);
        view_.SetStatus(Status(QStringLiteral("%1!%2Сосчитали верно! УРА!")));
    }
    if (state_ == kLost) {
        view_.DrawLoss(playerName_, cubeCount_, playerAnswer_);
        view_.SetStatus(Status(QStringLiteral("%1!%2Вы проиграли!")));
    }
}

void PlayCycle::TickWelcome() {
    if (playerName_.isEmpty()) {
        playerName_ = view_.AskName();
        if (playerName_.isEmpty()) {
            playerName_ = QStringLiteral("Игрок");
        }
        history_.RecordName(playerName_);
    }
    view_.DrawWelcome();
    view_.SetStatus(Status(QStringLiteral("%1!%2Выберите действие!")));
    view_.SetHints(QStringLiteral("F2 - новая игра") + kLineBreak +
                   QStringLiteral("F5 - параметры игры"));
}

void PlayCycle::TickCounting() {
    const DateTime now = Now();
    if (now >= deadline_) {
        view_.ShowAnswerPanel();
        state_ = game_state::kAnswering;
        view_.RepaintGrid();
        view_.SetStatus(Status(QStringLiteral("%1!%2Напишите ответ!")));
        return;
    }
    for (int i = 0; i < field_.columns(); ++i) {
        for (int j = 0; j < field_.rows(); ++j) {
            if (field_.HasCube(i, j)) {
                view_.DrawCube(i, j, QString());
            }
        }
    }
    view_.SetStatus(QStringLiteral("%1!%2Сосчитайте кубики! %3 сек...")
                        .arg(playerName_, kLineBreak, CountdownSeconds(deadline_, now)));
}

void PlayCycle::TickDeciding() {
    if (Now() > deadline_) {
        if (cubeCount_ == playerAnswer_) {
            state_ = game_state::kWon;
            history_.RecordWin(cubeCount_);
        } else {
            state_ = game_state::kLost;
            history_.RecordLoss(cubeCount_, playerAnswer_);
        }
    }
    view_.SetStatus(Status(QStringLiteral("%1!%2Посмотрим правильный ответ...")));
}

void PlayCycle::NewGame() {
    state_ = game_state::kCounting;
    view_.RepaintGrid();
    const GridCells cells = PlayableGrid(settings_);
    field_ = CubeField::Random(cells.columns, cells.rows, settings_.legko);
    deadline_ = Now() + settings_.tim / kMillisecondsPerDay;
}

void PlayCycle::CheckAnswer() {
    if (state_ != game_state::kAnswering) {
        return;
    }
    cubeCount_ = 0;
    for (int i = 0; i < field_.columns(); ++i) {
        for (int j = 0; j < field_.rows(); ++j) {
            if (field_.HasCube(i, j)) {
                ++cubeCount_;
                view_.DrawCube(i, j, QString::number(cubeCount_));
            }
        }
    }
    playerAnswer_ = StrToInt32Loose(ToCp1251(view_.AnswerText()));
    view_.HideAnswerPanel();
    state_ = game_state::kDeciding;
    deadline_ = Now() + kVerdictPauseMs / kMillisecondsPerDay;
}

void PlayCycle::Abandon() {
    state_ = game_state::kWelcome;
}
