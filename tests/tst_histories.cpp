#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "history/historyfigures.h"
#include "history/historysearch.h"
#include "history/playername.h"
#include "tests/support/asnobody.h"
#include "tests/support/filebytes.h"
#include "tests/support/historystick.h"
#include "textfiles/cp1251.h"

// Many histories read as one: the histories found on a teacher's stick, copies counted once,
// players joined across computers and spellings, each game's display time taken from its own
// history, and a search that ends and tells what it could not read.
class TestHistories : public QObject {
    Q_OBJECT

private slots:
    void init();
    void readsManyHistories_data();
    void readsManyHistories();
    void joinsSpellings_data();
    void joinsSpellings();
    void readingChangesNothing();
    void searchEndsAndTellsWhatItCouldNot();

private:
    QString Stick() const { return dir_->filePath(QStringLiteral("stick")); }

    std::unique_ptr<QTemporaryDir> dir_;
};

namespace {

QString Figures(const CountFigures& count) {
    return QStringLiteral("%1/%2/%3/%4")
        .arg(count.games)
        .arg(count.wins)
        .arg(count.tooFew)
        .arg(count.tooMany);
}

QString Name(const HistoryFigures& figures, std::size_t player) {
    return QString::fromStdString(figures.players[player].name);
}

// "name (other spellings)", a player after another.
QString Players(const HistoryFigures& figures) {
    QStringList players;
    for (const PlayerFigures& player : figures.players) {
        QString text = QString::fromStdString(player.name);
        if (!player.otherSpellings.empty()) {
            QStringList others;
            for (const std::string& spelling : player.otherSpellings) {
                others << QString::fromStdString(spelling);
            }
            text += QStringLiteral(" (%1)").arg(others.join(QStringLiteral(", ")));
        }
        players << text;
    }
    return players.join(QStringLiteral(" | "));
}

// Per player "name:cubes=games/wins/too few/too many" over every history, then
// "name#source:cubes=..." for each history.
QString Counts(const HistoryFigures& figures) {
    QStringList parts;
    for (std::size_t p = 0; p < figures.players.size(); ++p) {
        for (const auto& [cubes, count] : figures.players[p].byCount) {
            parts
                << QStringLiteral("%1:%2=%3").arg(Name(figures, p)).arg(cubes).arg(Figures(count));
        }
        for (const SourceFigures& part : figures.players[p].bySource) {
            for (const auto& [cubes, count] : part.byCount) {
                parts << QStringLiteral("%1#%2:%3=%4")
                             .arg(Name(figures, p))
                             .arg(part.source)
                             .arg(cubes)
                             .arg(Figures(count));
            }
        }
    }
    return parts.join(QStringLiteral(" | "));
}

// Per player "name@display time:cubes=...", "?" for a time the history does not tell.
QString Times(const HistoryFigures& figures) {
    QStringList parts;
    for (std::size_t p = 0; p < figures.players.size(); ++p) {
        for (const auto& [key, count] : figures.players[p].byTime) {
            parts << QStringLiteral("%1@%2:%3=%4")
                         .arg(Name(figures, p),
                              key.tim ? QString::number(*key.tim) : QStringLiteral("?"))
                         .arg(key.cubes)
                         .arg(Figures(count));
        }
    }
    return parts.join(QStringLiteral(" | "));
}

// "name#source@started=games/wins".
QString Runs(const HistoryFigures& figures) {
    QStringList parts;
    for (const RunFigures& run : figures.runs) {
        parts << QStringLiteral("%1#%2@%3=%4/%5")
                     .arg(Name(figures, run.player))
                     .arg(run.source)
                     .arg(QString::fromStdString(run.started))
                     .arg(run.games)
                     .arg(run.wins);
    }
    return parts.join(QStringLiteral(" | "));
}

QString InStick(const QString& stick, const std::string& path) {
    return QDir(stick).relativeFilePath(QString::fromStdString(path));
}

QString Sources(const HistoryFigures& figures, const QString& stick) {
    QStringList parts;
    for (const HistorySource& source : figures.sources) {
        QString text = InStick(stick, source.path);
        if (source.outcome == HistorySource::Outcome::Copy) {
            text += QStringLiteral("=copy of %1").arg(source.copyOf);
        } else if (source.outcome == HistorySource::Outcome::Unread) {
            text += QStringLiteral("=unread");
        }
        parts << text;
    }
    return parts.join(QStringLiteral(" | "));
}

QString Problems(const std::vector<SearchProblem>& problems, const QString& stick) {
    QStringList parts;
    for (const SearchProblem& problem : problems) {
        static const char* const kKinds[] = {"missing", "no history", "not searched",
                                             "no history file"};
        parts << InStick(stick, problem.path) + QStringLiteral("=") +
                     QString::fromLatin1(kKinds[static_cast<int>(problem.kind)]);
    }
    return parts.join(QStringLiteral(" | "));
}

std::vector<std::string> Native(const QStringList& paths) {
    std::vector<std::string> native;
    for (const QString& path : paths) {
        native.push_back(QFile::encodeName(path).toStdString());
    }
    return native;
}

// What a folder tree holds, each file's size, bytes and times, and each folder's entries and
// times, links as links.
QStringList TreeState(const QString& top) {
    QStringList state;
    QDirIterator entries(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    QStringList paths{top};
    while (entries.hasNext()) {
        paths << entries.next();
    }
    paths.sort();
    for (const QString& path : paths) {
        struct stat status {};
        lstat(QFile::encodeName(path).constData(), &status);
        QString line = QStringLiteral("%1 size %2 mtime %3.%4 ctime %5.%6")
                           .arg(path)
                           .arg(status.st_size)
                           .arg(status.st_mtim.tv_sec)
                           .arg(status.st_mtim.tv_nsec)
                           .arg(status.st_ctim.tv_sec)
                           .arg(status.st_ctim.tv_nsec);
        if (S_ISREG(status.st_mode)) {
            line += QStringLiteral(" md5 ") +
                    QString::fromLatin1(
                        QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Md5).toHex());
        }
        state << line;
    }
    return state;
}

}  // namespace

