#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <optional>
#include <set>

struct _XDisplay;
union _XEvent;

// A picture as a screenshot of it compares: RGB32 and without the colour space that a PNG file
// may carry (QImage's comparison counts the colour space too).
QImage AsOnScreen(const QImage& picture);

// The pictures as a window's icon data (_NET_WM_ICON) holds them: for each, its width and height,
// then its pixels row by row as 0xAARRGGBB.
QList<unsigned long> IconProperty(const QStringList& pictures);

// The next event on the connection, waiting for it until the deadline; false when none came.
bool NextXEvent(_XDisplay* display, _XEvent& event, QDeadlineTimer deadline);

// A private X server (Xvfb), bare or with a window manager, on which programs run as on a desktop.
// The session looks at their windows and the screen, and types and clicks as a user does: input
// goes through xdotool and the XTEST extension, so a program gets real key and button events and
// needs no hooks of its own.
class X11Session {
public:
    struct TopWindow {
        unsigned long id = 0;
        QString title;
        QRect rect;      // the client area, on the screen (a window manager's frame is around it)
        QMargins frame;  // the window manager's frame, as it tells it; none on a bare server
        qint64 pid = 0;

        QRect outer() const { return rect.marginsAdded(frame); }
    };

    // What the X server tells about a watched window: one of its properties changed, something
    // was drawn on it, it was mapped, unmapped or destroyed.
    struct WindowEvent {
        enum Kind { PropertyChanged, Drawn, Mapped, Unmapped, Destroyed };
        Kind kind = PropertyChanged;
        unsigned long window = 0;
        QString property;          // the one that changed
        unsigned long timeMs = 0;  // the server's clock, for a change of a property or a drawing
    };

    // One showing of a top-level window, from the moment the server showed it whole: mapped, and
    // under a window manager in its frame grown to the window's size (KWin maps a frame of one
    // pixel first). The rectangles are the frame's (the window itself on a bare server), as the
    // server told them, in order: where it first stood, then every other place or size it took.
    struct Showing {
        unsigned long window = 0;  // the program's own
        QString title;
        qint64 pid = 0;
        QList<QRect> places;
    };

    X11Session() = default;
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // Starts Xvfb on a free display and connects to it; gives what went wrong, or an empty text.
    // The keyboard map then holds every Latin and Cyrillic letter, so that typing changes no map.
    QString Start(QSize screen = {1280, 1024});
    // Uses an X server that is already running (Xwayland under a Wayland compositor, for one);
    // gives what went wrong, or an empty text.
    QString Connect(const QString& displayName);
    // Starts a window manager (openbox, or "mutter --x11", for two: a command line) on the display
    // and waits until it has taken over; gives what went wrong, or an empty text. It runs in a
    // desktop of its own: settings, caches and runtime files in a scratch folder, no session bus.
    QString StartWindowManager(const QString& command);
    // Starts a compositing manager (xcompmgr, for one) and waits until it has taken the screen;
    // gives what went wrong, or an empty text.
    QString StartCompositor(const QString& command);
    bool CompositorRuns() const;
    QString DisplayName() const { return displayName_; }

    // The environment for a program on this display, its Qt on the X11 backend.
    QProcessEnvironment Environment(
        QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // Mapped top-level windows, bottom of the stack first: the programs' own windows, not the
    // frames a window manager puts around them.
    QList<TopWindow> VisibleWindows() const;
    // The topmost one with the caption, as the program set it.
    std::optional<TopWindow> FindWindow(const QString& title) const;

    // The screen's pixels in the rectangle (cut to the screen), or a null image.
    QImage Grab(const QRect& area) const;
    // What a mapped window has drawn, as it holds it; where a compositor draws the screen, the
    // screen shows it a moment later.
    QImage GrabWindow(unsigned long window) const;

    // The opacity a program asked for (_NET_WM_WINDOW_OPACITY, 0 to 1), or nothing when unset.
    std::optional<double> Opacity(unsigned long window) const;
    // A property of 32-bit items, whatever its type (cardinals, atoms, windows); empty when unset.
    QList<unsigned long> Property32(unsigned long window, const char* name) const;
    // A property of 8-bit items, whatever its type (STRING, UTF8_STRING), as its bytes.
    QByteArray Property8(unsigned long window, const char* name) const;
    QString AtomName(unsigned long atom) const;
    // Whether the window is mapped and can be seen (unless something covers it).
    bool IsShown(unsigned long window) const;

    // From this call on the X server tells the session about the window (see WindowEvent) and
    // keeps what it told until it is read, so nothing is missed however busy the machine is.
    void Watch(unsigned long window);
    // The next event about a watched window, waiting for it up to timeoutMs; nothing when none
    // came.
    std::optional<WindowEvent> NextEvent(int timeoutMs);

    // From this call on the session follows where every top-level window shows (see Showing).
    void WatchShowings();
    // The showings that have begun since WatchShowings, from what the server has told so far.
    // Called while a window is up, so that the session can still ask whose it is.
    QList<Showing> Showings();

    // What a window manager does when the user clicks a window: it gets the keyboard focus.
    bool Focus(unsigned long window) const;
    // What a window manager's close box does: asks the program to close the window.
    bool RequestClose(unsigned long window) const;
    // Asks the window manager about the window, as a task bar or a pager does: a client message
    // of the type (_NET_WM_STATE, WM_CHANGE_STATE, _NET_ACTIVE_WINDOW...) with its data.
    bool AskWindowManager(unsigned long window, const char* message, const QList<long>& data) const;
    unsigned long AtomOf(const char* name) const;
    // Key names as xdotool knows them: "F2", "Return", "ctrl+a", "alt+F4".
    bool PressKeys(const QStringList& keys) const;
    bool TypeText(const QString& text) const;
    // Keys held down together until ReleaseKeys, as xdotool names them.
    bool HoldKeys(const QStringList& keys) const;
    bool ReleaseKeys(const QStringList& keys) const;
    // Clicks the left button the number of times, as quickly as a double click.
    bool Click(QPoint screenPoint, int times = 1) const;

private:
    bool MapCyrillicLetters();
    // Starts a program of the desktop and waits until it has taken over the display.
    QString StartOnDisplay(QProcess& process, const QString& program,
                           const std::function<bool()>& tookOver);
    std::optional<WindowEvent> Translate(_XEvent& event);
    // Takes what the event tells of the top-level windows' places (see Showing).
    void Follow(const _XEvent& event);
    void CheckShown(unsigned long topLevel);
    // Reads every event the server has sent so far.
    void ReadPending();
    bool RunXdotool(const QStringList& arguments) const;
    // The pixels of the window or the screen in the rectangle, in its own coordinates.
    QImage Pixels(unsigned long drawable, const QRect& cut) const;
    unsigned long FocusedWindow() const;
    bool GiveFocus(unsigned long window) const;

    QProcess server_;
    QProcess windowManager_;
    QProcess compositor_;
    QTemporaryDir desktopHome_;  // the window manager's and the compositor's
    // The top-level windows, as the server told of them, while the session watches showings.
    struct TopLevel {
        QRect rect;
        bool mapped = false;
        std::optional<qsizetype> showing;  // in showings_, while shown
    };
    bool watchingShowings_ = false;
    QList<WindowEvent> unread_;  // about watched windows, read while looking for showings
    std::map<unsigned long, TopLevel> topLevels_;
    QList<Showing> showings_;
    _XDisplay* display_ = nullptr;
    int damageEvents_ = -1;  // the Damage extension's first event number
    std::set<unsigned long> watched_;
    QString displayName_;
};
