#include "windows/keyboardstate.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>

// A release can name another key than its press did (Shift pressed in between turns "1" into "!"),
// so the physical key decides wherever the window system tells it. Events that the program makes
// itself (the ShortcutOverride sent ahead of a synthetic press, for one) carry no scan code.

int KeyAtPlace(int qtKey, quint32 xkbKeycode) {
    constexpr quint32 kFirstDigitKeycode = 10;  // "1"; "0" comes last, at 19
    if (xkbKeycode >= kFirstDigitKeycode && xkbKeycode < kFirstDigitKeycode + 10) {
        return Qt::Key_0 + static_cast<int>(xkbKeycode - kFirstDigitKeycode + 1) % 10;
    }
    static const QString kRussian = QStringLiteral("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ");
    static const QString kPlaces = QStringLiteral("QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.`");
    const qsizetype index = kRussian.indexOf(QChar(static_cast<char16_t>(qtKey)));
    if (qtKey > 0xFFFF || index < 0) {
        return qtKey;
    }
    return kPlaces[index].unicode();
}

void KeyboardState::Press(KeyCode key, quint32 scanCode) {
    if (scanCode == 0) {
        if (!IsDown(key)) {
            down_.push_back({0, key});
        }
        return;
    }
    const auto same = std::find_if(down_.begin(), down_.end(), [&](const DownKey& entry) {
        return entry.scanCode == scanCode;
    });
    if (same == down_.end()) {
        down_.push_back({scanCode, key});
    } else {
        same->key = key;
    }
}

void KeyboardState::Release(KeyCode key, quint32 scanCode) {
    if (scanCode == 0) {
        std::erase_if(down_, [&](const DownKey& entry) { return entry.key == key; });
        return;
    }
    KeyCode pressedAs = key;
    const auto same = std::find_if(down_.begin(), down_.end(), [&](const DownKey& entry) {
        return entry.scanCode == scanCode;
    });
    if (same != down_.end()) {
        pressedAs = same->key;
        down_.erase(same);
    }
    std::erase_if(down_, [&](const DownKey& entry) {
        return entry.scanCode == 0 && (entry.key == key || entry.key == pressedAs);
    });
}

void KeyboardState::Clear() {
    down_.clear();
}

bool KeyboardState::IsDown(KeyCode key) const {
    return std::any_of(down_.begin(), down_.end(),
                       [key](const DownKey& entry) { return entry.key == key; });
}

KeyboardState& TheKeyboardState() {
    static KeyboardState state;
    return state;
}

namespace {

std::function<void()>& KeyDownListener() {
    static std::function<void()> listener;
    return listener;
}

class KeyStateFilter : public QObject {
public:
    using QObject::QObject;

    // Sees every key event once per receiver it travels through; a press is recorded once all
    // the same, since pressing a key that is down changes nothing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride ||
            type == QEvent::KeyRelease) {
            Record(*static_cast<QKeyEvent*>(event));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void Record(const QKeyEvent& event) {
        if (event.key() == 0 || event.key() == Qt::Key_unknown) {
            return;
        }
        // Only xcb and wayland hand over xkb keycodes; elsewhere the key names itself.
        static const bool xkbKeycodes = QGuiApplication::platformName() == QLatin1String("xcb") ||
                                        QGuiApplication::platformName() == QLatin1String("wayland");
        const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
        const quint32 keycode = xkbKeycodes && !keypad ? event.nativeScanCode() : 0;
        const KeyCode key =
            KeyAtPlace(event.key(), keycode) | (keypad ? int(Qt::KeypadModifier) : 0);
        if (event.type() != QEvent::KeyRelease) {
            // A shortcut that takes the key sees its ShortcutOverride only, never the press.
            TheKeyboardState().Press(key, event.nativeScanCode());
            if (KeyDownListener()) {
                KeyDownListener()();
            }
        } else if (!event.isAutoRepeat()) {
            // A held key sends release-press pairs while it repeats; it is still down.
            TheKeyboardState().Release(key, event.nativeScanCode());
        }
    }
};

}  // namespace

void InstallKeyboardState() {
    static KeyStateFilter* filter = nullptr;
    if (filter != nullptr) {
        return;
    }
    filter = new KeyStateFilter(qGuiApp);
    qGuiApp->installEventFilter(filter);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, filter,
                     [](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive) {
                             TheKeyboardState().Clear();
                         }
                     });
}

void SetKeyDownListener(std::function<void()> listener) {
    KeyDownListener() = std::move(listener);
}
