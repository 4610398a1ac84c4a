#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "progress/playerstanding.h"
#include "progress/progressreport.h"
#include "progress/progresstexts.h"
#include "tests/support/figuresof.h"
#include "tests/support/filebytes.h"
#include "tests/support/fixedmoment.h"

Q_DECLARE_METATYPE(std::vector<std::string>)

// The report for parents as a reader of PDF files sees it (poppler's pdfinfo, pdffonts,
// pdftotext): one A4 page per player, every font embedded, the texts whole and inside the page,
// long histories summarised without losing a game.
class TestProgressReport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saysItAllOnOnePage();
    void standing_data();
    void standing();
    void fitsOnePage_data();
    void fitsOnePage();
    void onePagePerPlayer();
    void joinsHistoriesAndSpellings();
    void nothingToReport();
    void replacesWholeOrNotAtAll();
};

namespace {

#ifdef Q_OS_WIN
constexpr bool kPoppler = false;
#else
constexpr bool kPoppler = true;
#endif

#define SKIP_WITHOUT_POPPLER()                                  \
    do {                                                        \
        if (!kPoppler) {                                        \
            QSKIP("the PDF is read back by poppler, on Linux"); \
        }                                                       \
    } while (false)

// What a poppler tool prints about the file; a tool that fails gives a text no check expects.
QString Poppler(const QString& tool, QStringList arguments) {
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QStringLiteral("<%1 failed: %2>").arg(tool, process.readAllStandardError());
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Info(const QString& path) {
    return Poppler(QStringLiteral("pdfinfo"), {path});
}

int Pages(const QString& path) {
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(Info(path));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text, line by line as the page shows it, each run of spaces and line breaks as one space.
QString Words(const QString& path, int page = 0) {
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0) {
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    }
    return Poppler(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"))
        .simplified();
}

// The page laid out as text, a line per line of the page.
QStringList Lines(const QString& path) {
    return Poppler(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), path, QStringLiteral("-")})
        .split(u'\n');
}

// Whether every font is embedded; the list of fonts when one is not.
QString UnembeddedFonts(const QString& path) {
    const QStringList lines = Poppler(QStringLiteral("pdffonts"), {path}).split(u'\n');
    if (lines.size() < 3 || !lines[0].contains(QStringLiteral("emb"))) {
        return lines.join(u'\n');
    }
    // The columns after the type and the encoding: emb sub uni object ID.
    const QRegularExpression embedded(
        QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"));
    for (const QString& line : lines.mid(2)) {
        if (line.isEmpty()) {
            continue;
        }
        const QRegularExpressionMatch match = embedded.match(line);
        if (!match.hasMatch() || match.captured(1) != QStringLiteral("yes")) {
            return lines.join(u'\n');
        }
    }
    return {};
}

// The words outside the page's printable area (15 mm all round, less half a point).
QStringList WordsOutside(const QString& path) {
    const QString boxes =
        Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)<"));
    const QRegularExpressionMatch size = page.match(boxes);
    if (!size.hasMatch()) {
        return {boxes};
    }
    const double margin = 15 / 25.4 * 72 - 0.5;
    const double right = size.captured(1).toDouble() - margin;
    const double bottom = size.captured(2).toDouble() - margin;
    QStringList outside;
    for (const QRegularExpressionMatch& found : word.globalMatch(boxes)) {
        if (found.captured(1).toDouble() < margin || found.captured(2).toDouble() < margin ||
            found.captured(3).toDouble() > right || found.captured(4).toDouble() > bottom) {
            outside << found.captured(0);
        }
    }
    return outside;
}

// The games and the wins of a table's rows, from the line after its heading to the next heading.
std::pair<int, int> TableSums(const QStringList& lines, const QString& heading,
                              const QString& next) {
    const QRegularExpression row(QStringLiteral("\\s(\\d+)\\s+(\\d+)(\\s+\\d+){0,2}\\s+\\d+%$"));
    int games = 0;
    int wins = 0;
    bool in = false;
    for (const QString& line : lines) {
        if (line.trimmed() == heading) {
            in = true;
        } else if (line.trimmed() == next) {
            in = false;
        } else if (in) {
            const QRegularExpressionMatch match = row.match(line);
            if (match.hasMatch()) {
                games += match.captured(1).toInt();
                wins += match.captured(2).toInt();
            }
        }
    }
    return {games, wins};
}

std::string Verdict(int cubes, int answer) {
    return cubes == answer ? "   Победа! Всего \"" + std::to_string(cubes) + "\""
                           : "   Поражение! Правильно " + std::to_string(cubes) + ", а не " +
                                 std::to_string(answer) + "!";
}

HistoryFigures FiguresOfLines(const std::vector<std::string>& lines) {
    HistoryReader reader;
    for (const std::string& line : lines) {
        std::string bytes;
        Utf8ToCp1251(line, bytes);
        reader.Take(bytes);
    }
    return std::move(reader).Finish();
}

// "dd.mm.yyyy hh:mm:ss" of a day after 01.01.2000, at 18:00.
std::string StampOfDay(int day) {
    const QDate date = QDate(2000, 1, 1).addDays(day);
    return date.toString(QStringLiteral("dd.MM.yyyy")).toStdString() + " 18:00:00";
}

const HistoryFigures kMasha = FiguresOf({
    "Маша :> 01.03.2026 18:00:00",
    "   Победа! Всего \"3\"",
    "   Победа! Всего \"3\"",
    "   Победа! Всего \"3\"",
    "   Поражение! Правильно 3, а не 2!",
    "Маша :> 02.03.2026 18:00:00",
    "   Победа! Всего \"5\"",
    "   Победа! Всего \"5\"",
    "   Поражение! Правильно 5, а не 7!",
    "   Победа! Всего \"5\"",
    "Маша :> 03.03.2026 18:00:00",
    "   Победа! Всего \"8\"",
    "   Поражение! Правильно 8, а не 6!",
    "   Поражение! Правильно 8, а не 6!",
    "   Поражение! Правильно 8, а не 9!",
});

}  // namespace

