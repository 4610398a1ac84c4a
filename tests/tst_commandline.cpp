#ifndef _WIN32
#include <grp.h>
#include <unistd.h>
#endif

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/commandline.h"
#include "tests/support/filebytes.h"
#include "tests/support/historystick.h"
#include "tests/support/readworkbook.h"

Q_DECLARE_METATYPE(Task)

// What the program makes of its arguments, and the built program answering without a display.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void helpIsRussian();
    void versionAsGnuProgramsGiveIt();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void readsWhereToWrite_data();
    void readsWhereToWrite();
    void writesFiguresWithoutDisplay_data();
    void writesFiguresWithoutDisplay();
    void savesFiguresWithoutDisplay();
    void writesFiguresOfManyHistories_data();
    void writesFiguresOfManyHistories();
    void tellsWhatItCouldNotRead();
    void savesFiguresOfManyHistories();
};

namespace {

// The built program with no window system to reach: no display, no platform chosen.
QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

// The command line the program is started with, its name first.
Command ReadArguments(const QStringList& arguments) {
    std::vector<std::string> argv{"sochtilka"};
    for (const QString& argument : arguments) {
        argv.push_back(argument.toStdString());
    }
    return ReadCommandLine(argv);
}

// No English sentence: the Latin words are options, file name extensions, what the user typed (in
// «»), an address (in <>) and the names of the program, the CSV columns and the licence.
bool SaysItInRussian(const QString& text) {
    static const QRegularExpression latinWord(QStringLiteral("(?<![-=.\\w])[A-Za-z][A-Za-z_]+"));
    static const QStringList names{"sochtilka", "CSV",     "man",      "player",  "cubes", "games",
                                   "wins",      "too_few", "too_many", "started", "tim",   "MIT"};
    QString rest = text;
    rest.remove(QRegularExpression(QStringLiteral("«[^»]*»|<[^>]*>")));
    for (const QRegularExpressionMatch& word : latinWord.globalMatch(rest)) {
        if (!names.contains(word.captured())) {
            return false;
        }
    }
    return true;
}

struct Finished {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Finished Run(const QString& program, const QStringList& arguments,
             const std::function<void()>& inChild = {},
             const QProcessEnvironment& environment = WithoutDisplay()) {
    QProcess process;
    process.setProcessEnvironment(environment);
#ifdef _WIN32
    Q_UNUSED(inChild);
#else
    if (inChild) {
        process.setChildProcessModifier(inChild);
    }
#endif
    process.start(program, arguments);
    // Waits for the end however long a busy machine takes; ctest's time-out is the bound.
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// A history in Windows-1251, with a cut last line the game is still writing.
const QByteArray kHistory(
    "   \xcf\xee\xe1\xe5\xe4\xe0! \xc2\xf1\xe5\xe3\xee \"3\"\r\n"
    "\xc2\xe0\xf1\xff :> 15.12.2026 20:31:05\r\n"
    "   \xcf\xee\xe1\xe5\xe4\xe0! \xc2\xf1\xe5\xe3\xee \"5\"\r\n"
    "   \xcf\xee\xf0\xe0\xe6\xe5\xed\xe8\xe5! \xcf\xf0\xe0\xe2\xe8\xeb\xfc"
    "\xed\xee 7, \xe0 \xed\xe5 6!\r\n"
    "   \xcf\xe0\xf0\xe0\xec\xe5\xf2\xf0\xfb: dlinax = 10; dlinay = 10; "
    "tim = 1000; legko = 2\r\n"
    "   \xcf\xee\xf0\xe0\xe6\xe5\xed\xe8\xe5! \xcf\xf0\xe0\xe2\xe8\xeb\xfc"
    "\xed\xee 7, \xe0 \xed\xe5 9!\r\n"
    "\xc8\xe2, \"\xc0\xed\" :> 16.12.2026 08:00:00\r\n"
    "   \xcf\xee\xf0\xe0\xe6\xe5\xed\xe8\xe5! \xcf\xf0\xe0\xe2\xe8\xeb\xfc"
    "\xed\xee 12, \xe0 \xed\xe5 11!\r\n"
    "\xc2\xe0\xf1\xff :> 17.12.2026 09:10:11\n"
    "   \xcf\xee\xe1\xe5\xe4\xe0! \xc2\xf1\xe5\xe3\xee \"5\"\r"
    "a\"b :> 18.12.2026 10:00:00\r\n"
    "   \xcf\xee\xe1\xe5\xe4\xe0! \xc2\xf1\xe5\xe3\xee \"1\"\r\n"
    "   \xcf\xee\xe1\xe5\xe4\xe0! \xc2\xf1\xe5\xe3\xee \"2");

// A copy of the program in a folder of its own, which reads the history beside it.
struct ProgramCopy {
    QTemporaryDir folder;
    QString program;
    QString history;
};

void MakeCopy(ProgramCopy& copy) {
    QVERIFY(copy.folder.isValid());
    copy.program = copy.folder.filePath(QStringLiteral("sochtilka"));
    QVERIFY(QFile::copy(QStringLiteral(SOCH_PROGRAM), copy.program));
    copy.history = copy.folder.filePath(QStringLiteral("История.txt"));
    WriteBytes(copy.history, kHistory);
}

// Nothing but the program and its history, which is as it was.
void CheckUntouched(const ProgramCopy& copy) {
    QCOMPARE(ReadBytes(copy.history), kHistory);
    QStringList entries = Entries(copy.folder.path());
    entries.sort();
    QStringList expected{QStringLiteral("sochtilka"), QStringLiteral("История.txt")};
    expected.sort();
    QCOMPARE(entries, expected);
}

}  // namespace

void TestCommandLine::reads_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Task>("task");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("nothing: play") << QStringList() << Task::Play << QString() << QStringList();
    QTest::newRow("the toolkit's options: play")
        << QStringList{"-platform", "offscreen", "-style=fusion", "--reverse"} << Task::Play
        << QString() << QStringList();
    QTest::newRow("help") << QStringList{"--help"} << Task::Help << QString() << QStringList();
    QTest::newRow("short help") << QStringList{"-h"} << Task::Help << QString() << QStringList();
    QTest::newRow("help wins over the rest")
        << QStringList{"--progress", "--help"} << Task::Help << QString() << QStringList();
    QTest::newRow("version") << QStringList{"--version"} << Task::Version << QString()
                             << QStringList();
    QTest::newRow("progress window")
        << QStringList{"--progress"} << Task::ProgressWindow << QString() << QStringList();
    QTest::newRow("progress window on a chosen platform")
        << QStringList{"--progress", "-platform", "offscreen"} << Task::ProgressWindow << QString()
        << QStringList();
    QTest::newRow("CSV per count")
        << QStringList{"--progress", "--csv"} << Task::ProgressCsv << QString() << QStringList();
    QTest::newRow("CSV per run, either order")
        << QStringList{"--csv=runs", "--progress"} << Task::ProgressRunsCsv << QString()
        << QStringList();
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << Task::Refused
        << QStringLiteral("неизвестный параметр «--frobnicate»") << QStringList();
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << Task::Refused << QStringLiteral("неизвестный параметр «-x»")
        << QStringList();
    QTest::newRow("a stray argument")
        << QStringList{"file.txt"} << Task::Refused << QStringLiteral("лишний аргумент «file.txt»")
        << QStringList();
    QTest::newRow("another table") << QStringList{"--progress", "--csv=players"} << Task::Refused
                                   << QStringLiteral("«--csv=players»") << QStringList();
    QTest::newRow("CSV without progress")
        << QStringList{"--csv"} << Task::Refused << QStringLiteral("только вместе с --progress")
        << QStringList();
    QTest::newRow("a toolkit option without its value")
        << QStringList{"-platform"} << Task::Refused << QStringLiteral("«-platform» нужно значение")
        << QStringList();
    QTest::newRow("histories for the window")
        << QStringList{"--progress", "стик", "-platform", "offscreen", "a.txt"}
        << Task::ProgressWindow << QString() << QStringList{"стик", "a.txt"};
    QTest::newRow("histories for a table, before the option too")
        << QStringList{"стик", "--progress", "--csv=times"} << Task::ProgressTimesCsv << QString()
        << QStringList{"стик"};
    QTest::newRow("after --, a path may look like an option")
        << QStringList{"--progress", "--csv", "--", "--help", "-"} << Task::ProgressCsv << QString()
        << QStringList{"--help", "-"};
    QTest::newRow("histories without --progress")
        << QStringList{"стик"} << Task::Refused
        << QStringLiteral(
               "лишний аргумент «стик» (пути к историям задаются только вместе с --progress)")
        << QStringList();
}

void TestCommandLine::reads() {
    QFETCH(QStringList, arguments);
    QFETCH(Task, task);
    QFETCH(QString, problem);
    QFETCH(QStringList, paths);
    const Command command = ReadArguments(arguments);
    QCOMPARE(command.task, task);
    QVERIFY2(QString::fromStdString(command.problem).contains(problem), command.problem.c_str());
    QCOMPARE(command.problem.empty(), problem.isEmpty());
    QVERIFY2(SaysItInRussian(QString::fromStdString(command.problem)), command.problem.c_str());
    QStringList read;
    for (const std::string& path : command.paths) {
        read << QString::fromStdString(path);
    }
    QCOMPARE(read, paths);
}

// Every line of the help in Russian, as the windows are, and within a console's 80 columns,
// which would break a longer one anywhere.
void TestCommandLine::helpIsRussian() {
    const QString help = QString::fromStdString(HelpText());
    for (const QString& line : help.split(u'\n', Qt::SkipEmptyParts)) {
        QVERIFY2(SaysItInRussian(line), qPrintable(line));
        QVERIFY2(line.size() < 80, qPrintable(line));
    }
}

// As GNU programs give it: the name and the version, the rights as LICENSE and debian/copyright
// name their holder, the licence.
void TestCommandLine::versionAsGnuProgramsGiveIt() {
    const Finished finished = Run(QStringLiteral(SOCH_PROGRAM), {QStringLiteral("--version")});
    QCOMPARE(finished.exitCode, 0);
    const QStringList lines = QString::fromUtf8(finished.out).split(u'\n');
    QVERIFY2(lines.size() >= 4 && lines.last().isEmpty(), finished.out.constData());
    QCOMPARE(lines[0], QStringLiteral("sochtilka " SOCH_VERSION));

    const QStringList license =
        QString::fromUtf8(ReadBytes(QStringLiteral(SOCH_SOURCE_DIR "/LICENSE"))).split(u'\n');
    const QString licensed = license.filter(QStringLiteral("Copyright (c) ")).value(0);
    QVERIFY(!licensed.isEmpty());
    const QString rights = licensed.mid(licensed.indexOf(u')') + 2);
    QCOMPARE(lines[1], QStringLiteral("Copyright (C) ") + rights);
    const QString debian =
        QString::fromUtf8(ReadBytes(QStringLiteral(SOCH_SOURCE_DIR "/debian/copyright")));
    QVERIFY2(debian.contains(QStringLiteral("\nCopyright: ") + rights + u'\n'), qPrintable(rights));

    QVERIFY(license[0].startsWith(QStringLiteral("MIT ")));
    QVERIFY2(lines[2].startsWith(QStringLiteral("Лицензия MIT")), qPrintable(lines[2]));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QVERIFY2(SaysItInRussian(lines[i]), qPrintable(lines[i]));
    }
}

