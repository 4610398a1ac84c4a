#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "textfiles/paths.h"
#include "windows/cp1251text.h"

namespace {

std::string Bytes(const QByteArray& bytes) {
    return bytes.toStdString();
}

// Windows-1251 bytes of a text written in this UTF-8 source.
QByteArray Cp(const char* utf8) {
    return QByteArray::fromStdString(ToCp1251(QString::fromUtf8(utf8)));
}

}  // namespace

class PathsTest : public QObject {
    Q_OBJECT

private slots:
    void splitPath_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("extension");
        QTest::newRow("dot in a folder name")
            << QByteArray("C:\\Игры\\a.b\\x.tar.gz") << QByteArray("C:\\Игры\\a.b")
            << QByteArray("x.tar") << QByteArray("gz");
        QTest::newRow("slash separates too") << QByteArray("C:/Игры/x.txt") << QByteArray("C:/Игры")
                                             << QByteArray("x") << QByteArray("txt");
        QTest::newRow("mixed separators, last one counts")
            << QByteArray("a/b\\c.d") << QByteArray("a/b") << QByteArray("c") << QByteArray("d");
        QTest::newRow("no separator")
            << QByteArray("x.txt") << QByteArray() << QByteArray("x") << QByteArray("txt");
        QTest::newRow("separator first")
            << QByteArray("\\x") << QByteArray() << QByteArray("x") << QByteArray();
        QTest::newRow("no extension") << QByteArray("C:\\a\\README") << QByteArray("C:\\a")
                                      << QByteArray("README") << QByteArray();
        QTest::newRow("only an extension") << QByteArray("C:\\a\\.txt") << QByteArray("C:\\a")
                                           << QByteArray() << QByteArray("txt");
        QTest::newRow("two dots at the end")
            << QByteArray("C:\\a\\b..") << QByteArray("C:\\a") << QByteArray("b.") << QByteArray();
        QTest::newRow("ends with a separator")
            << QByteArray("C:\\a\\") << QByteArray("C:\\a") << QByteArray() << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    }

    void splitPath() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, extension);
        const PathParts parts = SplitPath(Bytes(path));
        QCOMPARE(QByteArray::fromStdString(parts.folder), folder);
        QCOMPARE(QByteArray::fromStdString(parts.name), name);
        QCOMPARE(QByteArray::fromStdString(parts.extension), extension);
        QCOMPARE(QByteArray::fromStdString(FolderOf(Bytes(path))), folder);
    }

    void fileNameOf_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("fileName");
        QTest::newRow("name and extension")
            << QByteArray("C:\\a\\x.tar.gz") << QByteArray("x.tar.gz");
        QTest::newRow("no extension") << QByteArray("C:\\a\\README") << QByteArray("README");
        QTest::newRow("trailing dots dropped") << QByteArray("C:\\a\\b..") << QByteArray("b");
        QTest::newRow("one trailing dot dropped") << QByteArray("C:\\a\\b.") << QByteArray("b");
        QTest::newRow("inner dots stay") << QByteArray("C:\\a\\b...c") << QByteArray("b...c");
        QTest::newRow("only an extension") << QByteArray("C:\\a\\.txt") << QByteArray(".txt");
        QTest::newRow("ends with a separator") << QByteArray("C:\\a\\") << QByteArray();
        QTest::newRow("only a dot") << QByteArray("C:/a/.") << QByteArray();
        QTest::newRow("no folder") << QByteArray("История.txt") << QByteArray("История.txt");
    }

    void fileNameOf() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, fileName);
        QCOMPARE(QByteArray::fromStdString(FileNameOf(Bytes(path))), fileName);
    }

    void lowerCaseRu_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("lowered");
        QTest::newRow("Latin") << QByteArray("README.Txt") << QByteArray("readme.txt");
        QTest::newRow("Cyrillic") << Cp("ИСТОРИЯ.TXT") << Cp("история.txt");
        QTest::newRow("Ё stays") << Cp("ЁЛКА Ёлка ёлка") << Cp("Ёлка Ёлка ёлка");
        QTest::newRow("lower case stays") << Cp("абвяabz") << Cp("абвяabz");
        // The bytes on both sides of each lowered range.
        QTest::newRow("range edges") << QByteArray("\x40\x41\x5A\x5B\xBF\xC0\xDF\xE0\xFF")
                                     << QByteArray("\x40\x61\x7A\x5B\xBF\xE0\xFF\xE0\xFF");
        QTest::newRow("zero byte kept") << QByteArray("A\0B", 3) << QByteArray("a\0b", 3);
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void lowerCaseRu() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, lowered);
        QCOMPARE(QByteArray::fromStdString(LowerCaseRu(Bytes(text))), lowered);
    }

    void exeFolderIsTheProgramsFolder() {
        const std::string folder = ExeFolder();
        QVERIFY(!folder.empty());
        QCOMPARE(QDir(QString::fromStdString(folder)).canonicalPath(),
                 QDir(QCoreApplication::applicationDirPath()).canonicalPath());
        QVERIFY(folder.back() != '/');
    }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "tst_paths.moc"
