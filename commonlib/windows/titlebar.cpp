#include "windows/titlebar.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdint>

#include "windows/x11.h"

namespace {

// The Motif window manager hints, which X11 window managers read for a window's decorations and
// the functions they offer.
enum MotifHintFlags : std::uint32_t { kFunctions = 1, kDecorations = 2 };
enum MotifFunctions : std::uint32_t {
    kMove = 4,
    kMinimiseFunction = 8,
    kMaximiseFunction = 16,
    kClose = 32
};
enum MotifDecorations : std::uint32_t {
    kBorder = 2,
    kTitle = 8,
    kMenu = 16,
    kMinimiseBox = 32,
    kMaximiseBox = 64
};

void WriteMotifHints(QWidget* window, WindowMenu menu) {
    const auto hints = MotifHints(window->windowFlags(), menu);
    x11::ReplaceProperty(window, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS", hints);
}

// The window that a newly shown window is opened from: the modal one, else the active one.
QWindow* OpenedFrom(const QWidget* window) {
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr || owner == window) {
        owner = QApplication::activeWindow();
    }
    return owner != nullptr && owner != window ? owner->window()->windowHandle() : nullptr;
}

class TitleBarHints : public QObject {
public:
    TitleBarHints(QWidget* window, WindowMenu menu) : QObject(window), menu_(menu) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Sent before the window is mapped, so the window manager reads the hints as it takes the
        // window; its platform window exists by then.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->windowType() == Qt::Dialog && window->parentWidget() == nullptr &&
                window->windowHandle() != nullptr) {
                window->windowHandle()->setTransientParent(OpenedFrom(window));
            }
            WriteMotifHints(window, menu_);
        }
        return false;
    }

private:
    WindowMenu menu_;
};

}  // namespace

// Qt writes these hints from the flags too, but offers resizing to every framed window, fixed or
// not; the program's windows all keep their size.
std::array<std::uint32_t, 5> MotifHints(Qt::WindowFlags flags, WindowMenu menu) {
    if (flags.testFlag(Qt::FramelessWindowHint)) {
        return {kDecorations, 0, 0, 0, 0};
    }
    std::uint32_t functions = kMove;
    std::uint32_t decorations = kBorder | kTitle;
    if (flags.testFlag(Qt::WindowSystemMenuHint) && menu == WindowMenu::Offered) {
        decorations |= kMenu;
    }
    if (flags.testFlag(Qt::WindowMinimizeButtonHint)) {
        functions |= kMinimiseFunction;
        decorations |= kMinimiseBox;
    }
    if (flags.testFlag(Qt::WindowMaximizeButtonHint)) {
        functions |= kMaximiseFunction;
        decorations |= kMaximiseBox;
    }
    if (flags.testFlag(Qt::WindowCloseButtonHint)) {
        functions |= kClose;
    }
    return {kFunctions | kDecorations, functions, decorations, 0, 0};
}

void AskForTitleBar(QWidget* window, WindowMenu menu) {
    new TitleBarHints(window, menu);
}