void TestProgressReport::init() {
    SetNowSource([] { return StartMoment(); });
}

void TestProgressReport::cleanup() {
    SetNowSource({});
}

void TestProgressReport::saysItAllOnOnePage() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Маша.pdf"));
    QVERIFY(SaveReport(kMasha, {0}, path));
    QVERIFY(ReadBytes(path).startsWith("%PDF-"));
    SKIP_WITHOUT_POPPLER();

    QCOMPARE(Pages(path), 1);
    QVERIFY2(Info(path).contains(QStringLiteral("(A4)")), qPrintable(Info(path)));
    QVERIFY2(Info(path).contains(QStringLiteral("Title:           Успехи: Маша")),
             qPrintable(Info(path)));
    const QString fonts = Poppler(QStringLiteral("pdffonts"), {path});
    QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
    QCOMPARE(UnembeddedFonts(path), QString());
    QCOMPARE(WordsOutside(path), QStringList());

    const QString words = Words(path);
    const QString advice = ProgressOf(kMasha, 0).advice;
    QVERIFY(advice.startsWith(QStringLiteral("Совет для 3 побед из 4")));
    for (const QString& text : {
             QStringLiteral("«Сочтилка»: успехи в счёте Маша "),
             QStringLiteral(" Игры с 01.03.2026 по 03.03.2026, 3 запуска игры. "),
             QStringLiteral(" Всего 12 игр, из них 7 побед (58%). "),
             QStringLiteral(" Маша уверенно считает до 5 кубиков. "),
             QStringLiteral(" «Уверенно» значит: с этим числом кубиков сыграно не меньше 4 игр и "
                            "выиграно не меньше 3 из 4, а с меньшими числами не хуже. "),
             QStringLiteral(" По числу кубиков Кубиков Игр Побед Ответ меньше Ответ больше Доля "
                            "побед 3 4 3 1 0 75% 5 4 3 0 1 75% 8 4 1 2 1 25% "),
             QStringLiteral(" По запускам игры Когда Игр Побед Доля побед 01.03.2026 18:00 4 3 75% "
                            "02.03.2026 18:00 4 3 75% 03.03.2026 18:00 4 1 25% "),
             QStringLiteral(" Совет ") + advice.simplified() + u' ',
             QStringLiteral(" Отчёт составлен 05.03.2024 программой «Сочтилка» по истории её игр."),
         }) {
        QVERIFY2(words.contains(text), qPrintable(text + QStringLiteral("\nnot in\n") + words));
    }
}