void TestCommandLine::readsWhereToWrite_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Task>("task");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("player");  // "-" for none
    QTest::addColumn<QString>("problem");

    QTest::newRow("workbook") << QStringList{"--progress", "--save=успехи.xlsx"}
                              << Task::ProgressWorkbook << "успехи.xlsx"
                              << "-" << QString();
    QTest::newRow("report of every player")
        << QStringList{"--pdf=/tmp/о т.pdf", "--progress"} << Task::ProgressReport << "/tmp/о т.pdf"
        << "-" << QString();
    QTest::newRow("report of one player")
        << QStringList{"--player=Маша", "--progress", "--pdf=r.pdf"} << Task::ProgressReport
        << "r.pdf"
        << "Маша" << QString();
    QTest::newRow("the last file counts")
        << QStringList{"--progress", "--save=a.xlsx", "--save=b.xlsx"} << Task::ProgressWorkbook
        << "b.xlsx"
        << "-" << QString();
    QTest::newRow("no file name") << QStringList{"--progress", "--save="} << Task::Refused
                                  << QString() << "-"
                                  << "параметру «--save» нужно имя файла: --save=ФАЙЛ";
    QTest::newRow("no value") << QStringList{"--progress", "--pdf"} << Task::Refused << QString()
                              << "-"
                              << "параметру «--pdf» нужно значение: --pdf=ФАЙЛ";
    QTest::newRow("a player without a report")
        << QStringList{"--progress", "--save=a.xlsx", "--player=Маша"} << Task::Refused << QString()
        << "-"
        << "--player задаётся только вместе с --pdf";
    QTest::newRow("two outputs") << QStringList{"--progress", "--csv", "--pdf=r.pdf"}
                                 << Task::Refused << QString() << "-"
                                 << "«--csv» и «--pdf» вместе не задаются";
    QTest::newRow("a report without progress")
        << QStringList{"--pdf=r.pdf"} << Task::Refused << QString() << "-"
        << "--pdf задаётся только вместе с --progress";
}

