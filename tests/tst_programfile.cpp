// What Windows reads from the program file itself, through its own calls: the icon Explorer and
// shortcuts show, the name and version of Properties > Details, and the manifest the loader
// applies. Run under wine on the built program, and on the zip's copy when beside it.
#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

namespace {

QString Program() {
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/sochtilka.exe");
    return QFileInfo::exists(beside) ? beside : QStringLiteral(SOCH_PROGRAM);
}

}  // namespace

class ProgramFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void version_data();
    void version();
    void icon_data();
    void icon();
    void manifest();

private:
    QByteArray versionInfo_;
    HMODULE program_ = nullptr;
};

void ProgramFileTest::initTestCase() {
    // Read as Properties > Details reads it, before the file is mapped for its other resources.
    const QString program = Program();
    const auto* path = reinterpret_cast<const wchar_t*>(program.utf16());
    const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    QVERIFY2(size > 0, "no version in the program file");
    versionInfo_ = QByteArray(int(size), '\0');
    QVERIFY(GetFileVersionInfoW(path, 0, size, versionInfo_.data()));
    program_ =
        LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY2(program_ != nullptr, qPrintable(program));
}

void ProgramFileTest::cleanupTestCase() {
    FreeLibrary(program_);
}

void ProgramFileTest::version_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("name") << "ProductName" << QStringLiteral("Сочтилка");
    QTest::newRow("description") << "FileDescription" << QStringLiteral("Сочтилка");
    QTest::newRow("file version") << "FileVersion" << QStringLiteral(SOCH_VERSION);
    QTest::newRow("product version") << "ProductVersion" << QStringLiteral(SOCH_VERSION);
}

// As Properties > Details finds them: in the language and code page the file names.
void ProgramFileTest::version() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QByteArray data = versionInfo_;  // VerQueryValueW takes no const
    void* found = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &found, &length));
    QVERIFY(length >= 4);
    const auto* translation = static_cast<const WORD*>(found);
    QCOMPARE(translation[0], WORD(0x0419));  // Russian
    const QString query = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                              .arg(translation[0], 4, 16, QLatin1Char('0'))
                              .arg(translation[1], 4, 16, QLatin1Char('0'))
                              .arg(key);
    QVERIFY2(VerQueryValueW(data.data(), reinterpret_cast<const wchar_t*>(query.utf16()), &found,
                            &length),
             qPrintable(query));
    QCOMPARE(QString::fromWCharArray(static_cast<const wchar_t*>(found)), value);

    QVERIFY(VerQueryValueW(data.data(), L"\\", &found, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
    const QStringList numbers = QStringLiteral(SOCH_VERSION).split(QLatin1Char('.'));
    QCOMPARE(fixed->dwFileVersionMS,
             DWORD(numbers.value(0).toUInt() << 16 | numbers.value(1).toUInt()));
}

void ProgramFileTest::icon_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("picture");
    QTest::newRow("16") << 16 << QString();
    QTest::newRow("32") << 32 << QString();
    QTest::newRow("48") << 48 << QStringLiteral(":/icon-48.png");
    QTest::newRow("256") << 256 << QStringLiteral(":/icon-256.png");
}

// Each size Windows asks for is in the file as it was drawn, not scaled from another; the ones
// the program shows in its windows are the same pictures.
void ProgramFileTest::icon() {
    QFETCH(int, size);
    QFETCH(QString, picture);
    const HRSRC group =
        FindResourceW(program_, L"IDI_ICON1", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    QVERIFY2(group != nullptr, "no icon in the program file");
    auto* directory = static_cast<BYTE*>(LockResource(LoadResource(program_, group)));
    const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
    QVERIFY(id != 0);
    const HRSRC entry = FindResourceW(program_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
    QVERIFY(entry != nullptr);
    auto* bits = static_cast<BYTE*>(LockResource(LoadResource(program_, entry)));
    const HICON icon = CreateIconFromResourceEx(bits, SizeofResource(program_, entry), TRUE,
                                                0x00030000, size, size, LR_DEFAULTCOLOR);
    QVERIFY(icon != nullptr);
    const QImage shown = QImage::fromHICON(icon).convertToFormat(QImage::Format_ARGB32);
    DestroyIcon(icon);
    QCOMPARE(shown.size(), QSize(size, size));
    if (!picture.isEmpty()) {
        QCOMPARE(shown, QImage(picture).convertToFormat(QImage::Format_ARGB32));
    } else {
        QVERIFY(shown.pixelColor(size / 2, size / 2).alpha() > 0);
    }
}

// The systems the program is made for, and each window drawn at its own monitor's scale.
void ProgramFileTest::manifest() {
    const HRSRC found = FindResourceW(program_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    QVERIFY2(found != nullptr, "no manifest in the program file");
    const QByteArray manifest(static_cast<const char*>(LockResource(LoadResource(program_, found))),
                              int(SizeofResource(program_, found)));
    QVERIFY(manifest.contains("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"));
    QVERIFY(manifest.contains(">PerMonitorV2, PerMonitor</dpiAwareness>"));
    QVERIFY(manifest.contains(">true/pm</dpiAware>"));
    QVERIFY(manifest.contains("level=\"asInvoker\""));
}

QTEST_MAIN(ProgramFileTest)
#include "tst_programfile.moc"
