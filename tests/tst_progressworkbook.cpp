#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <string>

#include "progress/progressworkbook.h"
#include "tests/support/figuresof.h"
#include "tests/support/filebytes.h"
#include "tests/support/readworkbook.h"

using namespace std::string_view_literals;

// The workbook read back cell by cell, with each cell's type, by a spreadsheet library
// (openpyxl): names stay text whatever they look like, counts are numbers, starts are dates.
class TestProgressWorkbook : public QObject {
    Q_OBJECT

private slots:
    void holdsEveryTable();
    void namesTheHistoryWhereSeveral();
    void namesStayText_data();
    void namesStayText();
    void longNamesFitACell_data();
    void longNamesFitACell();
    void continuesOnAnotherSheet();
    void opensRightUnderACommaLocale();
    void replacesWholeOrNotAtAll();
    void writesIntoAnyFolder();
};

namespace {

QJsonObject Text(const QString& value) {
    return {{"type", "text"}, {"value", value}};
}

QJsonObject Number(int value) {
    return {{"type", "number"}, {"value", value}};
}

QJsonObject Date(const char* value) {
    return {{"type", "date"}, {"value", value}, {"format", "dd.mm.yyyy hh:mm:ss"}};
}

QJsonObject Blank() {
    return {{"type", "blank"}};
}

QJsonObject SheetNamed(const QJsonArray& sheets, const QString& name) {
    for (const QJsonValue& sheet : sheets) {
        if (sheet["name"].toString() == name) {
            return sheet.toObject();
        }
    }
    return {};
}

// Readable where a comparison fails.
QByteArray Json(const QJsonValue& value) {
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

const QString kCounts = QStringLiteral("По игрокам и кубикам");
const QString kRuns = QStringLiteral("По запускам");
const QString kTimes = QStringLiteral("По времени показа");

const QJsonArray kCountHeadings{Text("Игрок"), Text("Кубиков"),      Text("Игр"),
                                Text("Побед"), Text("Ответ меньше"), Text("Ответ больше")};
const QJsonArray kRunHeadings{Text("Игрок"), Text("Начало"), Text("Игр"), Text("Побед")};
const QJsonArray kTimeHeadings{
    Text("Игрок"), Text("Время показа, мс"), Text("Кубиков"),     Text("Игр"),
    Text("Побед"), Text("Ответ меньше"),     Text("Ответ больше")};

}  // namespace

#define SKIP_WITHOUT_READER()                                         \
    do {                                                              \
        if (QStringLiteral(SOCH_READ_WORKBOOK).isEmpty()) {           \
            QSKIP("the workbook is read back by openpyxl, on Linux"); \
        }                                                             \
    } while (false)

void TestProgressWorkbook::holdsEveryTable() {
    SKIP_WITHOUT_READER();
    const HistoryFigures figures = FiguresOf({
        "   Победа! Всего \"3\"",
        "Вася :> 15.12.2026 20:31:05",
        "   Победа! Всего \"5\"",
        "   Параметры: dlinax = 7; dlinay = 5; tim = 3000; legko = 3",
        "   Поражение! Правильно 7, а не 6!",
        "   Поражение! Правильно 7, а не 9!",
        "007 :> 16.12.2026 08:00:00",
        "   Поражение! Правильно 12, а не 11!",
        "Вася :> 17.12.2026 09:10:11",
        "   Победа! Всего \"5\"",
        "Петя :> 18.12.2026 10:00:00",
    });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("успехи.xlsx"));
    QVERIFY(SaveWorkbook(figures, path));

    const QJsonArray sheets = ReadWorkbookSheets(path);
    QCOMPARE(sheets.size(), 3);
    const QJsonObject counts = sheets[0].toObject();
    QCOMPARE(counts["name"].toString(), kCounts);
    const QJsonArray countRows{
        kCountHeadings,
        QJsonArray{Text("Игрок"), Number(3), Number(1), Number(1), Number(0), Number(0)},
        QJsonArray{Text("Вася"), Number(5), Number(2), Number(2), Number(0), Number(0)},
        QJsonArray{Text("Вася"), Number(7), Number(2), Number(0), Number(1), Number(1)},
        QJsonArray{Text("007"), Number(12), Number(1), Number(0), Number(1), Number(0)},
    };
    QCOMPARE(Json(counts["rows"]), Json(countRows));
    QCOMPARE(counts["frozen"].toString(), QStringLiteral("A2"));
    QCOMPARE(counts["filter"].toString(), QStringLiteral("A1:F5"));

