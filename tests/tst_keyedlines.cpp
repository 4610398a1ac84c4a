/*
 * Checks lists of text lines in which some lines hold a key directly followed by its value, such
 * as "tim=5". Lookup finds the key anywhere in a line and takes the last line that has it; reading
 * and writing a value follow the same rule. Each lookup row runs through FindKeyLine(),
 * GetKeyValue() and KeyedLine() together, so the three must agree, while SetKeyValue() is judged
 * by the whole list it leaves.
 */
#include <QTest>

#include "tests/support/linelisttesting.h"
#include "textfiles/keyedlines.h"

class KeyedLinesTest : public QObject {
    Q_OBJECT

private slots:
    void lineAt_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("first") << 0 << QByteArray("a");
        QTest::newRow("last") << 2 << QByteArray("c");
        QTest::newRow("before the first") << -1 << QByteArray();
        // Index 3 is the first one past "a", "b", "c"; like a negative index it gives an empty
        // line.
        QTest::newRow("the count") << 3 << QByteArray();
        QTest::newRow("far out") << 1000000 << QByteArray();
    }

    void lineAt() {
        QFETCH(int, index);
        QFETCH(QByteArray, line);
        QCOMPARE(QByteArray::fromStdString(LineAt(LineList{"a", "b", "c"}, index)), line);
    }

    void keyLookup_data() {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("value");  // with the fallback "def"
        QTest::newRow("key inside a later line")
            << QByteArrayList{"tim=1", "xtim=2"} << QByteArray("tim=") << 1 << QByteArray("2");
        QTest::newRow("last of several") << QByteArrayList{"tim=1", "legko=3", "tim=7", "x"}
                                         << QByteArray("tim=") << 2 << QByteArray("7");
        // The value starts after the first match, four characters in, so the second "tim=" belongs
        // to the value.
        QTest::newRow("value after the first occurrence")
            << QByteArrayList{"tim=tim=5"} << QByteArray("tim=") << 0 << QByteArray("tim=5");
        QTest::newRow("empty value, not the fallback")
            << QByteArrayList{"tim="} << QByteArray("tim=") << 0 << QByteArray();
        QTest::newRow("nothing trimmed")
            << QByteArrayList{" tim= 7 "} << QByteArray("tim=") << 0 << QByteArray(" 7 ");
        QTest::newRow("letter case counts")
            << QByteArrayList{"TIM=5"} << QByteArray("tim=") << -1 << QByteArray("def");
        // An empty key is contained in any text, so without a rule of its own it would match the
        // last line here.
        QTest::newRow("empty key matches nothing")
            << QByteArrayList{"tim=5", ""} << QByteArray() << -1 << QByteArray("def");
        QTest::newRow("empty list")
            << QByteArrayList() << QByteArray("legko=") << -1 << QByteArray("def");
    }

    void keyLookup() {
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArray, key);
        QFETCH(int, index);
        QFETCH(QByteArray, value);
        const LineList list = Lines(lines);
        QCOMPARE(FindKeyLine(list, key.toStdString()), index);
        QCOMPARE(QByteArray::fromStdString(GetKeyValue(list, key.toStdString(), "def")), value);
        // The key passed in goes in front of whatever value was found or defaulted: the "TIM=5"
        // row gives "tim=def".
        QCOMPARE(QByteArray::fromStdString(KeyedLine(list, key.toStdString(), "def")), key + value);
    }

    void keyedLineOnEmptyList() { QCOMPARE(KeyedLine({}, "legko=", "3"), std::string("legko=3")); }

    void setKeyValue_data() {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArrayList>("after");
        // The holder is rewritten as key plus value, so the "x" before the key is lost as well.
        QTest::newRow("text before the key dropped")
            << QByteArrayList{"xdlinax=7"} << QByteArray("dlinax=") << QByteArray("9")
            << QByteArrayList{"dlinax=9"};
        QTest::newRow("only the last holder changes")
            << QByteArrayList{"tim=1", "a", "tim=2", "b"} << QByteArray("tim=") << QByteArray("3")
            << QByteArrayList{"tim=1", "a", "tim=3", "b"};
        QTest::newRow("empty value") << QByteArrayList{"legko=3"} << QByteArray("legko=")
                                     << QByteArray() << QByteArrayList{"legko="};
        // Never done by the program, which puts every key into its list first.
        QTest::newRow("missing key added at the end")
            << QByteArrayList{"a"} << QByteArray("tim=") << QByteArray("5")
            << QByteArrayList{"a", "tim=5"};
    }

    void setKeyValue() {
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArrayList, after);
        LineList list = Lines(lines);
        SetKeyValue(list, key.toStdString(), value.toStdString());
        // Comparing the whole list also shows that no other line was changed, moved or added.
        QCOMPARE(Lines(list), after);
    }
};

QTEST_GUILESS_MAIN(KeyedLinesTest)
#include "tst_keyedlines.moc"
