#include <QTest>

#include "linelist.h"

namespace {

LineList Lines(const QByteArrayList& lines) {
    LineList list;
    for (const QByteArray& line : lines) {
        list.push_back(line.toStdString());
    }
    return list;
}

QByteArrayList Lines(const LineList& lines) {
    QByteArrayList list;
    for (const std::string& line : lines) {
        list.push_back(QByteArray::fromStdString(line));
    }
    return list;
}

std::string_view View(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Lines the splitter hands over when the text comes in the given parts.
QByteArrayList SplitInParts(const QByteArray& text, const QList<qsizetype>& cuts) {
    LineList lines;
    LineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); });
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        splitter.Feed(View(text.mid(from, cut - from)));
        from = cut;
    }
    splitter.Feed(View(text.mid(from)));
    splitter.Finish();
    return Lines(lines);
}

}  // namespace

class LineListTest : public QObject {
    Q_OBJECT

private slots:
    void splitLines_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("empty") << QByteArray() << QByteArrayList();
        QTest::newRow("no break at the end") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
        QTest::newRow("break at the end adds no line")
            << QByteArray("a\r\n") << QByteArrayList{"a"};
        QTest::newRow("lone LF") << QByteArray("a\nb\n") << QByteArrayList{"a", "b"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"};
        QTest::newRow("CR CR") << QByteArray("a\r\rb") << QByteArrayList{"a", "", "b"};
        QTest::newRow("LF CR is two breaks")
            << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"};
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QByteArrayList{"a", "", "b"};
        QTest::newRow("only breaks") << QByteArray("\r\n\n\r") << QByteArrayList{"", "", ""};
        QTest::newRow("one line") << QByteArray("abc") << QByteArrayList{"abc"};
        QTest::newRow("other bytes stay")
            << QByteArray("\xC0\0\t\xFF ", 5) << QByteArrayList{QByteArray("\xC0\0\t\xFF ", 5)};
    }

    void splitLines() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, lines);
        QCOMPARE(Lines(SplitLines(View(text))), lines);
    }

    // A file arrives in pieces; wherever the cuts fall, the lines are those of the whole text.
    void splitterInParts_data() { splitLines_data(); }

    void splitterInParts() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, lines);
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            QCOMPARE(SplitInParts(text, {cut}), lines);
        }
        QList<qsizetype> everyByte;
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            everyByte << cut << cut;  // empty parts too
        }
        QCOMPARE(SplitInParts(text, everyByte), lines);
    }

    void joinLines_data() {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("two lines") << QByteArrayList{"a", "b"} << QByteArray("a\r\nb\r\n");
        QTest::newRow("no lines") << QByteArrayList() << QByteArray();
        QTest::newRow("empty lines") << QByteArrayList{"", ""} << QByteArray("\r\n\r\n");
        QTest::newRow("bytes unchanged")
            << QByteArrayList{QByteArray("\xC8\0", 2)} << QByteArray("\xC8\0\r\n", 4);
    }

    void joinLines() {
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArray, text);
        QCOMPARE(QByteArray::fromStdString(JoinLines(Lines(lines))), text);
    }
};

QTEST_GUILESS_MAIN(LineListTest)
#include "tst_linelist.moc"
