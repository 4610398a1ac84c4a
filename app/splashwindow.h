#pragma once

// The splash window, TForm1.

#include <QWidget>
#include <functional>

#include "windows/pacedtimer.h"

class PaintedFade;
class QLabel;
class QTimer;
class TForm2;

// The splash, the program's main window. It shows its picture for three seconds, hides while the
// game window is up, then comes back and fades out while "Программа закрывается..." blinks; when it
// has faded away, or when it is closed, the program ends.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // Asked for the game window when the splash hands over to it, so that the window may still
    // be made at that moment.
    void SetGameWindow(std::function<TForm2*()> gameWindow);

    // What ending the program does; the event loop's quit unless a test observes it.
    void SetEndProgram(std::function<void()> endProgram);

    // Whether the window system shows this window's opacity; asked when the fade begins, the
    // fade being painted by the splash itself where it does not.
    void SetWindowSystemBlends(std::function<bool(QWidget*)> blends);

    void Timer1Timer();
    void Timer2Timer();

    // 255 opaque, 0 gone.
    int blendValue() const { return blendValue_; }
    bool gameShown() const { return gameShown_; }

    QLabel* Image1;
    QLabel* Label1;      // "Программа закрывается..."
    PacedTimer* Timer1;  // 3000 ms until the game, then 5 ms per fade step
    QTimer* Timer2;      // the notice's blink

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void EndProgram();
    void FitNotice();
    void BeginFade();
    void ShowBlendValue();

    std::function<TForm2*()> gameWindow_;
    std::function<void()> endProgram_;
    std::function<bool(QWidget*)> blends_;
    PaintedFade* paintedFade_ = nullptr;
    bool fadeBegun_ = false;
    int blendValue_ = 255;
    bool gameShown_ = false;
    bool noticeFitted_ = false;
};
