#include <QTest>

#include "tests/support/linelisttesting.h"
#include "textfiles/linelist.h"

namespace {

std::string_view View(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Feeds the text to a splitter or a normalizer in the parts that the cuts make.
template <typename Feeder>
void FeedInParts(Feeder& feeder, const QByteArray& text, const QList<qsizetype>& cuts) {
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        feeder.Feed(View(text.mid(from, cut - from)));
        from = cut;
    }
    feeder.Feed(View(text.mid(from)));
    feeder.Finish();
}

// Lines the splitter hands over when the text comes in the given parts.
QByteArrayList SplitInParts(const QByteArray& text, const QList<qsizetype>& cuts) {
    LineList lines;
    LineSplitter splitter([&lines](std::string_view line) { lines.emplace_back(line); });
    FeedInParts(splitter, text, cuts);
    return Lines(lines);
}

// What the normalizer gives when the text comes in the given parts.
QByteArray NormalizeInParts(const QByteArray& text, const QList<qsizetype>& cuts) {
    QByteArray normalized;
    CrLfNormalizer normalizer([&normalized](std::string_view bytes) {
        normalized.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    });
    FeedInParts(normalizer, text, cuts);
    return normalized;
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

    // The text a load and a save of its lines would write, made without splitting it.
    void normalizerInParts_data() { splitLines_data(); }

    void normalizerInParts() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, lines);
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            QCOMPARE(NormalizeInParts(text, {cut}), Joined(lines));
        }
        QList<qsizetype> everyByte;
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            everyByte << cut << cut;
        }
        QCOMPARE(NormalizeInParts(text, everyByte), Joined(lines));
    }

    // Bytes close to CR and LF in value are never taken for them, wherever the break stands.
    void findLineBreak_data() {
        QTest::addColumn<char>("lineBreak");
        QTest::addColumn<char>("filler");
        for (const char lineBreak : {'\r', '\n'}) {
            for (const char filler : {'x', '\x09', '\x0B', '\x0C', '\x0E', '\x8A', '\x8D', '\0'}) {
                QTest::addRow("break %d among %d", lineBreak, static_cast<unsigned char>(filler))
                    << lineBreak << filler;
            }
        }
    }

    void findLineBreak() {
        QFETCH(char, lineBreak);
        QFETCH(char, filler);
        const std::string none(40, filler);
        QCOMPARE(FindLineBreak(none.data(), none.data() + none.size()), none.data() + none.size());
        for (std::size_t at = 0; at < 40; ++at) {
            std::string text = none;
            text[at] = lineBreak;
            for (std::size_t from = 0; from <= at; ++from) {
                QCOMPARE(FindLineBreak(text.data() + from, text.data() + text.size()),
                         text.data() + at);
            }
            // A break just past the end of the range is not seen.
            QCOMPARE(FindLineBreak(text.data(), text.data() + at), text.data() + at);
        }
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
