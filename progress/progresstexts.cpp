#include "progress/progresstexts.h"

#include <QStringList>
#include <cmath>

#include "progress/settingsadvice.h"
#include "settings/settingtable.h"

namespace {

// After "из": "из 1 игры", "из 2 игр".
QString OutOfGames(int number) {
    return CountedWord(number, u"игры", u"игр", u"игр");
}

QString Wins(int number) {
    return CountedWord(number, u"победа", u"победы", u"побед");
}

QString Cubes(int number) {
    return CountedWord(number, u"кубик", u"кубика", u"кубиков");
}

int Percent(int part, int whole) {
    return whole == 0 ? 0 : static_cast<int>(std::lround(100.0 * part / whole));
}

QString RowFigures(const ProgressRow& row) {
    QString text = QStringLiteral("%1 из %2 (%3%)")
                       .arg(Wins(row.wins), OutOfGames(row.games))
                       .arg(Percent(row.wins, row.games));
    if (row.tooFew > 0) {
        text += QStringLiteral(", меньше: %1").arg(row.tooFew);
    }
    if (row.tooMany > 0) {
        text += QStringLiteral(", больше: %1").arg(row.tooMany);
    }
    return text;
}

QString AdviceText(const PlayerFigures& player, int games) {
    const std::optional<SettingsAdvice> advice = AdviseSettings(player);
    if (!advice) {
        return QStringLiteral("Совет появится после %1 игр, пока сыграно %2.")
            .arg(kGamesForAdvice)
            .arg(games);
    }
    // The dialog shows the difficulty as a slider, hardest at the left, with no number.
    const GameSettings& s = advice->settings;
    return QStringLiteral(
               "Совет для 3 побед из 4: поле %1 × %2, время показа %3 мс, уровень сложности: "
               "%4-е деление из %5 от «сложнее» (около %6 на поле).")
        .arg(s.dlinax)
        .arg(s.dlinay)
        .arg(s.tim)
        .arg(s.legko - kHardestLegko + 1)
        .arg(kEasiestLegko - kHardestLegko + 1)
        .arg(CountedWord(static_cast<int>(std::lround(advice->cubes)), u"кубика", u"кубиков",
                         u"кубиков"));
}

}  // namespace

QString RunLabel(const std::string& started) {
    if (started.empty()) {
        return QStringLiteral("без даты");
    }
    const QString stamp = QString::fromLatin1(started);
    return QStringLiteral("%1.%2.%3 %4")
        .arg(stamp.mid(8, 2), stamp.mid(5, 2), stamp.left(4), stamp.mid(11, 5));
}

QString CountedWord(int number, const char16_t* one, const char16_t* few, const char16_t* many) {
    const int lastTwo = std::abs(number) % 100;
    const int last = lastTwo % 10;
    const char16_t* word = many;
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1) {
            word = one;
        } else if (last >= 2 && last <= 4) {
            word = few;
        }
    }
    return QStringLiteral("%1 %2").arg(number).arg(QString::fromUtf16(word));
}

PlayerProgress ProgressOf(const HistoryFigures& figures, std::size_t player) {
    const PlayerFigures& shown = figures.players[player];
    PlayerProgress progress;
    int games = 0;
    int wins = 0;
    for (const auto& [cubes, count] : shown.byCount) {
        ProgressRow row{Cubes(cubes), count.games, count.wins, count.tooFew, count.tooMany, {}};
        row.figures = RowFigures(row);
        progress.counts.push_back(row);
        games += count.games;
        wins += count.wins;
    }
    for (const RunFigures& run : figures.runs) {
        if (run.player == player && run.games > 0) {
            ProgressRow row{RunLabel(run.started), run.games, run.wins, 0, 0, {}};
            row.figures = RowFigures(row);
            progress.runs.push_back(row);
        }
    }
    progress.heading = QStringLiteral("%1: %2 из %3")
                           .arg(QString::fromStdString(shown.name), Wins(wins), OutOfGames(games));
    progress.advice = AdviceText(shown, games);
    return progress;
}

QString ProgressText(const PlayerProgress& progress) {
    QStringList lines{progress.heading, QStringLiteral("По числу кубиков:")};
    for (const ProgressRow& row : progress.counts) {
        lines << row.label + QStringLiteral(": ") + row.figures;
    }
    lines << QStringLiteral("По запускам игры:");
    for (const ProgressRow& row : progress.runs) {
        lines << row.label + QStringLiteral(": ") + row.figures;
    }
    lines << progress.advice;
    return lines.join(u'\n');
}
