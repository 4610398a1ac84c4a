#include "app/splashwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <algorithm>

#include "app/flushwindowsystem.h"
#include "game/gamewindow.h"
#include "windows/apptitle.h"
#include "windows/screenpicture.h"
#include "windows/windowhabits.h"

namespace {

constexpr int kFirstInterval = 3000;
constexpr int kFadeInterval = 5;
constexpr int kBlinkInterval = 500;

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), endProgram_(&QCoreApplication::quit) {
    setFixedSize(400, 300);
    setWindowTitle(ApplicationTitle());

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 400, 300);
    Image1->setPixmap(QPixmap(PictureForScreen(QStringLiteral(":/splash.png"))));

    Label1 = new QLabel(QStringLiteral("Программа закрывается..."), this);
    Label1->setGeometry(8, 160, 384, 37);
    QFont noticeFont = Label1->font();
    noticeFont.setPixelSize(32);
    Label1->setFont(noticeFont);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(palette);
    Label1->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(kFirstInterval);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(kBlinkInterval);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);

    CentreOnScreen(this);
}

void TForm1::SetGameWindow(std::function<TForm2*()> gameWindow) {
    gameWindow_ = std::move(gameWindow);
}

void TForm1::SetEndProgram(std::function<void()> endProgram) {
    endProgram_ = std::move(endProgram);
}

void TForm1::Timer1Timer() {
    TForm2* gameWindow = !gameShown_ && gameWindow_ ? gameWindow_() : nullptr;
    if (gameWindow != nullptr && !gameWindow->isVisible()) {
        // Stopped while the game runs in its own modal loop, so this tick is never re-entered.
        Timer1->stop();
        hide();
        gameWindow->ShowModal();
        show();
        Timer1->start(kFadeInterval);
        Timer2->start();
        gameShown_ = true;
    }
    if (blendValue_ > 0) {
        --blendValue_;
        setWindowOpacity(blendValue_ / 255.0);
        FlushWindowSystem();
    }
    if (blendValue_ == 0) {
        EndProgram();
    }
}

void TForm1::Timer2Timer() {
    if (!noticeFitted_) {
        FitNotice();
    }
    Label1->setVisible(Label1->isHidden());
}

// Done when the notice first shows rather than at start-up, where measuring it would load the
// fonts before the splash's picture could be painted.
void TForm1::FitNotice() {
    noticeFitted_ = true;
    // A stand-in face may be wider than the one the notice was made for: narrowed to the label's
    // width, it keeps its height and stays whole. The search starts from the proportional guess,
    // since each stretch tried loads the face again.
    QFont noticeFont = Label1->font();
    const int advance = QFontMetrics(noticeFont).horizontalAdvance(Label1->text());
    for (int stretch = 100 * Label1->width() / std::max(1, advance); stretch < 100 && stretch >= 50;
         --stretch) {
        noticeFont.setStretch(stretch);
        if (QFontMetrics(noticeFont).horizontalAdvance(Label1->text()) <= Label1->width()) {
            break;
        }
    }
    Label1->setFont(noticeFont);
}

void TForm1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    EndProgram();
}

void TForm1::EndProgram() {
    Timer1->stop();
    Timer2->stop();
    if (endProgram_) {
        endProgram_();
    }
}