    const QJsonObject runs = sheets[1].toObject();
    QCOMPARE(runs["name"].toString(), kRuns);
    const QJsonArray runRows{
        kRunHeadings,
        QJsonArray{Text("Игрок"), Blank(), Number(1), Number(1)},
        QJsonArray{Text("Вася"), Date("2026-12-15 20:31:05"), Number(3), Number(1)},
        QJsonArray{Text("007"), Date("2026-12-16 08:00:00"), Number(1), Number(0)},
        QJsonArray{Text("Вася"), Date("2026-12-17 09:10:11"), Number(1), Number(1)},
        QJsonArray{Text("Петя"), Date("2026-12-18 10:00:00"), Number(0), Number(0)},
    };
    QCOMPARE(Json(runs["rows"]), Json(runRows));
    QCOMPARE(runs["frozen"].toString(), QStringLiteral("A2"));
    QCOMPARE(runs["filter"].toString(), QStringLiteral("A1:D6"));

    const QJsonObject times = sheets[2].toObject();
    QCOMPARE(times["name"].toString(), kTimes);
    const QJsonArray timeRows{
        kTimeHeadings,
        QJsonArray{Text("Игрок"), Text("не записано"), Number(3), Number(1), Number(1), Number(0),
                   Number(0)},
        QJsonArray{Text("Вася"), Text("не записано"), Number(5), Number(1), Number(1), Number(0),
                   Number(0)},
        QJsonArray{Text("Вася"), Number(3000), Number(5), Number(1), Number(1), Number(0),
                   Number(0)},
        QJsonArray{Text("Вася"), Number(3000), Number(7), Number(2), Number(0), Number(1),
                   Number(1)},
        QJsonArray{Text("007"), Number(3000), Number(12), Number(1), Number(0), Number(1),
                   Number(0)},
    };
    QCOMPARE(Json(times["rows"]), Json(timeRows));
    QCOMPARE(times["filter"].toString(), QStringLiteral("A1:G6"));
}

void TestProgressWorkbook::namesTheHistoryWhereSeveral() {
    SKIP_WITHOUT_READER();
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("5А/первый")));
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("5А/второй")));
    const QString first = folder.filePath(QStringLiteral("5А/первый/История.txt"));
    const QString second = folder.filePath(QStringLiteral("5А/второй/История.txt"));
    // Маша on both computers, once with her name in capitals.
    WriteBytes(first,
               "\xcc\xe0\xf8\xe0 :> 01.02.2026 10:00:00\r\n"
               "   \xcf\xee\xe1\xe5\xe4\xe0! \xc2\xf1\xe5\xe3\xee \"4\"\r\n");
    WriteBytes(second,
               "\xcc\xc0\xd8\xc0 :> 02.02.2026 11:00:00\r\n"
               "   \xcf\xee\xe1\xe5\xe4\xe0! \xc2\xf1\xe5\xe3\xee \"4\"\r\n");
    const HistoryFigures figures = ReadHistories({ReaderPath(first), ReaderPath(second)});
    QCOMPARE(figures.CountedSources(), std::size_t{2});
    const QString path = folder.filePath(QStringLiteral("класс.xlsx"));
    QVERIFY(SaveWorkbook(figures, path));

    const QJsonArray sheets = ReadWorkbookSheets(path);
    const QJsonObject history = Text("История");
    QCOMPARE(Json(SheetNamed(sheets, kCounts)["rows"]),
             Json(QJsonArray{
                 QJsonArray(kCountHeadings) << history,
                 QJsonArray{Text("Маша"), Number(4), Number(1), Number(1), Number(0), Number(0),
                            Text("первый/История.txt")},
                 QJsonArray{Text("Маша"), Number(4), Number(1), Number(1), Number(0), Number(0),
                            Text("второй/История.txt")},
             }));
    QCOMPARE(Json(SheetNamed(sheets, kRuns)["rows"]),
             Json(QJsonArray{
                 QJsonArray(kRunHeadings) << history,
                 QJsonArray{Text("Маша"), Date("2026-02-01 10:00:00"), Number(1), Number(1),
                            Text("первый/История.txt")},
                 QJsonArray{Text("Маша"), Date("2026-02-02 11:00:00"), Number(1), Number(1),
                            Text("второй/История.txt")},
             }));
    const QJsonArray times = SheetNamed(sheets, kTimes)["rows"].toArray();
    QCOMPARE(Json(times[0]), Json(QJsonArray(kTimeHeadings) << history));
    QCOMPARE(times.size(), 3);
}