void TestCommandLine::readsWhereToWrite() {
    QFETCH(QStringList, arguments);
    QFETCH(Task, task);
    QFETCH(QString, file);
    QFETCH(QString, player);
    QFETCH(QString, problem);
    const Command command = ReadArguments(arguments);
    QCOMPARE(command.task, task);
    QVERIFY2(QString::fromStdString(command.problem).contains(problem), command.problem.c_str());
    QCOMPARE(command.problem.empty(), problem.isEmpty());
    QCOMPARE(QString::fromStdString(command.file), file);
    QCOMPARE(command.player ? QString::fromStdString(*command.player) : QStringLiteral("-"),
             player);
}

void TestCommandLine::answersWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray(HelpText().c_str())
                          << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray(VersionText().c_str())
                             << QByteArray();
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << 2 << QByteArray()
        << QStringLiteral(
               "sochtilka: неизвестный параметр «--frobnicate»\n"
               "По команде «sochtilka --help» можно получить дополнительную информацию.\n")
               .toUtf8();
}

void TestCommandLine::answersWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Finished finished = Run(QStringLiteral(SOCH_PROGRAM), arguments);
    QCOMPARE(finished.err, err);
    QCOMPARE(finished.out, out);
    QCOMPARE(finished.exitCode, exitCode);
}