void TestHistories::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("stick")));
    historystick::Make(Stick());
}

void TestHistories::readsManyHistories_data() {
    QTest::addColumn<QStringList>("paths");  // in the stick
    QTest::addColumn<QString>("players");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QString>("runs");
    QTest::addColumn<QString>("sources");
    QTest::addColumn<QString>("problems");

    const QString firstComputer = QStringLiteral(
        "Маша:3=1/1/0/0 | Маша:5=2/1/1/0 | Маша:6=1/0/0/1 | Маша#0:3=1/1/0/0 | "
        "Маша#0:5=2/1/1/0 | Маша#0:6=1/0/0/1 | Петя:4=1/1/0/0 | Петя#0:4=1/1/0/0");
    const QString firstTimes = QStringLiteral(
        "Маша@?:3=1/1/0/0 | Маша@?:5=1/0/1/0 | Маша@3000:5=1/1/0/0 | Маша@3000:6=1/0/0/1 | "
        "Петя@3000:4=1/1/0/0");
    const QString firstRuns =
        QStringLiteral("Маша#0@2026-12-01 10:00:00=4/2 | Петя#0@2026-12-01 11:00:00=1/1");

    // «маша» is in two name lines, «Маша» and «МАША » in one each. Each history's games before
    // its own first settings line have no known time, whatever the history read before held.
    QTest::newRow("the whole stick: copies once, the trash left out, the loop not followed")
        << QStringList{QString()}
        << QStringLiteral("маша (Маша, МАША ) | Петя (петя) | Игрок | Вася")
        << QStringLiteral(
               "маша:3=3/3/0/0 | маша:4=2/1/0/1 | маша:5=2/1/1/0 | маша:6=1/0/0/1 | "
               "маша#0:3=1/1/0/0 | маша#0:5=2/1/1/0 | маша#0:6=1/0/0/1 | маша#1:3=2/2/0/0 | "
               "маша#1:4=2/1/0/1 | "
               "Петя:4=1/1/0/0 | Петя:6=1/1/0/0 | Петя:7=1/0/0/1 | Петя#0:4=1/1/0/0 | "
               "Петя#3:6=1/1/0/0 | Петя#3:7=1/0/0/1 | "
               "Игрок:2=2/1/1/0 | Игрок:3=1/0/1/0 | Игрок#1:2=2/1/1/0 | Игрок#3:3=1/0/1/0 | "
               "Вася:1=2/2/0/0 | Вася#3:1=2/2/0/0")
        << QStringLiteral(
               "маша@?:3=2/2/0/0 | маша@?:5=1/0/1/0 | маша@3000:5=1/1/0/0 | "
               "маша@3000:6=1/0/0/1 | маша@7000:3=1/1/0/0 | маша@7000:4=2/1/0/1 | "
               "Петя@?:6=1/1/0/0 | Петя@?:7=1/0/0/1 | Петя@3000:4=1/1/0/0 | "
               "Игрок@?:2=1/1/0/0 | Игрок@?:3=1/0/1/0 | Игрок@7000:2=1/0/1/0 | Вася@?:1=2/2/0/0")
        << QStringLiteral(
               "маша#0@2026-12-01 10:00:00=4/2 | Петя#0@2026-12-01 11:00:00=1/1 | Игрок#1@=1/1 | "
               "маша#1@2026-12-02 09:00:00=2/2 | маша#1@2026-12-03 09:00:00=1/0 | "
               "маша#1@2026-12-04 09:00:00=1/1 | Игрок#1@2026-12-04 10:00:00=1/0 | "
               "Игрок#3@=1/0 | Петя#3@=1/1 | Вася#3@=2/2 | Петя#3@2026-12-16 08:00:00=1/0")
        << QStringLiteral(
               "Класс-1/История.txt | Класс-2/ИСТОРИЯ.TXT | Класс-2/копия/История.txt=copy of 0 | "
               "ручная/История.txt | старое/история.txt=copy of 0")
        << QString();
    QTest::newRow("one computer's folder, whose link back to the stick leads nowhere new")
        << QStringList{QStringLiteral("Класс-1")} << QStringLiteral("Маша | Петя") << firstComputer
        << firstTimes << firstRuns << QStringLiteral("Класс-1/История.txt") << QString();
    QTest::newRow("a history given twice and its copy: counted once")
        << QStringList{QStringLiteral("Класс-1/История.txt"), QStringLiteral("Класс-1/История.txt"),
                       QStringLiteral("Класс-2/копия/История.txt")}
        << QStringLiteral("Маша | Петя") << firstComputer << firstTimes << firstRuns
        << QStringLiteral("Класс-1/История.txt | Класс-2/копия/История.txt=copy of 0") << QString();
    // Now the copy is read first and counts; the history it copies is the copy. Of the spellings
    // seen once each, «МАША » is read before «Маша».
    QTest::newRow("the other computer first")
        << QStringList{QStringLiteral("Класс-2"), QStringLiteral("Класс-1")}
        << QStringLiteral("Игрок | маша (МАША , Маша) | Петя")
        << QStringLiteral(
               "Игрок:2=2/1/1/0 | Игрок#0:2=2/1/1/0 | "
               "маша:3=3/3/0/0 | маша:4=2/1/0/1 | маша:5=2/1/1/0 | маша:6=1/0/0/1 | "
               "маша#0:3=2/2/0/0 | маша#0:4=2/1/0/1 | маша#1:3=1/1/0/0 | маша#1:5=2/1/1/0 | "
               "маша#1:6=1/0/0/1 | Петя:4=1/1/0/0 | Петя#1:4=1/1/0/0")
        << QStringLiteral(
               "Игрок@?:2=1/1/0/0 | Игрок@7000:2=1/0/1/0 | маша@?:3=2/2/0/0 | "
               "маша@?:5=1/0/1/0 | маша@3000:5=1/1/0/0 | маша@3000:6=1/0/0/1 | "
               "маша@7000:3=1/1/0/0 | маша@7000:4=2/1/0/1 | Петя@3000:4=1/1/0/0")
        << QStringLiteral(
               "Игрок#0@=1/1 | маша#0@2026-12-02 09:00:00=2/2 | маша#0@2026-12-03 09:00:00=1/0 | "
               "маша#0@2026-12-04 09:00:00=1/1 | Игрок#0@2026-12-04 10:00:00=1/0 | "
               "маша#1@2026-12-01 10:00:00=4/2 | Петя#1@2026-12-01 11:00:00=1/1")
        << QStringLiteral(
               "Класс-2/ИСТОРИЯ.TXT | Класс-2/копия/История.txt | Класс-1/История.txt=copy of 1")
        << QString();
    QTest::newRow("a hidden folder named is searched")
        << QStringList{QStringLiteral(".Trash-1000")} << QStringLiteral("Удалённый")
        << QStringLiteral("Удалённый:9=1/1/0/0 | Удалённый#0:9=1/1/0/0")
        << QStringLiteral("Удалённый@?:9=1/1/0/0")
        << QStringLiteral("Удалённый#0@2026-11-01 10:00:00=1/1")
        << QStringLiteral(".Trash-1000/История.txt") << QString();
    QTest::newRow("a file is a history whatever its name; what is not there is told")
        << QStringList{QStringLiteral("нет-такой"), QStringLiteral("пусто"),
                       QStringLiteral("заметки.txt"), QStringLiteral("Класс-1/")}
        << QStringLiteral("Маша | Петя")
        << QString(firstComputer).replace(QStringLiteral("#0"), QStringLiteral("#1")) << firstTimes
        << QString(firstRuns).replace(QStringLiteral("#0"), QStringLiteral("#1"))
        << QStringLiteral("заметки.txt | Класс-1/История.txt")
        << QStringLiteral("нет-такой=missing | пусто=no history");
}