void TestProgressWorkbook::namesStayText_data() {
    QTest::addColumn<QString>("name");
    // Numbers, dates, formulas, a link, a spreadsheet's own escapes, what XML cannot hold.
    for (const std::string_view name :
         {"007"sv,      "12.03"sv,      "1e5"sv,          "-5"sv,
          "+7"sv,       "TRUE"sv,       "=1+1"sv,         "=hyperlink(\"a.ru\")"sv,
          "@SUM(A1)"sv, "'цитата"sv,    "_x0041_"sv,      "__x0041_x"sv,
          "a\x01z"sv,   "\x1f"sv,       "tab\tname"sv,    "nul\0byte"sv,
          " Маша "sv,   "Ив, \"Ан\""sv, "<b>&amp;</b>"sv, "\xc2\x98"sv}) {
        QTest::addRow("%s", QByteArray(name.data(), name.size()).toPercentEncoding().constData())
            << QString::fromUtf8(name.data(), name.size());
    }
}

void TestProgressWorkbook::namesStayText() {
    SKIP_WITHOUT_READER();
    QFETCH(QString, name);
    const std::string line = name.toStdString() + " :> 01.02.2026 10:00:00";
    const HistoryFigures figures = FiguresOf({line, "   Победа! Всего \"4\""});
    QCOMPARE(figures.players.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(figures.players[0].name), name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("names.xlsx"));
    QVERIFY(SaveWorkbook(figures, path));

    const QJsonArray sheets = ReadWorkbookSheets(path);
    QCOMPARE(Json(SheetNamed(sheets, kCounts)["rows"].toArray()[1]),
             Json(QJsonArray{Text(name), Number(4), Number(1), Number(1), Number(0), Number(0)}));
    QCOMPARE(Json(SheetNamed(sheets, kRuns)["rows"].toArray()[1]),
             Json(QJsonArray{Text(name), Date("2026-02-01 10:00:00"), Number(1), Number(1)}));
}

void TestProgressWorkbook::longNamesFitACell_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell");
    // A cell holds 32767 characters; a control character takes seven of them in the file.
    const QString letters(32767, QChar(u'я'));
    QTest::newRow("a cell full") << letters << letters;
    QTest::newRow("one more") << letters + u'я' << letters.left(32766) + u'…';
    const QString controls(32767 / 7, QChar(1));
    QTest::newRow("a cell full of escapes") << controls << controls;
    QTest::newRow("one escape more") << controls + QChar(1) << controls.left(32766 / 7) + u'…';
}

void TestProgressWorkbook::longNamesFitACell() {
    SKIP_WITHOUT_READER();
    QFETCH(QString, name);
    QFETCH(QString, cell);
    const std::string line = name.toStdString() + " :> 01.02.2026 10:00:00";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.xlsx"));
    QVERIFY(SaveWorkbook(FiguresOf({line, "   Победа! Всего \"4\""}), path));
    const QJsonArray sheets = ReadWorkbookSheets(path);
    const QJsonArray row = SheetNamed(sheets, kRuns)["rows"].toArray()[1].toArray();
    QCOMPARE(row[0]["value"].toString().size(), cell.size());
    QCOMPARE(row[0]["value"].toString(), cell);
}

void TestProgressWorkbook::continuesOnAnotherSheet() {
    SKIP_WITHOUT_READER();
    const HistoryFigures figures = FiguresOf({
        "А :> 01.02.2026 10:00:00",
        "Б :> 02.02.2026 10:00:00",
        "В :> 03.02.2026 10:00:00",
        "Г :> 04.02.2026 10:00:00",
        "Д :> 05.02.2026 10:00:00",
    });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("runs.xlsx"));
    QVERIFY(SaveWorkbook(figures, path, 2));

    const QJsonArray sheets = ReadWorkbookSheets(path);
    QStringList names;
    for (const QJsonValue& sheet : sheets) {
        names << sheet["name"].toString();
    }
    QCOMPARE(names, (QStringList{kCounts, kRuns, kRuns + " (2)", kRuns + " (3)", kTimes}));
    // No count has a game: the headings alone.
    QCOMPARE(Json(sheets[0]["rows"]), Json(QJsonArray{kCountHeadings}));
    const auto run = [](const char* player, const char* started) {
        return QJsonArray{Text(player), Date(started), Number(0), Number(0)};
    };
    QCOMPARE(Json(sheets[1]["rows"]), Json(QJsonArray{kRunHeadings, run("А", "2026-02-01 10:00:00"),
                                                      run("Б", "2026-02-02 10:00:00")}));
    QCOMPARE(Json(sheets[2]["rows"]), Json(QJsonArray{kRunHeadings, run("В", "2026-02-03 10:00:00"),
                                                      run("Г", "2026-02-04 10:00:00")}));
    QCOMPARE(Json(sheets[3]["rows"]),
             Json(QJsonArray{kRunHeadings, run("Д", "2026-02-05 10:00:00")}));
    QCOMPARE(sheets[3]["filter"].toString(), QStringLiteral("A1:D2"));
}