void TestCommandLine::writesFiguresWithoutDisplay_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("csv");

    QTest::newRow("per player and count") << QStringLiteral("--csv")
                                          << QByteArray(
                                                 "player,cubes,games,wins,too_few,too_many\r\n"
                                                 "Игрок,3,1,1,0,0\r\n"
                                                 "Вася,5,2,2,0,0\r\n"
                                                 "Вася,7,2,0,1,1\r\n"
                                                 "\"Ив, \"\"Ан\"\"\",12,1,0,1,0\r\n"
                                                 "\"a\"\"b\",1,1,1,0,0\r\n");
    QTest::newRow("per run") << QStringLiteral("--csv=runs")
                             << QByteArray(
                                    "player,started,games,wins\r\n"
                                    "Игрок,,1,1\r\n"
                                    "Вася,2026-12-15 20:31:05,3,1\r\n"
                                    "\"Ив, \"\"Ан\"\"\",2026-12-16 08:00:00,1,0\r\n"
                                    "Вася,2026-12-17 09:10:11,1,1\r\n"
                                    "\"a\"\"b\",2026-12-18 10:00:00,1,1\r\n");
    // The verdicts above the settings line have no known display time.
    QTest::newRow("per player, display time and count")
        << QStringLiteral("--csv=times")
        << QByteArray(
               "player,tim,cubes,games,wins,too_few,too_many\r\n"
               "Игрок,,3,1,1,0,0\r\n"
               "Вася,,5,1,1,0,0\r\n"
               "Вася,,7,1,0,1,0\r\n"
               "Вася,1000,5,1,1,0,0\r\n"
               "Вася,1000,7,1,0,0,1\r\n"
               "\"Ив, \"\"Ан\"\"\",1000,12,1,0,1,0\r\n"
               "\"a\"\"b\",1000,1,1,1,0,0\r\n");
}

void TestCommandLine::writesFiguresWithoutDisplay() {
    QFETCH(QString, table);
    QFETCH(QByteArray, csv);
    ProgramCopy copy;
    MakeCopy(copy);
    const Finished finished = Run(copy.program, {QStringLiteral("--progress"), table});
    QCOMPARE(finished.err, QByteArray());
    QCOMPARE(finished.out, csv);
    QCOMPARE(finished.exitCode, 0);
    CheckUntouched(copy);
}

