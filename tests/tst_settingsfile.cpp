#include <sys/stat.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/platformfiles.h"
#include "settings/settingsfile.h"
#include "tests/support/filebytes.h"
#include "tests/support/settingsfilebytes.h"
#include "textfiles/textfiles.h"
#include "windows/apptitle.h"
#include "windows/cp1251text.h"
#include "windows/errorbox.h"

namespace {

QByteArray Cp1251(const QString& text) {
    const std::string bytes = ToCp1251(text);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadNormalisesAndReads_data();
    void loadNormalisesAndReads();
    void storeRewritesTheFourLines();
    void unreadableFileIsNotOverwritten();
    void normalFileIsNotRewritten_data();
    void normalFileIsNotRewritten();

private:
    QString FilePath() const { return dir_->filePath(QStringLiteral("Программа.ini")); }
    std::string Path() const {
        return (dir_->path() + QStringLiteral("\\Программа.ini")).toStdString();
    }
    QByteArray FileBytes() const;
    void WriteFile(const QByteArray& bytes) const;

    std::unique_ptr<QTemporaryDir> dir_;
    QStringList errors_;
};

void SettingsFileTest::initTestCase() {
    SetApplicationTitle(QStringLiteral("Сочтилка"));
    SetRetryPause([](int) {});
}

void SettingsFileTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    errors_.clear();
    SetErrorBoxSink([this](const QString& text) { errors_.append(text); });
}

void SettingsFileTest::cleanup() {
    SetErrorBoxSink({});
}

QByteArray SettingsFileTest::FileBytes() const {
    return ReadBytes(FilePath());
}

void SettingsFileTest::WriteFile(const QByteArray& bytes) const {
    WriteBytes(FilePath(), bytes);
}

void SettingsFileTest::loadNormalisesAndReads_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QList<int>>("values");  // dlinax, dlinay, tim, legko
    QTest::addColumn<int>("errorBoxes");

    const QString twentyDigits = QStringLiteral("12345678901234567890");
    QTest::newRow("no file") << false << QString() << SettingsFileBytes("7", "5", "5000", "3")
                             << QList<int>{7, 5, 5000, 3} << 0;
    QTest::newRow("extra lines, other first line")
        << true
        << QStringLiteral(
               "[Старая программа]\r\n; комментарий\r\ntim=8000\r\n[x]\r\nlegko=4\r\n"
               "dlinay=6\r\nчто-то ещё\r\ndlinax=9")
        << SettingsFileBytes("9", "6", "8000", "4") << QList<int>{9, 6, 8000, 4} << 0;
    QTest::newRow("not a number stays as written")
        << true << QStringLiteral("dlinax=abc\r\n") << SettingsFileBytes("abc", "5", "5000", "3")
        << QList<int>{0, 5, 5000, 3} << 0;
    QTest::newRow("digits with a space")
        << true << QStringLiteral("dlinax=1 0\r\n") << SettingsFileBytes("1 0", "5", "5000", "3")
        << QList<int>{10, 5, 5000, 3} << 0;
    QTest::newRow("no clamping") << true << QStringLiteral("dlinax=12\r\nlegko=50\r\n")
                                 << SettingsFileBytes("12", "5", "5000", "50")
                                 << QList<int>{12, 5, 5000, 50} << 0;
    QTest::newRow("later line wins")
        << true << QStringLiteral("tim=3000\r\ntim=7000\r\n")
        << SettingsFileBytes("7", "5", "7000", "3") << QList<int>{7, 5, 7000, 3} << 0;
    QTest::newRow("letter case counts")
        << true << QStringLiteral("DLINAX=9\r\n") << SettingsFileBytes("7", "5", "5000", "3")
        << QList<int>{7, 5, 5000, 3} << 0;
    QTest::newRow("key inside a longer word")
        << true << QStringLiteral("xtim=800\r\n") << SettingsFileBytes("7", "5", "800", "3")
        << QList<int>{7, 5, 800, 3} << 0;
    QTest::newRow("empty value") << true << QStringLiteral("legko=\r\n")
                                 << SettingsFileBytes("7", "5", "5000", "")
                                 << QList<int>{7, 5, 5000, 0} << 0;
    QTest::newRow("value too long keeps its default")
        << true << QStringLiteral("tim=%1\r\n").arg(twentyDigits)
        << SettingsFileBytes("7", "5", twentyDigits, "3") << QList<int>{7, 5, 5000, 3} << 1;
    QTest::newRow("two values too long, one box")
        << true << QStringLiteral("dlinax=%1\r\nlegko=-%1\r\n").arg(twentyDigits)
        << SettingsFileBytes(twentyDigits, "5", "5000", "-" + twentyDigits)
        << QList<int>{7, 5, 5000, 3} << 1;
}