void TestProgressWorkbook::opensRightUnderACommaLocale() {
    SKIP_WITHOUT_READER();
    // A locale of its own whose numbers have a decimal comma, as the Russian one has, made with
    // the C library's localedef from its numbers alone (it warns of the parts it lacks).
    QTemporaryDir locales;
    const QString source = locales.filePath(QStringLiteral("comma.txt"));
    WriteBytes(source,
               "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\n"
               "END LC_NUMERIC\n");
    QProcess make;
    make.start(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), source,
                                             locales.filePath(QStringLiteral("comma"))});
    make.waitForFinished(-1);
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    QVERIFY2(std::setlocale(LC_NUMERIC, "comma") != nullptr,
             make.readAllStandardError().constData());
    QCOMPARE(std::localeconv()->decimal_point, "," + std::string());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("comma.xlsx"));
    const bool saved =
        SaveWorkbook(FiguresOf({"Вася :> 15.12.2026 20:31:05", "   Победа! Всего \"5\""}), path);
    QCOMPARE(std::localeconv()->decimal_point, "," + std::string());
    std::setlocale(LC_NUMERIC, "C");
    qunsetenv("LOCPATH");
    QVERIFY(saved);

    const QJsonArray sheets = ReadWorkbookSheets(path);
    QCOMPARE(Json(SheetNamed(sheets, kRuns)["rows"]),
             Json(QJsonArray{kRunHeadings, QJsonArray{Text("Вася"), Date("2026-12-15 20:31:05"),
                                                      Number(1), Number(1)}}));
}

void TestProgressWorkbook::replacesWholeOrNotAtAll() {
    const HistoryFigures figures = FiguresOf({"Вася :> 15.12.2026 20:31:05"});
    QTemporaryDir folder;
    const QString current = QDir::currentPath();
    const QString path = folder.filePath(QStringLiteral("успехи.xlsx"));
    WriteBytes(path, "an older table");
    QVERIFY(SaveWorkbook(figures, path));
    QVERIFY(ReadBytes(path).startsWith("PK\x03\x04"));
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("успехи.xlsx")});
    QCOMPARE(QDir::currentPath(), current);

    // Where the file cannot be made, nothing is.
    const QString nowhere = folder.filePath(QStringLiteral("нет такой папки/успехи.xlsx"));
    QVERIFY(!SaveWorkbook(figures, nowhere));
    QCOMPARE(Entries(folder.path()), QStringList{QStringLiteral("успехи.xlsx")});
    QCOMPARE(QDir::currentPath(), current);
}

void TestProgressWorkbook::writesIntoAnyFolder() {
    // Letters that no single code page holds: on Windows, none that a narrow file call could take.
    QTemporaryDir top;
    const QString folder = top.filePath(QStringLiteral("Успехи ✓ 北 ü"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/таблица ✓.xlsx");
    QVERIFY(
        SaveWorkbook(FiguresOf({"Вася :> 15.12.2026 20:31:05", "   Победа! Всего \"5\""}), path));
    const QByteArray bytes = ReadBytes(path);
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    QVERIFY(bytes.contains("xl/worksheets/sheet2.xml"));
    QCOMPARE(Entries(folder), QStringList{QStringLiteral("таблица ✓.xlsx")});
    if (!QStringLiteral(SOCH_READ_WORKBOOK).isEmpty()) {
        QCOMPARE(SheetNamed(ReadWorkbookSheets(path), kRuns)["rows"].toArray().size(), 2);
    }
}

QTEST_GUILESS_MAIN(TestProgressWorkbook)
#include "tst_progressworkbook.moc"
