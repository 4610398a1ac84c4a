#include "progress/progresstexts.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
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

QString TimeLabel(const DisplayTime& tim) {
    return tim ? QStringLiteral("%1 мс").arg(*tim) : QStringLiteral("не записано");
}

// The display time as the advice gives it: where the history does not tell the present one, the
// change to make to it.
QString AdvisedTime(const SettingsAdvice& advice) {
    if (advice.timeKnown) {
        return QStringLiteral("время показа %1 мс").arg(advice.settings.tim);
    }
    if (advice.timeChange > 0) {
        return QStringLiteral("время показа на %1 мс дольше прежнего").arg(advice.timeChange);
    }
    if (advice.timeChange < 0) {
        return QStringLiteral("время показа на %1 мс короче прежнего").arg(-advice.timeChange);
    }
    return QStringLiteral("время показа прежнее");
}

QString Quoted(const std::string& name) {
    return QStringLiteral("«%1»").arg(QString::fromStdString(name));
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
               "Совет для 3 побед из 4: поле %1 × %2, %3, уровень сложности: "
               "%4-е деление из %5 от «сложнее» (около %6 на поле).")
        .arg(s.dlinax)
        .arg(s.dlinay)
        .arg(AdvisedTime(*advice))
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

int Percent(int part, int whole) {
    return whole == 0 ? 0 : static_cast<int>(std::lround(100.0 * part / whole));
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

std::vector<QString> SourceLabels(const HistoryFigures& figures) {
    // Each path as its folders and its name; "\\" separates too, as in the program's own paths.
    const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    std::vector<QStringList> parts;
    for (const HistorySource& source : figures.sources) {
        parts.push_back(QString::fromStdString(source.path).split(separator, Qt::SkipEmptyParts));
    }
    // The folders that every counted history's path starts with; its file's name always stays.
    const QStringList* first = nullptr;
    qsizetype shared = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (figures.sources[i].outcome != HistorySource::Outcome::Counted) {
            continue;
        }
        if (first == nullptr) {
            first = &parts[i];
            shared = std::max<qsizetype>(first->size() - 1, 0);
        }
        qsizetype same = 0;
        while (same < shared && same < parts[i].size() - 1 && (*first)[same] == parts[i][same]) {
            ++same;
        }
        shared = same;
    }
    const QStringList prefix = first == nullptr ? QStringList() : first->mid(0, shared);
    // A path outside those folders, or every path where they share none, is given whole.
    std::vector<QString> labels;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QStringList& path = parts[i];
        const bool under = !prefix.isEmpty() && path.size() > prefix.size() &&
                           path.mid(0, prefix.size()) == prefix;
        labels.push_back(under ? path.mid(prefix.size()).join(u'/')
                               : QString::fromStdString(figures.sources[i].path));
    }
    return labels;
}

PlayerProgress ProgressOf(const HistoryFigures& figures, std::size_t player) {
    const PlayerFigures& shown = figures.players[player];
    const bool several = figures.CountedSources() > 1;
    const std::vector<QString> sources = several ? SourceLabels(figures) : std::vector<QString>{};
    PlayerProgress progress;
    for (const auto& [cubes, count] : shown.byCount) {
        ProgressRow row{Cubes(cubes), count.games, count.wins, count.tooFew, count.tooMany, {}};
        row.figures = RowFigures(row);
        progress.counts.push_back(row);
    }
    for (const auto& [key, count] : shown.byTime) {
        if (progress.times.empty() || progress.times.back().label != TimeLabel(key.tim)) {
            progress.times.push_back({TimeLabel(key.tim), 0, 0, 0, 0, {}});
        }
        ProgressRow& row = progress.times.back();
        row.games += count.games;
        row.wins += count.wins;
        row.tooFew += count.tooFew;
        row.tooMany += count.tooMany;
    }
    for (ProgressRow& row : progress.times) {
        row.figures = RowFigures(row);
    }
    for (const RunFigures& run : figures.runs) {
        if (run.player == player && run.games > 0) {
            QString label = RunLabel(run.started);
            if (several) {
                label = sources[run.source] + QStringLiteral(", ") + label;
            }
            ProgressRow row{label, run.games, run.wins, 0, 0, {}};
            row.figures = RowFigures(row);
            progress.runs.push_back(row);
        }
    }
    const CountFigures total = Total(shown.byCount);
    progress.heading =
        QStringLiteral("%1: %2 из %3")
            .arg(QString::fromStdString(shown.name), Wins(total.wins), OutOfGames(total.games));
    if (!shown.otherSpellings.empty()) {
        QStringList spellings;
        for (const std::string& spelling : shown.otherSpellings) {
            spellings << Quoted(spelling);
        }
        progress.notes << QStringLiteral("Другие написания: %1").arg(spellings.join(u", "));
    }
    if (several) {
        QStringList played;
        for (const SourceFigures& part : shown.bySource) {
            played << QStringLiteral("%1 (%2)").arg(
                sources[part.source],
                CountedWord(Total(part.byCount).games, u"игра", u"игры", u"игр"));
        }
        if (!played.isEmpty()) {
            progress.notes << QStringLiteral("Игры из историй: %1").arg(played.join(u", "));
        }
    }
    progress.advice = AdviceText(shown, total.games);
    return progress;
}

QString ProgressText(const PlayerProgress& progress) {
    QStringList lines{progress.heading};
    lines << progress.notes;
    const auto section = [&](const QString& heading, const std::vector<ProgressRow>& rows) {
        lines << heading;
        for (const ProgressRow& row : rows) {
            lines << row.label + QStringLiteral(": ") + row.figures;
        }
    };
    section(QStringLiteral("По числу кубиков:"), progress.counts);
    section(QStringLiteral("По времени показа:"), progress.times);
    section(QStringLiteral("По запускам игры:"), progress.runs);
    lines << progress.advice;
    return lines.join(u'\n');
}

QString SearchProblemText(SearchProblem::Kind kind) {
    switch (kind) {
        case SearchProblem::Kind::Missing:
            return QStringLiteral("нет такого файла или папки");
        case SearchProblem::Kind::NoHistory:
            return QStringLiteral("в папке нет историй");
        case SearchProblem::Kind::NotSearched:
            return QStringLiteral("папку не удалось просмотреть");
        case SearchProblem::Kind::NotAHistory:
            return QStringLiteral("это не файл истории");
    }
    return {};
}