void TestProgressReport::standing_data() {
    QTest::addColumn<QString>("counts");  // "cubes:games/wins ..."
    QTest::addColumn<int>("sure");        // 0 for none

    QTest::newRow("nothing played") << QString() << 0;
    QTest::newRow("too few games") << "3:3/3" << 0;
    QTest::newRow("four games, three won") << "3:4/3" << 3;
    QTest::newRow("just short of three in four") << "3:4/2 5:8/5" << 0;
    QTest::newRow("the largest sure count") << "3:4/3 5:8/6 6:20/19" << 6;
    QTest::newRow("a failing count below stops it") << "3:4/1 7:10/10" << 0;
    QTest::newRow("a count with few games tells nothing") << "3:4/4 4:2/0 6:5/4" << 6;
    QTest::newRow("sure up to the first failure") << "3:4/4 5:4/1 8:4/4" << 3;
    QTest::newRow("no cubes are no count") << "0:10/10" << 0;
    QTest::newRow("no cubes, lost, count for nothing") << "0:4/0 2:4/4" << 2;
}

void TestProgressReport::standing() {
    QFETCH(QString, counts);
    QFETCH(int, sure);
    PlayerFigures player;
    for (const QString& count : counts.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = count.split(QRegularExpression(QStringLiteral("[:/]")));
        const int games = parts[1].toInt();
        const int wins = parts[2].toInt();
        player.byCount[parts[0].toInt()] = {games, wins, 0, games - wins};
    }
    QCOMPARE(SureCountUpTo(player).value_or(0), sure);
}

void TestProgressReport::fitsOnePage_data() {
    QTest::addColumn<std::vector<std::string>>("history");
    QTest::addColumn<QString>("name");

    std::vector<std::string> runs;
    for (int day = 0; day < 3000; ++day) {
        runs.push_back("Маша :> " + StampOfDay(day / 2));
        runs.push_back(Verdict(3 + day % 12, 3 + day % 12 + (day % 3 == 0 ? 1 : 0)));
    }
    QTest::newRow("3000 runs in four years") << runs << QStringLiteral("Маша");

    std::vector<std::string> years{"Петя :> " + StampOfDay(0)};
    for (int run = 0; run < 2000; ++run) {
        years.push_back("Петя :> " + StampOfDay(run * 9));
        years.push_back(Verdict(7, 7 - run % 2));
    }
    QTest::newRow("2000 runs in fifty years") << years << QStringLiteral("Петя");

    std::vector<std::string> counts{"Вася :> " + StampOfDay(1)};
    for (int cubes = 0; cubes <= 100; ++cubes) {
        counts.push_back(Verdict(cubes, cubes));
        counts.push_back(Verdict(cubes, cubes - 1));
    }
    QTest::newRow("every count from 0 to 100") << counts << QStringLiteral("Вася");

    const std::string longName(40000 / 2, 'x');
    QTest::newRow("a name longer than two lines")
        << std::vector<std::string>{longName + " :> " + StampOfDay(2), Verdict(5, 5)}
        << QString::fromStdString(longName.substr(0, 20));
    std::string words;
    for (int i = 0; i < 2000; ++i) {
        words += "Маша ";
    }
    QTest::newRow("a name of many words")
        << std::vector<std::string>{words + ":> " + StampOfDay(2), Verdict(5, 5)}
        << QStringLiteral("Маша Маша");
    QTest::newRow("every sign a name can hold")
        << std::vector<std::string>{"Маша №1 «ёлка» €‰†‡•™ :> " + StampOfDay(2), Verdict(5, 5)}
        << QStringLiteral("Маша №1 «ёлка» €‰†‡•™");
}

void TestProgressReport::fitsOnePage() {
    QFETCH(std::vector<std::string>, history);
    QFETCH(QString, name);
    const HistoryFigures figures = FiguresOfLines(history);
    QCOMPARE(figures.players.size(), std::size_t{1});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    QVERIFY(SaveReport(figures, {0}, path));
    SKIP_WITHOUT_POPPLER();

    QCOMPARE(Pages(path), 1);
    QCOMPARE(UnembeddedFonts(path), QString());
    QCOMPARE(WordsOutside(path), QStringList());
    const QString words = Words(path);
    QVERIFY2(words.contains(name), qPrintable(words));
    QVERIFY2(words.endsWith(QStringLiteral("по истории её игр.")), qPrintable(words));
    int games = 0;
    int wins = 0;
    for (const auto& [cubes, count] : figures.players[0].byCount) {
        games += count.games;
        wins += count.wins;
    }
    // Summarised or not, the tables hold every game.
    const QStringList lines = Lines(path);
    QCOMPARE(
        TableSums(lines, QStringLiteral("По числу кубиков"), QStringLiteral("По запускам игры")),
        std::pair(games, wins));
    QCOMPARE(TableSums(lines, QStringLiteral("По запускам игры"), QStringLiteral("Совет")),
             std::pair(games, wins));
}

