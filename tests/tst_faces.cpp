// Every text of the windows and of the grid in one face, scalable and holding Cyrillic, at the
// sizes the layout was made for, whatever fonts the system has. Offscreen on Linux and on
// Windows; and with Windows' own platform from the unpacked zip under wine, in a prefix that
// holds Windows' raster "MS Sans Serif", which the font system would otherwise give for some of
// the letters or sizes.
#include <QAbstractButton>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>
#include <memory>

#include "app/startup.h"
#include "game/griddrawing.h"
#include "game/verdicts.h"
#include "tests/support/fixedmoment.h"
#include "textfiles/textfiles.h"
#include "windows/errorbox.h"
#include "windows/windowfont.h"

namespace {

const QString kFace = QStringLiteral("Liberation Sans");

// A text as a window shows it, with the font it is drawn in.
struct ShownText {
    QString where;
    QString text;
    QFont font;
};

// The texts that the window and its controls show now, line by line.
QList<ShownText> TextsOf(QWidget* window) {
    QList<ShownText> texts;
    const auto add = [&](QWidget* widget, QString text, const QFont& font) {
        text.remove(QLatin1Char('&'));
        for (const QString& line :
             text.split(QRegularExpression(QStringLiteral("[\r\n\t]")), Qt::SkipEmptyParts)) {
            texts.append({QString::fromLatin1(widget->metaObject()->className()), line, font});
        }
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            add(widget, label->text(), label->font());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            add(widget, button->text(), button->font());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            add(widget, edit->text(), edit->font());
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            add(widget, memo->toPlainText(), memo->font());
        } else if (qobject_cast<QMenuBar*>(widget) || qobject_cast<QMenu*>(widget)) {
            for (const QAction* action : widget->actions()) {
                add(widget, action->text(), widget->font());
            }
        }
    }
    return texts;
}

// The pixels a font's size comes to on the device (the screen when none is given).
int PixelsOf(const QFont& font, QPaintDevice* device) {
    if (font.pixelSize() > 0) {
        return font.pixelSize();
    }
    const int dpi = device != nullptr ? device->logicalDpiY() : 96;
    return qRound(font.pointSizeF() * dpi / 72);
}

// The weight the face's own file gives (its OS/2 table), whatever the font system does with it: a
// bold text drawn from the regular face by thickening its strokes still shows 400.
int WeightClass(const QRawFont& font) {
    const QByteArray table = font.fontTable("OS/2");
    return table.size() < 6 ? 0 : (uchar(table[4]) << 8) | uchar(table[5]);
}

// What is wrong with the way the font draws the text on the device: a glyph in another face (the
// font system's stand-in for letters the face lacks), at another size, or a bold text in a face
// that is not bold. Empty when nothing is.
QString DrawingProblem(const QString& text, const QFont& font, QPaintDevice* device = nullptr) {
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) {
        return QStringLiteral("«%1» draws nothing").arg(text);
    }
    const int pixels = PixelsOf(font, device);
    for (const QGlyphRun& run : runs) {
        const QRawFont drawn = run.rawFont();
        if (drawn.familyName() != kFace) {
            return QStringLiteral("«%1» is drawn partly in %2").arg(text, drawn.familyName());
        }
        if (qRound(drawn.pixelSize()) != pixels) {
            return QStringLiteral("«%1» is drawn at %2 pixels, not %3")
                .arg(text)
                .arg(drawn.pixelSize())
                .arg(pixels);
        }
        if (font.bold() && WeightClass(drawn) < QFont::Bold) {
            return QStringLiteral("«%1» is drawn in %2 of weight %3, not in its bold face")
                .arg(text, drawn.familyName())
                .arg(WeightClass(drawn));
        }
    }
    return {};
}

}  // namespace

class FacesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theFaceScales();
    void windowTexts();
    void textsOfAGame();
    void gridTexts_data();
    void gridTexts();
    void rasterFaceOfTheSystemStaysUnused();

private:
    // Every text of the windows as they show now, each checked.
    void CheckWindows();

    QTemporaryDir dir_;
    std::unique_ptr<Program> program_;
    DateTime now_ = StartMoment();
};

void FacesTest::initTestCase() {
    SetRetryPause([](int) {});
    SetNowSource([this] { return now_; });
    SetErrorBoxSink([](const QString& text) { QFAIL(qPrintable(text)); });
    // As every task that opens a window starts.
    DressApplication();
    QVERIFY(dir_.isValid());
    program_ = std::make_unique<Program>(dir_.path().toStdString(), 1);
    program_->MakeLaterWindows();
    program_->gameWindow->Timer1->stop();
    program_->gameWindow->SetNamePrompt([] { return QStringLiteral("Аня"); });
}

