/*
 * Checks two lenient conversions from bytes to integers. StrToIntLoose() drops whatever is neither
 * a digit nor a minus ahead of the first digit, and throws ConversionError when the remaining
 * number does not fit 64 bits. StrToInt32Loose() accepts the same text but keeps the low 32 bits,
 * so large values wrap instead of failing.
 */
#include <QTest>
#include <limits>

#include "textfiles/strtointloose.h"

class StrToIntLooseTest : public QObject {
    Q_OBJECT

private slots:
    void converts_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("space inside") << QByteArray("1 0") << qint64(10);
        // A minus after a digit is dropped like any other character, which joins 5 and 3 into 53.
        QTest::newRow("minus inside") << QByteArray("5-3") << qint64(53);
        QTest::newRow("two minus signs") << QByteArray("--5") << qint64(-5);
        QTest::newRow("comma") << QByteArray("1,5") << qint64(15);
        QTest::newRow("letters only") << QByteArray("abc") << qint64(0);
        QTest::newRow("empty") << QByteArray() << qint64(0);
        QTest::newRow("lone minus") << QByteArray("-") << qint64(0);
        QTest::newRow("minus zero") << QByteArray("-0") << qint64(0);
        // Letters between the minus and the first digit do not cancel the sign, and a second minus
        // does not flip it back.
        QTest::newRow("minus after letters") << QByteArray("a-b-1") << qint64(-1);
        QTest::newRow("trailing minus") << QByteArray("1-") << qint64(1);
        QTest::newRow("plus dropped") << QByteArray("+7") << qint64(7);
        // Longer than any 64-bit number, yet it fits: the value decides, not the count of digits.
        QTest::newRow("leading zeros") << QByteArray("0000000000000000000000007") << qint64(7);
        // Bytes above 0x7F are negative where char is signed and still have to be skipped. The
        // space also ends the last hex escape, which would otherwise swallow the digits.
        QTest::newRow("Cyrillic around") << QByteArray("\xD7\xE8\xF1\xEB\xEE 42") << qint64(42);
        QTest::newRow("largest") << QByteArray("9223372036854775807")
                                 << std::numeric_limits<qint64>::max();
        // Its magnitude is one more than the largest positive value, so reading the digits as
        // positive and negating afterwards would overflow.
        QTest::newRow("smallest") << QByteArray("-9223372036854775808")
                                  << std::numeric_limits<qint64>::min();
    }

    void converts() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, value);
        QCOMPARE(StrToIntLoose(text.toStdString()), value);
    }

    void tooLongFails_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("number");  // what the error names
        QTest::newRow("twenty digits")
            << QByteArray("12345678901234567890") << QByteArray("12345678901234567890");
        // The error names the number after the spaces have been dropped, not the text as given.
        QTest::newRow("one above the largest")
            << QByteArray("9 223 372 036 854 775 808") << QByteArray("9223372036854775808");
        QTest::newRow("one below the smallest")
            << QByteArray("-9223372036854775809") << QByteArray("-9223372036854775809");
    }

    void tooLongFails() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, number);
        try {
            StrToIntLoose(text.toStdString());
            // Reached when nothing was thrown; an exception of another type would pass the handler
            // below and fail the run.
            QFAIL("converted a number outside 64 bits");
        } catch (const ConversionError& error) {
            QVERIFY2(QByteArray(error.what()).contains(number), error.what());
        }
    }

    void low32Bits_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint32>("value");
        QTest::newRow("small") << QByteArray("7") << qint32(7);
        // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
        // literal would give a wider type.
        QTest::newRow("2^31 wraps") << QByteArray("2147483648") << qint32(-2147483647 - 1);
        QTest::newRow("2^32 + 1") << QByteArray("4294967297") << qint32(1);
        // Wrapping adds 2^32: 4294967296 - 2147483649 = 2147483647.
        QTest::newRow("below -2^31") << QByteArray("-2147483649") << qint32(2147483647);
        // The low 32 bits of 2^63 - 1 are all ones, which is -1 as a signed value.
        QTest::newRow("largest 64-bit") << QByteArray("9223372036854775807") << qint32(-1);
    }

    void low32Bits() {
        QFETCH(QByteArray, text);
        QFETCH(qint32, value);
        QCOMPARE(StrToInt32Loose(text.toStdString()), value);
    }
};

QTEST_GUILESS_MAIN(StrToIntLooseTest)
#include "tst_strtointloose.moc"