void TestHistories::readsManyHistories() {
    QFETCH(QStringList, paths);
    QFETCH(QString, players);
    QFETCH(QString, counts);
    QFETCH(QString, times);
    QFETCH(QString, runs);
    QFETCH(QString, sources);
    QFETCH(QString, problems);
    QStringList given;
    for (const QString& path : paths) {
        given << QDir(Stick()).filePath(path);
    }
    const HistoriesRead read = ReadHistoriesAt(Native(given));
    QCOMPARE(Players(read.figures), players);
    QCOMPARE(Counts(read.figures), counts);
    QCOMPARE(Times(read.figures), times);
    QCOMPARE(Runs(read.figures), runs);
    QCOMPARE(Sources(read.figures, Stick()), sources);
    QCOMPARE(Problems(read.problems, Stick()), problems);
}

void TestHistories::joinsSpellings_data() {
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("samePlayer");

    QTest::newRow("capitals") << QStringLiteral("Маша") << QStringLiteral("МАША") << true;
    QTest::newRow("small letters") << QStringLiteral("Маша") << QStringLiteral("маша") << true;
    QTest::newRow("spaces and tabs around")
        << QStringLiteral("Маша") << QStringLiteral(" \tМАША  ") << true;
    QTest::newRow("Ё") << QStringLiteral("Ёжик") << QStringLiteral("ёжик") << true;
    QTest::newRow("Ukrainian and Belarusian letters")
        << QStringLiteral("ҐЄІЇЎ") << QStringLiteral("ґєіїў") << true;
    QTest::newRow("Serbian and Macedonian letters")
        << QStringLiteral("ЂЃЉЊЌЋЏЈЅ") << QStringLiteral("ђѓљњќћџјѕ") << true;
    QTest::newRow("Latin") << QStringLiteral("Ivan") << QStringLiteral("IVAN") << true;
    QTest::newRow("a space inside counts")
        << QStringLiteral("Маша") << QStringLiteral("Ма ша") << false;
    QTest::newRow("Е is not Ё") << QStringLiteral("Ежик") << QStringLiteral("Ёжик") << false;
    QTest::newRow("another name") << QStringLiteral("Маша") << QStringLiteral("Миша") << false;
}