void TestCommandLine::savesFiguresWithoutDisplay() {
    ProgramCopy copy;
    MakeCopy(copy);
    QTemporaryDir out;
    const QString workbook = out.filePath(QStringLiteral("успехи.xlsx"));
    const QString report = out.filePath(QStringLiteral("отчёт ✓.pdf"));
    // Qt wants a runtime folder of the session's own, as a desktop gives it; none is a warning.
    QTemporaryDir runtime;
    QProcessEnvironment environment = WithoutDisplay();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const auto run = [&](const QStringList& arguments) {
        return Run(copy.program, QStringList{QStringLiteral("--progress")} + arguments, {},
                   environment);
    };

    Finished finished = run({QStringLiteral("--save=") + workbook});
    QCOMPARE(finished.err, QByteArray());
    QCOMPARE(finished.out, QByteArray());
    QCOMPARE(finished.exitCode, 0);
    QVERIFY(ReadBytes(workbook).startsWith("PK\x03\x04"));

    finished = run({QStringLiteral("--pdf=") + report});
    QCOMPARE(finished.err, QByteArray());
    QCOMPARE(finished.exitCode, 0);
    QVERIFY(ReadBytes(report).startsWith("%PDF-"));
#ifndef Q_OS_WIN
    const QJsonArray sheets = ReadWorkbookSheets(workbook);
    QCOMPARE(sheets.size(), 3);
    QStringList players;
    for (const QJsonValue& row : sheets[1]["rows"].toArray()) {
        players << row[0]["value"].toString();
    }
    QCOMPARE(players, (QStringList{"Игрок", "Игрок", "Вася", "Ив, \"Ан\"", "Вася", "a\"b"}));

    const auto pdf = [](const QString& tool, const QString& path) {
        QProcess process;
        process.start(
            tool, tool == QStringLiteral("pdftotext") ? QStringList{path, "-"} : QStringList{path});
        process.waitForFinished(-1);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    // A page for each player with a game.
    QVERIFY(pdf(QStringLiteral("pdfinfo"), report).contains(QStringLiteral("Pages:           4")));
    // The name as the player would type it.
    finished = run({QStringLiteral("--pdf=") + report, QStringLiteral("--player= вася")});
    QCOMPARE(finished.err, QByteArray());
    QCOMPARE(finished.exitCode, 0);
    QVERIFY(pdf(QStringLiteral("pdfinfo"), report).contains(QStringLiteral("Pages:           1")));
    QVERIFY(pdf(QStringLiteral("pdftotext"), report)
                .simplified()
                .contains(QStringLiteral("Вася Игры с 15.12.2026 по 17.12.2026, 2 запуска игры.")));
#endif

    const QString none = out.filePath(QStringLiteral("никто.pdf"));
    finished = run({QStringLiteral("--pdf=") + none, QStringLiteral("--player=Нет такого")});
    QCOMPARE(finished.err, QByteArray("sochtilka: в истории нет игрока «Нет такого»\n"));
    QCOMPARE(finished.exitCode, 1);
    QVERIFY(!QFile::exists(none));

    const QString nowhere = out.filePath(QStringLiteral("нет такой папки/успехи.xlsx"));
    finished = run({QStringLiteral("--save=") + nowhere});
    QCOMPARE(finished.err, "sochtilka: не удалось записать таблицу в «" + nowhere.toUtf8() + "»\n");
    QCOMPARE(finished.exitCode, 1);
    QCOMPARE(Entries(out.path()),
             (QStringList{QStringLiteral("отчёт ✓.pdf"), QStringLiteral("успехи.xlsx")}));
    CheckUntouched(copy);
}

void TestCommandLine::writesFiguresOfManyHistories_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("csv");  // S stands for the stick's path

    // Each row comes from one history; the copies of Класс-1's add nothing.
    QTest::newRow("per player and count")
        << QStringLiteral("--csv")
        << QByteArray(
               "player,cubes,games,wins,too_few,too_many,source\r\n"
               "маша,3,1,1,0,0,S/Класс-1/История.txt\r\n"
               "маша,5,2,1,1,0,S/Класс-1/История.txt\r\n"
               "маша,6,1,0,0,1,S/Класс-1/История.txt\r\n"
               "маша,3,2,2,0,0,S/Класс-2/ИСТОРИЯ.TXT\r\n"
               "маша,4,2,1,0,1,S/Класс-2/ИСТОРИЯ.TXT\r\n"
               "Петя,4,1,1,0,0,S/Класс-1/История.txt\r\n"
               "Петя,6,1,1,0,0,S/ручная/История.txt\r\n"
               "Петя,7,1,0,0,1,S/ручная/История.txt\r\n"
               "Игрок,2,2,1,1,0,S/Класс-2/ИСТОРИЯ.TXT\r\n"
               "Игрок,3,1,0,1,0,S/ручная/История.txt\r\n"
               "Вася,1,2,2,0,0,S/ручная/История.txt\r\n");
    QTest::newRow("per run") << QStringLiteral("--csv=runs")
                             << QByteArray(
                                    "player,started,games,wins,source\r\n"
                                    "маша,2026-12-01 10:00:00,4,2,S/Класс-1/История.txt\r\n"
                                    "Петя,2026-12-01 11:00:00,1,1,S/Класс-1/История.txt\r\n"
                                    "Игрок,,1,1,S/Класс-2/ИСТОРИЯ.TXT\r\n"
                                    "маша,2026-12-02 09:00:00,2,2,S/Класс-2/ИСТОРИЯ.TXT\r\n"
                                    "маша,2026-12-03 09:00:00,1,0,S/Класс-2/ИСТОРИЯ.TXT\r\n"
                                    "маша,2026-12-04 09:00:00,1,1,S/Класс-2/ИСТОРИЯ.TXT\r\n"
                                    "Игрок,2026-12-04 10:00:00,1,0,S/Класс-2/ИСТОРИЯ.TXT\r\n"
                                    "Игрок,,1,0,S/ручная/История.txt\r\n"
                                    "Петя,,1,1,S/ручная/История.txt\r\n"
                                    "Вася,,2,2,S/ручная/История.txt\r\n"
                                    "Петя,2026-12-16 08:00:00,1,0,S/ручная/История.txt\r\n");
    QTest::newRow("per player, display time and count")
        << QStringLiteral("--csv=times")
        << QByteArray(
               "player,tim,cubes,games,wins,too_few,too_many,source\r\n"
               "маша,,3,1,1,0,0,S/Класс-1/История.txt\r\n"
               "маша,,5,1,0,1,0,S/Класс-1/История.txt\r\n"
               "маша,3000,5,1,1,0,0,S/Класс-1/История.txt\r\n"
               "маша,3000,6,1,0,0,1,S/Класс-1/История.txt\r\n"
               "маша,,3,1,1,0,0,S/Класс-2/ИСТОРИЯ.TXT\r\n"
               "маша,7000,3,1,1,0,0,S/Класс-2/ИСТОРИЯ.TXT\r\n"
               "маша,7000,4,2,1,0,1,S/Класс-2/ИСТОРИЯ.TXT\r\n"
               "Петя,3000,4,1,1,0,0,S/Класс-1/История.txt\r\n"
               "Петя,,6,1,1,0,0,S/ручная/История.txt\r\n"
               "Петя,,7,1,0,0,1,S/ручная/История.txt\r\n"
               "Игрок,,2,1,1,0,0,S/Класс-2/ИСТОРИЯ.TXT\r\n"
               "Игрок,7000,2,1,0,1,0,S/Класс-2/ИСТОРИЯ.TXT\r\n"
               "Игрок,,3,1,0,1,0,S/ручная/История.txt\r\n"
               "Вася,,1,2,2,0,0,S/ручная/История.txt\r\n");
}

