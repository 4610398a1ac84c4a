#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <atomic>
#include <map>
#include <thread>

#include "history/historyfigures.h"
#include "tests/support/filebytes.h"
#include "textfiles/cp1251.h"
#include "textfiles/textfiles.h"

// The history's figures read from real files, line shapes and line ends as old and new copies of
// the game and hand edits leave them.
class TestHistoryFigures : public QObject {
    Q_OBJECT

private slots:
    void init();
    void readsLineShapes_data();
    void readsLineShapes();
    void absentHistoryHasNoFigures();
    void readingChangesNothing();
    void readsWhileTheGameAppends();
    void keepsTheSettingsOfTheLastGame();

private:
    QString Path() const { return dir_->filePath(QStringLiteral("История.txt")); }
    // Written in Windows-1251, as the game writes; raw bytes pass through untouched.
    void WriteHistory(const QByteArray& utf8OrRaw);

    std::unique_ptr<QTemporaryDir> dir_;
};

namespace {

QByteArray Cp1251(const QByteArray& utf8) {
    std::string bytes;
    if (!Utf8ToCp1251(utf8.toStdString(), bytes)) {
        return utf8;  // already the bytes wanted
    }
    return QByteArray::fromStdString(bytes);
}

// The figures in a short form a row of the table can state: per player "name:cubes=games/wins/
// too few/too many", then per run "name@started=games/wins".
QString Summary(const HistoryFigures& figures) {
    QStringList parts;
    for (const PlayerFigures& player : figures.players) {
        for (const auto& [cubes, count] : player.byCount) {
            parts << QStringLiteral("%1:%2=%3/%4/%5/%6")
                         .arg(QString::fromStdString(player.name))
                         .arg(cubes)
                         .arg(count.games)
                         .arg(count.wins)
                         .arg(count.tooFew)
                         .arg(count.tooMany);
        }
    }
    for (const RunFigures& run : figures.runs) {
        parts << QStringLiteral("%1@%2=%3/%4")
                     .arg(QString::fromStdString(figures.players[run.player].name),
                          QString::fromStdString(run.started))
                     .arg(run.games)
                     .arg(run.wins);
    }
    return parts.join(QStringLiteral(" | "));
}

}  // namespace

void TestHistoryFigures::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestHistoryFigures::WriteHistory(const QByteArray& text) {
    WriteBytes(Path(), Cp1251(text));
}