void SettingsFileTest::loadNormalisesAndReads() {
    QFETCH(bool, fileThere);
    QFETCH(QString, content);
    QFETCH(QByteArray, written);
    QFETCH(QList<int>, values);
    QFETCH(int, errorBoxes);
    if (fileThere) {
        WriteFile(Cp1251(content));
    }

    SettingsFile file(Path());
    const GameSettings settings = file.LoadAndNormalise();

    QCOMPARE(FileBytes(), written);
    QCOMPARE((QList<int>{settings.dlinax, settings.dlinay, settings.tim, settings.legko}), values);
    QCOMPARE(errors_.size(), errorBoxes);
    QCOMPARE(file.lines().size(), std::size_t{7});
}

void SettingsFileTest::storeRewritesTheFourLines() {
    WriteFile(Cp1251(QStringLiteral("xdlinax=12\r\ntim=1\r\n")));
    SettingsFile file(Path());
    file.LoadAndNormalise();

    file.Store(GameSettings{10, 6, 1000, 2});
    QCOMPARE(FileBytes(), SettingsFileBytes("10", "6", "1000", "2"));
    file.Store(GameSettings{5, 5, 10000, 10});
    QCOMPARE(FileBytes(), SettingsFileBytes("5", "5", "10000", "10"));
}

// A file held by another copy of the program through every try keeps the player's settings.
void SettingsFileTest::unreadableFileIsNotOverwritten() {
    const QByteArray original = Cp1251(QStringLiteral("dlinax=9\r\nмоя строка\r\n"));
    WriteFile(original);
    const platform::FileLock lock =
        platform::FileLock::Acquire(QFile::encodeName(FilePath()).toStdString(), true, 0);
    QVERIFY(lock.state() == platform::FileLock::State::Held);

    SettingsFile file(Path());
    const GameSettings settings = file.LoadAndNormalise();

    QCOMPARE(settings.dlinax, 7);
    QCOMPARE(FileBytes(), original);
}

void SettingsFileTest::normalFileIsNotRewritten_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("rewritten");

    const QByteArray normal = SettingsFileBytes("10", "6", "1000", "2");
    QTest::newRow("already in normal form") << normal << false;
    QTest::newRow("LF line ends") << QByteArray(normal).replace("\r\n", "\n") << true;
    QTest::newRow("lone CR line ends") << QByteArray(normal).replace("\r\n", "\r") << true;
    QTest::newRow("last line not ended") << normal.chopped(2) << true;
    QTest::newRow("a zero byte after the lines") << normal + QByteArray(1, '\0') << true;
    QTest::newRow("an empty line after the lines") << normal + "\r\n" << true;
    QTest::newRow("another title") << QByteArray(normal).replace(Cp1251(QStringLiteral("Сочтилка")),
                                                                 Cp1251(QStringLiteral("Игра")))
                                   << true;
}

// A save replaces the file by a new one, so a rewrite shows in the inode.
void SettingsFileTest::normalFileIsNotRewritten() {
    QFETCH(QByteArray, content);
    QFETCH(bool, rewritten);
    WriteFile(content);
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(FilePath()).constData(), &before), 0);

    SettingsFile file(Path());
    const GameSettings settings = file.LoadAndNormalise();

    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(FilePath()).constData(), &after), 0);
    QCOMPARE(FileBytes(), SettingsFileBytes("10", "6", "1000", "2"));
    QCOMPARE((QList<int>{settings.dlinax, settings.dlinay, settings.tim, settings.legko}),
             (QList<int>{10, 6, 1000, 2}));
    QCOMPARE(after.st_ino != before.st_ino, rewritten);
    if (!rewritten) {
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"