void TestHistories::joinsSpellings() {
    QFETCH(QString, one);
    QFETCH(QString, other);
    QFETCH(bool, samePlayer);
    HistoryReader reader;
    for (const QString& name : {one, other}) {
        reader.Take(historystick::Cp1251Lines(
                        {qPrintable(name + QStringLiteral(" :> 01.12.2026 10:00:00"))})
                        .chopped(2)
                        .toStdString());
    }
    const HistoryFigures figures = std::move(reader).Finish();
    QCOMPARE(figures.players.size(), samePlayer ? std::size_t{1} : std::size_t{2});
    QCOMPARE(figures.runs.size(), std::size_t{2});
    // Either spelling is seen once: the first read names the player.
    QCOMPARE(QString::fromStdString(figures.players[0].name), one);
}

void TestHistories::readingChangesNothing() {
    const QStringList before = TreeState(Stick());
    const QString current = QDir::currentPath();
    const HistoriesRead read = ReadHistoriesAt(Native({Stick()}));
    QCOMPARE(read.figures.CountedSources(), std::size_t{3});
    // Every file and folder as it was, to the nanosecond, and nothing new beside them.
    QCOMPARE(TreeState(Stick()), before);
    // Nor is the program left standing in the stick's folders, which would keep it busy.
    QCOMPARE(QDir::currentPath(), current);
}

