#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "history/historylog.h"
#include "tests/support/filebytes.h"
#include "tests/support/fixedmoment.h"
#include "textfiles/textfiles.h"
#include "windows/clock.h"
#include "windows/cp1251text.h"

namespace {

// 05.03.2024 14:07:09 and most of a second more, which a stamp never rounds up.
DateTime SampleMoment() {
    return After(StartMoment(), 750);
}

}  // namespace

class HistoryLogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void ensureMakesTheFileOnce();
    void recordsAppendTheirLines_data();
    void recordsAppendTheirLines();
    void unwrittenLinesFollowLaterInOrder();

private:
    QString FilePath() const { return dir_->filePath(QStringLiteral("История.txt")); }
    QByteArray FileBytes() const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<HistoryLog> log_;
};

void HistoryLogTest::initTestCase() {
    SetRetryPause([](int) {});
    SetNowSource(SampleMoment);
}

void HistoryLogTest::cleanupTestCase() {
    SetNowSource({});
}

void HistoryLogTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    log_ = std::make_unique<HistoryLog>(
        (dir_->path() + QStringLiteral("\\История.txt")).toStdString());
}

QByteArray HistoryLogTest::FileBytes() const {
    return ReadBytes(FilePath());
}

void HistoryLogTest::ensureMakesTheFileOnce() {
    QVERIFY(!QFile::exists(FilePath()));
    log_->Ensure();
    QCOMPARE(FileBytes(), QByteArray());

    log_->RecordSettings(GameSettings{});
    log_->Ensure();
    QCOMPARE(FileBytes(), QByteArray::fromStdString(ToCp1251(QStringLiteral(
                              "   Параметры: dlinax = 7; dlinay = 5; tim = 5000; legko = 3\r\n"))));
}

void HistoryLogTest::recordsAppendTheirLines_data() {
    QTest::addColumn<std::function<void(HistoryLog&)>>("record");
    QTest::addColumn<QString>("line");

    QTest::newRow("name") << std::function<void(HistoryLog&)>([](HistoryLog& log) {
        log.RecordName(QStringLiteral("Аня"));
    }) << QStringLiteral("Аня :> 05.03.2024 14:07:09");
    QTest::newRow("name with a percent sign")
        << std::function<void(HistoryLog&)>(
               [](HistoryLog& log) { log.RecordName(QStringLiteral("%2 %1")); })
        << QStringLiteral("%2 %1 :> 05.03.2024 14:07:09");
    QTest::newRow("win with no cube") << std::function<void(HistoryLog&)>([](HistoryLog& log) {
        log.RecordVerdict(kWinLine, 0, 0);
    }) << QStringLiteral("   Победа! Всего \"0\"");
    QTest::newRow("loss to an empty answer")
        << std::function<void(HistoryLog&)>(
               [](HistoryLog& log) { log.RecordVerdict(kLossLine, 7, 0); })
        << QStringLiteral("   Поражение! Правильно 7, а не 0!");
    QTest::newRow("loss to a negative answer")
        << std::function<void(HistoryLog&)>(
               [](HistoryLog& log) { log.RecordVerdict(kLossLine, 12, -3); })
        << QStringLiteral("   Поражение! Правильно 12, а не -3!");
    QTest::newRow("settings") << std::function<void(HistoryLog&)>([](HistoryLog& log) {
        log.RecordSettings(GameSettings{10, 5, 1000, 2});
    }) << QStringLiteral("   Параметры: dlinax = 10; dlinay = 5; tim = 1000; legko = 2");
}

// Each record goes at the end of what the file held, in Windows-1251 with CR LF.
void HistoryLogTest::recordsAppendTheirLines() {
    QFETCH(std::function<void(HistoryLog&)>, record);
    QFETCH(QString, line);
    const QString earlier = QStringLiteral("Игрок :> 01.01.2024 00:00:00\r\n");
    WriteBytes(FilePath(), QByteArray::fromStdString(ToCp1251(earlier)));

    record(*log_);

    QCOMPARE(FileBytes(), QByteArray::fromStdString(ToCp1251(earlier + line + "\r\n")));
}

// A line the file does not take (read-only here, as a file held for too long) goes in, in its
// place, with the next line that gets through, or when the log ends.
void HistoryLogTest::unwrittenLinesFollowLaterInOrder() {
    const auto readOnly = [this](bool on) {
        return QFile::setPermissions(FilePath(),
                                     on ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
    };
    // Lines told apart by their number.
    const auto record = [this](int number) { log_->RecordVerdict(kWinLine, number, number); };
    const auto lines = [](std::initializer_list<int> numbers) {
        QByteArray bytes = "first\r\n";
        for (const int number : numbers) {
            bytes += QByteArray::fromStdString(
                ToCp1251(QStringLiteral("   Победа! Всего \"%1\"\r\n").arg(number)));
        }
        return bytes;
    };
    WriteBytes(FilePath(), "first\r\n");
    QVERIFY(readOnly(true));
    record(1);
    record(2);
    QCOMPARE(FileBytes(), lines({}));
    QVERIFY(readOnly(false));
    record(3);
    QCOMPARE(FileBytes(), lines({1, 2, 3}));

    QVERIFY(readOnly(true));
    record(4);
    QVERIFY(readOnly(false));
    log_.reset();
    QCOMPARE(FileBytes(), lines({1, 2, 3, 4}));
}

QTEST_GUILESS_MAIN(HistoryLogTest)
#include "tst_historylog.moc"