void TestHistoryFigures::readsLineShapes_data() {
    QTest::addColumn<QByteArray>("history");  // UTF-8, written as Windows-1251
    QTest::addColumn<QString>("figures");

    const QByteArray name = "Вася :> 15.12.2026 20:31:05\r\n";
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("a name alone is a run without games")
        << name << QStringLiteral("Вася@2026-12-15 20:31:05=0/0");
    QTest::newRow("win") << name + "   Победа! Всего \"5\"\r\n"
                         << QStringLiteral("Вася:5=1/1/0/0 | Вася@2026-12-15 20:31:05=1/1");
    QTest::newRow("win with no cube")
        << name + "   Победа! Всего \"0\"\r\n"
        << QStringLiteral("Вася:0=1/1/0/0 | Вася@2026-12-15 20:31:05=1/1");
    QTest::newRow("losses too few, too many, negative")
        << name +
               "   Поражение! Правильно 7, а не 6!\r\n"
               "   Поражение! Правильно 7, а не 0!\r\n"
               "   Поражение! Правильно 7, а не 9!\r\n"
               "   Поражение! Правильно 3, а не -3!\r\n"
        << QStringLiteral("Вася:3=1/0/1/0 | Вася:7=3/0/2/1 | Вася@2026-12-15 20:31:05=4/0");
    QTest::newRow("a hand-made loss with the right answer is neither too few nor too many")
        << name + "   Поражение! Правильно 4, а не 4!\r\n"
        << QStringLiteral("Вася:4=1/0/0/0 | Вася@2026-12-15 20:31:05=1/0");
    QTest::newRow("settings lines count for nothing")
        << name + "   Параметры: dlinax = 10; dlinay = 10; tim = 1000; legko = 2\r\n"
        << QStringLiteral("Вася@2026-12-15 20:31:05=0/0");
    QTest::newRow("verdicts before any name line are a first run of Игрок")
        << "   Победа! Всего \"2\"\r\n" + name + "   Победа! Всего \"3\"\r\n"
        << QStringLiteral(
               "Игрок:2=1/1/0/0 | Вася:3=1/1/0/0 | Игрок@=1/1 | "
               "Вася@2026-12-15 20:31:05=1/1");
    QTest::newRow("a later Игрок is the same player")
        << QByteArray(
               "   Победа! Всего \"2\"\r\nИгрок :> 01.01.2027 00:00:00\r\n   Победа! Всего "
               "\"2\"\r\n")
        << QStringLiteral("Игрок:2=2/2/0/0 | Игрок@=1/1 | Игрок@2027-01-01 00:00:00=1/1");
    QTest::newRow("players in the order they first appear, runs in the history's")
        << QByteArray(
               "Петя :> 01.01.2027 10:00:00\r\n   Победа! Всего \"5\"\r\n"
               "Вася :> 01.01.2027 11:00:00\r\n   Победа! Всего \"1\"\r\n"
               "Петя :> 02.01.2027 09:00:00\r\n   Поражение! Правильно 2, а не 3!\r\n")
        << QStringLiteral(
               "Петя:2=1/0/0/1 | Петя:5=1/1/0/0 | Вася:1=1/1/0/0 | "
               "Петя@2027-01-01 10:00:00=1/1 | Вася@2027-01-01 11:00:00=1/1 | "
               "Петя@2027-01-02 09:00:00=1/0");
    QTest::newRow("odd names: comma, quotes, the name mark inside, spaces")
        << QByteArray(
               "Ив, \"Ан\" :> 1 :> 02.03.2027 04:05:06\r\n   Победа! Всего \"1\"\r\n"
               "  x  :> 02.03.2027 04:05:07\r\n")
        << QStringLiteral(
               "Ив, \"Ан\" :> 1:1=1/1/0/0 | Ив, \"Ан\" :> 1@2027-03-02 04:05:06=1/1 | "
               "  x @2027-03-02 04:05:07=0/0");
    QTest::newRow("a name line with another time separator")
        << QByteArray("Вася :> 15.12.2026 20.31.05\r\n")
        << QStringLiteral("Вася@2026-12-15 20:31:05=0/0");
    QTest::newRow("shapes that only look like the game's are skipped")
        << name +
               "   Победа! Всего \"5\" \r\n"            // a space after
               "   Победа! Всего 5\r\n"                 // no quotes
               "  Победа! Всего \"5\"\r\n"              // two spaces
               "   Победа! Всего \"99999999999\"\r\n"   // beyond %d
               "   Поражение! Правильно 7, а не 6\r\n"  // no "!"
               "   Поражение! Правильно , а не 6!\r\n"
               "Петя:> 15.12.2026 20:31:05\r\n"  // no space before the mark
               "\r\n"
        << QStringLiteral("Вася@2026-12-15 20:31:05=0/0");
    QTest::newRow("a name line whose stamp is no real moment starts that player's run, undated")
        << name +
               "   Победа! Всего \"1\"\r\n"
               "Петя :> 31.02.2026 20:31:05\r\n"
               "   Победа! Всего \"2\"\r\n"
               "Петя :> 15.12.2026 24:00:00\r\n"
               "   Поражение! Правильно 3, а не 4!\r\n"
               "Петя :> 29.02.2025 10:00:00\r\n"  // no leap year
               "Петя :> 29.02.2024 10:00:00\r\n"  // a leap year
               "Петя :> 32.12.2026 20:31:05\r\n"
               "Петя :> 15.12.2026 20:31:60\r\n"
               "Петя :> 01.01.0000 00:00:00\r\n"
               "Петя :> 15.12.26 20:31:05\r\n"
               "Петя :> \r\n"
        << QStringLiteral(
               "Вася:1=1/1/0/0 | Петя:2=1/1/0/0 | Петя:3=1/0/0/1 | "
               "Вася@2026-12-15 20:31:05=1/1 | Петя@=1/1 | Петя@=1/0 | Петя@=0/0 | "
               "Петя@2024-02-29 10:00:00=0/0 | Петя@=0/0 | Петя@=0/0 | Петя@=0/0 | Петя@=0/0 | "
               "Петя@=0/0");
    QTest::newRow("CR, LF and CR LF line ends alike")
        << name + "   Победа! Всего \"1\"\r   Победа! Всего \"1\"\n   Победа! Всего \"1\"\r\n"
        << QStringLiteral("Вася:1=3/3/0/0 | Вася@2026-12-15 20:31:05=3/3");
    QTest::newRow("LF CR is two breaks")
        << name + "   Победа! Всего \"1\"\n\r   Победа! Всего \"1\"\n"
        << QStringLiteral("Вася:1=2/2/0/0 | Вася@2026-12-15 20:31:05=2/2");
    QTest::newRow("a cut last line is left out")
        << name + "   Победа! Всего \"1\"\r\n   Победа! Всего \"2\""
        << QStringLiteral("Вася:1=1/1/0/0 | Вася@2026-12-15 20:31:05=1/1");
    QTest::newRow("a last line ended by a lone CR is whole")
        << name + "   Победа! Всего \"2\"\r"
        << QStringLiteral("Вася:2=1/1/0/0 | Вася@2026-12-15 20:31:05=1/1");
    QTest::newRow("bytes that are no letter keep their characters")
        << QByteArray(
               "\x98\xB9\x01 :> 15.12.2026 20:31:05\r\n   \xCF\xEE\xE1\xE5\xE4\xE0! "
               "\xC2\xF1\xE5\xE3\xEE \"3\"\r\n")
        << QString::fromUtf16(
               u"\u0098\u2116\u0001:3=1/1/0/0 | \u0098\u2116\u0001@2026-12-15 "
               u"20:31:05=1/1");
}