void TestHistories::searchEndsAndTellsWhatItCouldNot() {
    const QDir top(dir_->filePath(QStringLiteral("search")));
    QVERIFY(top.mkpath(QStringLiteral("a/b")) && top.mkpath(QStringLiteral("d")) &&
            top.mkpath(QStringLiteral("f")) && top.mkpath(QStringLiteral("закрыто")));
    WriteBytes(top.filePath(QStringLiteral("a/История.txt")), historystick::kFirstComputer);
    WriteBytes(top.filePath(QStringLiteral("d/История.txt")), historystick::kSecondComputer);
    WriteBytes(top.filePath(QStringLiteral("закрыто/История.txt")), historystick::kHandEdited);
    // Back to a folder above, and round through two links; one that leads nowhere.
    QVERIFY(QFile::link(QStringLiteral("../.."), top.filePath(QStringLiteral("a/b/назад"))));
    QVERIFY(QFile::link(QStringLiteral("../d"), top.filePath(QStringLiteral("a/c"))));
    QVERIFY(QFile::link(QStringLiteral("../a"), top.filePath(QStringLiteral("d/e"))));
    QVERIFY(QFile::link(QStringLiteral("нигде"), top.filePath(QStringLiteral("g"))));
    // A FIFO would block whoever opened it for reading.
    for (const char* fifo : {"f/История.txt", "h"}) {
        QCOMPARE(mkfifo(QFile::encodeName(top.filePath(QString::fromUtf8(fifo))).constData(), 0644),
                 0);
    }
    QVERIFY(chmod(QFile::encodeName(top.filePath(QStringLiteral("закрыто"))).constData(), 0) == 0);
    QVERIFY(chmod(QFile::encodeName(dir_->path()).constData(), 0755) == 0);

    // As a player who may not open the shut folder: root may open any.
    const std::vector<std::string> paths =
        Native({top.path(), top.filePath(QStringLiteral("g")), top.filePath(QStringLiteral("h"))});
    const std::optional<std::string> found = AsNobody([&] {
        const HistorySearch search = FindHistories(paths);
        std::string told;
        for (const std::string& file : search.files) {
            told += "file " + file + "\n";
        }
        for (const SearchProblem& problem : search.problems) {
            told += "problem " + std::to_string(static_cast<int>(problem.kind)) + " " +
                    problem.path + "\n";
        }
        return told;
    });
    QVERIFY(found);
    const auto in = [&](const char* path) {
        return QFile::encodeName(top.filePath(QString::fromUtf8(path))).toStdString();
    };
    const auto kind = [](SearchProblem::Kind k) { return std::to_string(static_cast<int>(k)); };
    QCOMPARE(*found, "file " + in("a/История.txt") + "\n" +        // a's own first
                         "file " + in("a/c/История.txt") + "\n" +  // d, through the link
                         "problem " + kind(SearchProblem::Kind::NotSearched) + " " + in("закрыто") +
                         "\n" + "problem " + kind(SearchProblem::Kind::Missing) + " " + in("g") +
                         "\n" + "problem " + kind(SearchProblem::Kind::NotAHistory) + " " +
                         in("h") + "\n");
}

QTEST_GUILESS_MAIN(TestHistories)
#include "tst_histories.moc"
