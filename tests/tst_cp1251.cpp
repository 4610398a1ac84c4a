/*
 * Checks the conversion between Unicode text and the one-byte code page 1251 in both directions,
 * against fixed pairs and then over all 256 byte values. The two encoders differ on a character
 * without a byte: ToCp1251 puts a question mark in its place, while Utf8ToCp1251 reports failure
 * for the whole name. Qt Test pairs each slot with the _data slot of the same name and runs it
 * once per row, so the columns fetched must match those added there.
 */
#include <QSet>
#include <QTest>

#include "textfiles/cp1251.h"
#include "windows/cp1251text.h"

class Cp1251Test : public QObject {
    Q_OBJECT

private slots:
    void knownCodePoints_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("unicode");
        QTest::newRow("zero") << 0x00 << 0x0000;
        QTest::newRow("A") << 0x41 << 0x0041;
        QTest::newRow("DEL") << 0x7F << 0x007F;
        QTest::newRow("Ђ") << 0x80 << 0x0402;
        QTest::newRow("€") << 0x88 << 0x20AC;
        QTest::newRow("en dash") << 0x96 << 0x2013;
        // The code page assigns no character to 0x98; mapping it to U+0098 is what lets all 256
        // bytes decode differently and come back.
        QTest::newRow("undefined 0x98") << 0x98 << 0x0098;
        QTest::newRow("™") << 0x99 << 0x2122;
        QTest::newRow("no-break space") << 0xA0 << 0x00A0;
        QTest::newRow("Ё") << 0xA8 << 0x0401;
        QTest::newRow("«") << 0xAB << 0x00AB;
        QTest::newRow("ё") << 0xB8 << 0x0451;
        QTest::newRow("№") << 0xB9 << 0x2116;
        QTest::newRow("ї") << 0xBF << 0x0457;
        QTest::newRow("А") << 0xC0 << 0x0410;
        QTest::newRow("Я") << 0xDF << 0x042F;
        QTest::newRow("а") << 0xE0 << 0x0430;
        QTest::newRow("я") << 0xFF << 0x044F;
    }

    void knownCodePoints() {
        QFETCH(int, byte);
        QFETCH(int, unicode);
        // The count constructor keeps the zero row one byte long; a C string would be empty there.
        const std::string bytes(1, static_cast<char>(byte));
        QCOMPARE(FromCp1251(bytes), QString(QChar(unicode)));
        QCOMPARE(ToCp1251(QString(QChar(unicode))), bytes);
        QVERIFY(HasCp1251Form(QChar(unicode)));
    }

    void everyByteRoundTrips() {
        std::string all;
        // The counter is an int because an 8-bit one would wrap before reaching 256.
        for (int byte = 0; byte < 256; ++byte) {
            all.push_back(static_cast<char>(byte));
        }
        const QString decoded = FromCp1251(all);
        QCOMPARE(decoded.size(), 256);
        QCOMPARE(QSet<QChar>(decoded.begin(), decoded.end()).size(), 256);  // no two bytes alike
        QCOMPARE(ToCp1251(decoded), all);
    }

    void noFormBecomesQuestionMark_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ä") << QString::fromUtf8("aäb") << QByteArray("a?b");
        QTest::newRow("CJK") << QString::fromUtf8("文件") << QByteArray("??");
        // The emoji is two UTF-16 units, a surrogate pair, yet must give a single question mark:
        // three bytes in all.
        QTest::newRow("outside the BMP is one character")
            << QString::fromUtf8("Ё😀ё") << QByteArray("\xA8?\xB8");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
        QTest::newRow("U+0099 is not 0x99") << QString(QChar(0x0099)) << QByteArray("?");
    }

    // File names arrive as UTF-8; a name converts only when each of its characters has a byte.
    void utf8Names_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<bool>("converts");
        QTest::newRow("ASCII") << QByteArray("Programma.ini") << true;
        QTest::newRow("Cyrillic") << QByteArray("История.txt") << true;
        QTest::newRow("Ё and №") << QByteArray("Ёж№1") << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("ä has no byte") << QByteArray("aäb") << false;
        QTest::newRow("outside the BMP") << QByteArray("a😀") << false;
        QTest::newRow("cut sequence") << QByteArray("\xD0") << false;
        QTest::newRow("stray continuation") << QByteArray("a\x80") << false;
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
        // E0 90 AF decodes to 0x10 << 6 | 0x2F = U+042F, which has the byte 0xDF, so only the
        // overlong form can be the reason to refuse it.
        QTest::newRow("overlong Я") << QByteArray("\xE0\x90\xAF") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << false;
    }

    void utf8Names() {
        QFETCH(QByteArray, utf8);
        QFETCH(bool, converts);
        // What a failed conversion leaves here is not checked.
        std::string bytes;
        QCOMPARE(Utf8ToCp1251(utf8.toStdString(), bytes), converts);
        if (converts) {
            // The same bytes the windows' own conversion gives.
            QCOMPARE(bytes, ToCp1251(QString::fromUtf8(utf8)));
        }
    }

    void noFormBecomesQuestionMark() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(ToCp1251(text)), bytes);
        for (const QChar character : text) {
            // The loop visits UTF-16 units, and half of a pair is no character to ask about.
            if (!character.isSurrogate()) {
                // Ё and ё are the only non-ASCII characters with a byte in these rows; a row with
                // another one must extend this condition.
                QCOMPARE(HasCp1251Form(character), character.unicode() < 0x80 ||
                                                       character.unicode() == 0x0401 ||
                                                       character.unicode() == 0x0451);
            }
        }
    }
};

QTEST_GUILESS_MAIN(Cp1251Test)
#include "tst_cp1251.moc"