void TestProgressReport::onePagePerPlayer() {
    const HistoryFigures figures = FiguresOf({
        "Вася :> 01.03.2026 18:00:00",
        "   Победа! Всего \"5\"",
        "Петя :> 02.03.2026 18:00:00",
        "Маша :> 03.03.2026 18:00:00",
        "   Поражение! Правильно 4, а не 5!",
    });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("all.pdf"));
    QVERIFY(SaveReport(figures, {0, 2}, path));
    SKIP_WITHOUT_POPPLER();
    QCOMPARE(Pages(path), 2);
    QVERIFY(Info(path).contains(QStringLiteral("Title:           Успехи игроков")));
    QVERIFY(Words(path, 1).contains(QStringLiteral("Вася Игры 01.03.2026, 1 запуск игры.")));
    QVERIFY(Words(path, 2).contains(QStringLiteral("Маша Игры 03.03.2026, 1 запуск игры.")));
    QVERIFY(Words(path, 2).contains(QStringLiteral(
        "Пока мало игр, чтобы сказать, до скольких кубиков Маша считает уверенно: нужно хотя бы "
        "4 игры с одним числом кубиков.")));

    // A player without a game gets a page that says so.
    QVERIFY(SaveReport(figures, {1}, path));
    QCOMPARE(Pages(path), 1);
    const QString words = Words(path);
    for (const QString& text :
         {QStringLiteral("Петя Игр пока нет."),
          QStringLiteral("По числу кубиков Кубиков Игр Побед Ответ меньше "
                         "Ответ больше Доля побед Пока нет ни одной игры.")}) {
        QVERIFY2(words.contains(text), qPrintable(words));
    }
}

void TestProgressReport::joinsHistoriesAndSpellings() {
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("первый")));
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("второй")));
    const QString first = folder.filePath(QStringLiteral("первый/История.txt"));
    const QString second = folder.filePath(QStringLiteral("второй/История.txt"));
    // The history read first is the later one.
    WriteBytes(first,
               "\xcc\xe0\xf8\xe0 :> 05.02.2026 10:00:00\r\n"
               "   \xcf\xee\xe1\xe5\xe4\xe0! \xc2\xf1\xe5\xe3\xee \"4\"\r\n");
    WriteBytes(second,
               "\xcc\xc0\xd8\xc0 :> 01.02.2026 11:00:00\r\n"
               "   \xcf\xee\xf0\xe0\xe6\xe5\xed\xe8\xe5! \xcf\xf0\xe0\xe2\xe8\xeb"
               "\xfc\xed\xee 6, \xe0 \xed\xe5 5!\r\n");
    const HistoryFigures figures = ReadHistories({ReaderPath(first), ReaderPath(second)});
    QCOMPARE(figures.players.size(), std::size_t{1});
    const QString path = folder.filePath(QStringLiteral("Маша.pdf"));
    QVERIFY(SaveReport(figures, {0}, path));
    SKIP_WITHOUT_POPPLER();
    QCOMPARE(Pages(path), 1);
    const QString words = Words(path);
    for (const QString& text : {
             QStringLiteral("Маша Другие написания: «МАША». Игры из историй: первый/История.txt (1 "
                            "игра), второй/История.txt (1 игра). Игры с 01.02.2026 по 05.02.2026, "
                            "2 запуска игры."),
             QStringLiteral("01.02.2026 11:00 1 0 0% 05.02.2026 10:00 1 1 100%"),
         }) {
        QVERIFY2(words.contains(text), qPrintable(words));
    }
}

void TestProgressReport::nothingToReport() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("none.pdf"));
    QVERIFY(SaveReport(HistoryFigures{}, {}, path));
    SKIP_WITHOUT_POPPLER();
    QCOMPARE(Pages(path), 1);
    QCOMPARE(Words(path), QStringLiteral("В истории пока нет ни одной игры."));
}

void TestProgressReport::replacesWholeOrNotAtAll() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("отчёт.pdf"));
    WriteBytes(path, "an older report");
    QVERIFY(SaveReport(kMasha, {0}, path));
    QVERIFY(ReadBytes(path).startsWith("%PDF-"));
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("отчёт.pdf")});

    QVERIFY(!SaveReport(kMasha, {0}, folder.filePath(QStringLiteral("нет такой папки/отчёт.pdf"))));
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("отчёт.pdf")});
}

QTEST_MAIN(TestProgressReport)
#include "tst_progressreport.moc"