void TestCommandLine::writesFiguresOfManyHistories() {
    QFETCH(QString, table);
    QFETCH(QByteArray, csv);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A name outside the ANSI code page's reach on Windows, which the program must take whole.
    const QString stick = folder.filePath(QStringLiteral("флешка"));
    QVERIFY(QDir().mkdir(stick));
    historystick::Make(stick);
    const QByteArray before = ReadBytes(historystick::In(stick, "Класс-1/История.txt"));

    const Finished finished =
        Run(QStringLiteral(SOCH_PROGRAM), {QStringLiteral("--progress"), table, stick});
    QCOMPARE(finished.err, QByteArray());
    QCOMPARE(finished.out, csv.replace(",S/", "," + stick.toUtf8() + "/"));
    QCOMPARE(finished.exitCode, 0);
    QCOMPARE(ReadBytes(historystick::In(stick, "Класс-1/История.txt")), before);
}

void TestCommandLine::tellsWhatItCouldNotRead() {
#ifdef _WIN32
    QSKIP("a folder shut to the player is made with POSIX modes and accounts");
#else
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString stick = folder.filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkdir(stick));
    historystick::Make(stick);
    const QString shut = historystick::In(stick, "закрыто");
    QVERIFY(QDir().mkdir(shut));
    WriteBytes(shut + QStringLiteral("/История.txt"), historystick::kHandEdited);
    QVERIFY(QFile::setPermissions(shut, {}));
    // A history in a folder the player may search, that the player may not read.
    const QString unreadable = historystick::In(stick, "ручная/История.txt");
    QVERIFY(QFile::setPermissions(unreadable, {}));
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ReadOther |
                                                     QFile::ExeOther));
    const QString missing = historystick::In(stick, "нет");

    // Run by an account that may not open the shut folder: root may open any.
    const auto asNobody = [] {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(126);
        }
    };
    const Finished finished =
        Run(QStringLiteral(SOCH_PROGRAM),
            {QStringLiteral("--progress"), QStringLiteral("--csv=runs"),
             historystick::In(stick, "Класс-1"), shut, missing, historystick::In(stick, "ручная")},
            asNobody);
    // Told, and the figures of what could be read written all the same, but not as a success.
    QCOMPARE(finished.err, "sochtilka: " + QFile::encodeName(shut) +
                               QByteArray(": папку не удалось просмотреть\n") +
                               "sochtilka: " + QFile::encodeName(missing) +
                               QByteArray(": нет такого файла или папки\n") +
                               "sochtilka: " + QFile::encodeName(unreadable) +
                               QByteArray(": не удалось прочитать историю\n"));
    QCOMPARE(finished.out, QByteArray("player,started,games,wins\r\n"
                                      "Маша,2026-12-01 10:00:00,4,2\r\n"
                                      "Петя,2026-12-01 11:00:00,1,1\r\n"));
    QCOMPARE(finished.exitCode, 1);