void TestHistoryFigures::readsLineShapes() {
    QFETCH(QByteArray, history);
    QFETCH(QString, figures);
    WriteHistory(history);
    const std::optional<HistoryFigures> read = ReadHistoryFigures(Path().toStdString());
    QVERIFY(read);
    QCOMPARE(Summary(*read), figures);
}

void TestHistoryFigures::absentHistoryHasNoFigures() {
    const std::optional<HistoryFigures> read = ReadHistoryFigures(Path().toStdString());
    QVERIFY(read);
    QVERIFY(read->players.empty() && read->runs.empty());
    QVERIFY(Entries(dir_->path()).isEmpty());
}

void TestHistoryFigures::readingChangesNothing() {
    // Stored under another letter case, as the game finds it too.
    const QString stored = dir_->filePath(QStringLiteral("ИСТОРИЯ.TXT"));
    const QByteArray bytes =
        Cp1251("Вася :> 15.12.2026 20:31:05\r\n   Победа! Всего \"5\"\r\n   Победа! Всего \"6\"");
    WriteBytes(stored, bytes);
    QVERIFY(QFile::setPermissions(stored, QFile::ReadOwner | QFile::ReadGroup));
    struct stat before {};
    QCOMPARE(stat(QFile::encodeName(stored).constData(), &before), 0);

    const std::optional<HistoryFigures> read = ReadHistoryFigures(Path().toStdString());
    QVERIFY(read);
    QCOMPARE(Summary(*read), QStringLiteral("Вася:5=1/1/0/0 | Вася@2026-12-15 20:31:05=1/1"));

    struct stat after {};
    QCOMPARE(stat(QFile::encodeName(stored).constData(), &after), 0);
    QCOMPARE(ReadBytes(stored), bytes);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    QCOMPARE(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    // No lock file, no copy, nothing beside it.
    QCOMPARE(Entries(dir_->path()), QStringList{QStringLiteral("ИСТОРИЯ.TXT")});
}

void TestHistoryFigures::readsWhileTheGameAppends() {
    constexpr int kFirstGames = 2000;
    QByteArray history = "Вася :> 15.12.2026 20:31:05\r\n";
    for (int i = 0; i < kFirstGames; ++i) {
        history += "   Победа! Всего \"5\"\r\n";
    }
    WriteHistory(history);
    const std::string path = Path().toStdString();
    const std::string win = Cp1251("   Победа! Всего \"5\"").toStdString();

    // The game's own append, as fast as it goes, for as long as the reads take.
    std::atomic<int> appended{0};
    std::atomic<bool> stop{false};
    std::thread game([&] {
        while (!stop) {
            AppendLine(path, win);
            ++appended;
        }
    });
    const auto endGame = qScopeGuard([&] {
        stop = true;
        game.join();
    });
    // Reads go on until the game has appended a good many lines meanwhile, however fast either is.
    for (int read = 0; read < 20 || appended < 100; ++read) {
        const int before = appended;
        const std::optional<HistoryFigures> figures = ReadHistoryFigures(path);
        const int after = appended;
        QVERIFY(figures && figures->runs.size() == 1);
        // Every line appended before the read began, and no more than were appended by its end
        // (one more may be in place before its count goes up).
        const int games = figures->runs[0].games;
        QVERIFY2(
            games >= kFirstGames + before && games <= kFirstGames + after + 1,
            qPrintable(
                QStringLiteral("%1 games, %2 to %3 appended").arg(games).arg(before).arg(after)));
        QCOMPARE(figures->runs[0].wins, games);
    }
}

void TestHistoryFigures::keepsTheSettingsOfTheLastGame() {
    WriteHistory(
        "Вася :> 15.12.2026 20:31:05\r\n"
        "   Победа! Всего \"5\"\r\n"
        "   Параметры: dlinax = 10; dlinay = 6; tim = 3000; legko = 4\r\n"
        "   Победа! Всего \"5\"\r\n"
        "   Параметры: dlinax = 5; dlinay = 5; tim = 9000; legko = 9\r\n"
        "Петя :> 15.12.2026 20:40:00\r\n");
    const std::optional<HistoryFigures> read = ReadHistoryFigures(Path().toStdString());
    QVERIFY(read);
    QCOMPARE(read->players.size(), std::size_t{2});
    const GameSettings vasya = read->players[0].settings;
    QCOMPARE((std::array{vasya.dlinax, vasya.dlinay, vasya.tim, vasya.legko}),
             (std::array{10, 6, 3000, 4}));
    // A player without a game has those in force when the name line came.
    const GameSettings petya = read->players[1].settings;
    QCOMPARE((std::array{petya.dlinax, petya.dlinay, petya.tim, petya.legko}),
             (std::array{5, 5, 9000, 9}));
}

QTEST_GUILESS_MAIN(TestHistoryFigures)
#include "tst_historyfigures.moc"