// Any size comes out as asked, the Russian letters with the rest.
void FacesTest::theFaceScales() {
    QVERIFY2(QFontDatabase::families().contains(kFace), "the face is not there");
    QVERIFY(QFontDatabase::isSmoothlyScalable(kFace));
    QVERIFY(QFontDatabase::writingSystems(kFace).contains(QFontDatabase::Cyrillic));
    QCOMPARE(QFontInfo(WindowFont()).family(), kFace);
    QCOMPARE(QFontInfo(WindowFont()).pixelSize(), 11);
}

void FacesTest::CheckWindows() {
    for (QWidget* window :
         std::initializer_list<QWidget*>{program_->splash.get(), program_->gameWindow.get(),
                                         program_->settings.get(), program_->help.get()}) {
        for (const ShownText& shown : TextsOf(window)) {
            const QString problem = DrawingProblem(shown.text, shown.font);
            QVERIFY2(problem.isEmpty(), qPrintable(shown.where + QStringLiteral(": ") + problem));
        }
    }
}

void FacesTest::windowTexts() {
    const QList<ShownText> texts = TextsOf(program_->gameWindow.get());
    QVERIFY(std::any_of(texts.begin(), texts.end(), [](const ShownText& shown) {
        return shown.text == QStringLiteral("Нет имени игрока!");
    }));
    CheckWindows();
}

// The status line, the hints, the question and the answer through a whole game, the verdict's
// status last.
void FacesTest::textsOfAGame() {
    TForm2& game = *program_->gameWindow;
    game.show();
    game.Timer1Timer();
    QCOMPARE(game.Label3->text().left(15), QStringLiteral("F2 - новая игра"));
    CheckWindows();
    game.N2Click();
    game.Timer1Timer();
    CheckWindows();
    now_ = After(now_, 10000);
    game.Timer1Timer();
    game.Edit1->setText(QStringLiteral("5"));
    CheckWindows();
    game.Button1Click();
    game.Timer1Timer();
    CheckWindows();
    now_ = After(now_, 3500);
    game.Timer1Timer();
    game.Timer1Timer();
    QVERIFY(game.Label2->text().contains(QStringLiteral("Аня")));
    CheckWindows();
    game.hide();
}

void FacesTest::gridTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize");
    const QStringList welcome = WelcomeLines(QStringLiteral("Сочтилка"));
    QTest::newRow("welcome") << welcome[0] << 18;
    QTest::newRow("title") << welcome[1] << 40;
    QTest::newRow("cube numbers") << QStringLiteral("1 2 3 4 5 6 7 8 9 10 50 99 100") << 14;
    const Outcome outcome{QStringLiteral("Аня"), 10, 5};
    for (const Verdict& verdict : Verdicts()) {
        const Outcome judged =
            verdict.applies(outcome) ? outcome : Outcome{outcome.playerName, 10, 10};
        const QStringList lines = VerdictLines(verdict, judged);
        for (const QString& line : lines) {
            QTest::newRow(qPrintable(line)) << line << verdict.pointSize;
        }
    }
}

// As the grid is written on: an image of 96 dots per inch, the face at a size in points.
void FacesTest::gridTexts() {
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QImage grid = MakeGridImage(QSize(480, 480));
    QFont font = WindowFace();
    font.setPointSize(pointSize);
    const QString problem = DrawingProblem(text, font, &grid);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Where the system has Windows' raster face, the windows' old request, which named it first, is
// drawn in pieces: so the check above is a real one there.
void FacesTest::rasterFaceOfTheSystemStaysUnused() {
    const QString raster = QStringLiteral("MS Sans Serif");
    if (!QFontDatabase::families().contains(raster)) {
        QSKIP("No MS Sans Serif here; the run from the Windows zip under wine has one");
    }
    QVERIFY(!QFontDatabase::isSmoothlyScalable(raster));
    QFont old;
    old.setFamilies({raster, kFace});
    old.setPixelSize(19);
    const QString problem = DrawingProblem(QStringLiteral("Нет имени игрока!"), old);
    QVERIFY2(!problem.isEmpty(), "the raster face draws the text whole at its size");
    qInfo("With the raster face first: %s", qPrintable(problem));
    QVERIFY(QFontInfo(WindowFont()).family() != raster);
}

QTEST_MAIN(FacesTest)
#include "tst_faces.moc"