#endif
}

void TestCommandLine::savesFiguresOfManyHistories() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString stick = folder.filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkdir(stick));
    historystick::Make(stick);
    const QString workbook = folder.filePath(QStringLiteral("класс.xlsx"));
    const QString report = folder.filePath(QStringLiteral("маша.pdf"));
    QTemporaryDir runtime;
    QProcessEnvironment environment = WithoutDisplay();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--save=") + workbook},
          QStringList{QStringLiteral("--pdf=") + report, QStringLiteral("--player=Маша")}}) {
        const Finished finished =
            Run(QStringLiteral(SOCH_PROGRAM),
                QStringList{QStringLiteral("--progress")} + arguments + QStringList{stick}, {},
                environment);
        QCOMPARE(finished.err, QByteArray());
        QCOMPARE(finished.exitCode, 0);
    }
    QVERIFY(ReadBytes(workbook).startsWith("PK\x03\x04"));
    QVERIFY(ReadBytes(report).startsWith("%PDF-"));
#ifndef Q_OS_WIN
    // Each row names its history by its path in the stick, the copies counted once.
    const QJsonArray sheets = ReadWorkbookSheets(workbook);
    QCOMPARE(sheets.size(), 3);
    QStringList rows;
    for (const QJsonValue& row : sheets[1]["rows"].toArray()) {
        rows << row[0]["value"].toString() + u',' + row[4]["value"].toString();
    }
    QCOMPARE(rows, (QStringList{"Игрок,История", "маша,Класс-1/История.txt",
                                "Петя,Класс-1/История.txt", "Игрок,Класс-2/ИСТОРИЯ.TXT",
                                "маша,Класс-2/ИСТОРИЯ.TXT", "маша,Класс-2/ИСТОРИЯ.TXT",
                                "маша,Класс-2/ИСТОРИЯ.TXT", "Игрок,Класс-2/ИСТОРИЯ.TXT",
                                "Игрок,ручная/История.txt", "Петя,ручная/История.txt",
                                "Вася,ручная/История.txt", "Петя,ручная/История.txt"}));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {report, QStringLiteral("-")});
    text.waitForFinished(-1);
    const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    QVERIFY2(words.contains(QStringLiteral("Игры с 01.12.2026 по 04.12.2026, 4 запуска игры.")),
             qPrintable(words));
#endif
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
