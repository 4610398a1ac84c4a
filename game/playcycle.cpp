#include "game/playcycle.h"

#include "game/countdown.h"
#include "game/gamelayout.h"
#include "game/gametext.h"
#include "history/playername.h"
#include "textfiles/strtointloose.h"
#include "windows/cp1251text.h"

namespace {

constexpr double kVerdictPauseMs = 3000;

const QString kLineBreak = QStringLiteral("\r");

}  // namespace

PlayCycle::PlayCycle(const GameSettings& settings, HistoryLog& history, std::uint64_t seed)
    : settings_(settings), history_(history), random_(seed) {}

QString PlayCycle::stateWord() const {
    switch (state_) {
        case GameState::Welcome:
            return QStringLiteral("0");
        case GameState::Counting:
            return QStringLiteral("игра");
        case GameState::Answering:
            return QStringLiteral("ответ");
        case GameState::Deciding:
            return QStringLiteral("решение");
        case GameState::Judged:
            return QString::fromUtf16(verdict_->stateWord);
    }
    return QString();
}

QString PlayCycle::Status(QStringView text, const QString& seconds) const {
    return FillText(
        text,
        {{u"{name}", outcome_.playerName}, {u"{break}", kLineBreak}, {u"{seconds}", seconds}});
}

void PlayCycle::Tick(PlayView& view) {
    switch (state_) {
        case GameState::Welcome:
            TickWelcome(view);
            return;
        case GameState::Counting:
            TickCounting(view);
            return;
        case GameState::Answering:
            return;
        case GameState::Deciding:
            TickDeciding(view);
            // A verdict reached in this tick is shown in this tick.
            if (state_ != GameState::Judged) {
                return;
            }
            [[fallthrough]];
        case GameState::Judged:
            TickJudged(view);
            return;
    }
}

void PlayCycle::TickWelcome(PlayView& view) {
    if (outcome_.playerName.isEmpty()) {
        outcome_.playerName = view.AskName();
        if (outcome_.playerName.isEmpty()) {
            outcome_.playerName = QString::fromUtf8(kNamelessPlayer);
        }
        history_.RecordName(outcome_.playerName);
    }
    view.DrawWelcome();
    view.SetStatus(Status(u"{name}!{break}Выберите действие!"));
    view.SetHints(QStringLiteral("F2 - новая игра") + kLineBreak +
                  QStringLiteral("F5 - параметры игры"));
}

void PlayCycle::TickCounting(PlayView& view) {
    const DateTime now = Now();
    if (now >= deadline_) {
        view.ShowAnswerPanel();
        state_ = GameState::Answering;
        view.RepaintGrid();
        view.SetStatus(Status(u"{name}!{break}Напишите ответ!"));
        return;
    }
    for (int i = 0; i < field_.columns(); ++i) {
        for (int j = 0; j < field_.rows(); ++j) {
            if (field_.HasCube(i, j)) {
                view.DrawCube(i, j, QString());
            }
        }
    }
    view.SetCountdownStatus(Status(u"{name}!{break}Сосчитайте кубики! {seconds} сек...",
                                   CountdownSeconds(deadline_, now)));
}

void PlayCycle::TickDeciding(PlayView& view) {
    if (Now() > deadline_) {
        verdict_ = &VerdictOn(outcome_);
        state_ = GameState::Judged;
        history_.RecordVerdict(*verdict_->history, outcome_.cubeCount, outcome_.playerAnswer);
    }
    view.SetStatus(Status(u"{name}!{break}Посмотрим правильный ответ..."));
}

void PlayCycle::TickJudged(PlayView& view) {
    view.DrawVerdict(*verdict_, outcome_);
    view.SetStatus(FillVerdictText(verdict_->status, outcome_, kLineBreak));
}

void PlayCycle::NewGame(PlayView& view) {
    state_ = GameState::Counting;
    view.RepaintGrid();
    const GridCells cells = PlayableGrid(settings_);
    field_ = CubeField::Random(cells.columns, cells.rows, settings_.legko, random_);
    deadline_ = Now() + settings_.tim / kMillisecondsPerDay;
}

void PlayCycle::CheckAnswer(PlayView& view) {
    if (state_ != GameState::Answering) {
        return;
    }
    int cubeCount = 0;
    for (int i = 0; i < field_.columns(); ++i) {
        for (int j = 0; j < field_.rows(); ++j) {
            if (field_.HasCube(i, j)) {
                ++cubeCount;
                view.DrawCube(i, j, QString::number(cubeCount));
            }
        }
    }
    outcome_.cubeCount = cubeCount;
    outcome_.playerAnswer = StrToInt32Loose(ToCp1251(view.AnswerText()));
    view.HideAnswerPanel();
    state_ = GameState::Deciding;
    deadline_ = Now() + kVerdictPauseMs / kMillisecondsPerDay;
}

void PlayCycle::Abandon() {
    state_ = GameState::Welcome;
}
