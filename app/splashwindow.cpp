#include "app/splashwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <algorithm>

#include "game/gamewindow.h"
#include "windows/apptitle.h"
#include "windows/paintedfade.h"
#include "windows/screenpicture.h"
#include "windows/titlebar.h"
#include "windows/windowhabits.h"
#include "windows/windowsystem.h"

namespace {

constexpr int kFirstInterval = 3000;
constexpr int kFadeInterval = 5;
constexpr int kBlinkInterval = 500;

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      endProgram_(&QCoreApplication::quit),
      blends_(&WindowSystemBlends) {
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

    Timer1 = new PacedTimer(this);
    Timer1->setInterval(kFirstInterval);
    connect(Timer1, &PacedTimer::timeout, this, &TForm1::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(kBlinkInterval);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);

    CentreOnScreen(this);
    AskForTitleBar(this);
}

void TForm1::SetGameWindow(std::function<TForm2*()> gameWindow) {
    gameWindow_ = std::move(gameWindow);
}

void TForm1::SetEndProgram(std::function<void()> endProgram) {
    endProgram_ = std::move(endProgram);
}

void TForm1::SetWindowSystemBlends(std::function<bool(QWidget*)> blends) {
    blends_ = std::move(blends);
}

void TForm1::Timer1Timer() {
    TForm2* gameWindow = !gameShown_ && gameWindow_ ? gameWindow_() : nullptr;
    if (gameWindow != nullptr && !gameWindow->isVisible()) {
        // Stopped while the game runs in its own modal loop, so this tick is never re-entered.
        Timer1->stop();
        hide();
        gameWindow->ShowModal();
        BeginFade();
        show();
        Timer1->start(kFadeInterval);
        Timer2->start();
        gameShown_ = true;
    }
    if (blendValue_ > 0) {
        --blendValue_;
        ShowBlendValue();
    }
    if (blendValue_ == 0) {
        EndProgram();
    }
}

// While the splash is hidden, so that a painted fade has what the screen shows behind it.
void TForm1::BeginFade() {
    fadeBegun_ = true;
    if (blends_(this)) {
        return;
    }
    paintedFade_ = new PaintedFade(this, [this](QPainter& painter) {
        // Without their window's background, which the picture covers and the notice has not.
        Image1->render(&painter, Image1->pos(), {}, QWidget::DrawChildren);
        if (Label1->isVisible()) {
            Label1->render(&painter, Label1->pos(), {}, QWidget::DrawChildren);
        }
    });
}

void TForm1::ShowBlendValue() {
    if (!fadeBegun_) {
        BeginFade();
    }
    if (paintedFade_ != nullptr) {
        paintedFade_->SetLevel(blendValue_);
    } else {
        setWindowOpacity(blendValue_ / 255.0);
    }
    FlushWindowSystem();
}

void TForm1::Timer2Timer() {
    if (!noticeFitted_) {
        FitNotice();
    }
    Label1->setVisible(Label1->isHidden());
    if (paintedFade_ != nullptr) {
        paintedFade_->PictureChanged();
    }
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
