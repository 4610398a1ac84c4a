#pragma once

#include <Qt>
#include <functional>
#include <vector>

// The program's own view of the keyboard: which keys are down, as of the key events it has taken.
// Keys typed while another program has the focus never reach it, and the whole set is forgotten
// when the program loses the focus, so a key let go elsewhere does not stay down here.

// A key as the program tells keys apart: a Qt key code, with Qt::KeypadModifier added for a key of
// the numeric keypad (its digits differ from the main row's by that alone).
using KeyCode = int;

constexpr KeyCode KeypadKey(int key) {
    return key | Qt::KeypadModifier;
}

// The key at the place where the character was typed, as Windows names keys: a letter of the
// standard Russian layout is the Latin key it shares a place with, and a main-row digit typed with
// Shift is still its digit where the xkb keycode (10 to 19 for "1" to "0") tells it; 0 for none.
int KeyAtPlace(int qtKey, quint32 xkbKeycode);

class KeyboardState {
public:
    // scanCode identifies the physical key; 0 when the window system gives none (synthetic
    // events), and the key code identifies it then.
    void Press(KeyCode key, quint32 scanCode = 0);
    void Release(KeyCode key, quint32 scanCode = 0);
    void Clear();
    bool IsDown(KeyCode key) const;

private:
    struct DownKey {
        quint32 scanCode;
        KeyCode key;  // what the key was last pressed as
    };

    std::vector<DownKey> down_;
};

// The one state the application-wide filter keeps; tests drive it directly as well.
KeyboardState& TheKeyboardState();

// Installs the application-wide filter that keeps TheKeyboardState(); later calls do nothing.
// Needs the QApplication.
void InstallKeyboardState();

// Called each time the filter has taken a key going down, once the state holds it, so that a
// reader of the state can sleep until a key is pressed. One listener; an empty function removes it.
void SetKeyDownListener(std::function<void()> listener);

inline bool IsKeyDown(KeyCode key) {
    return TheKeyboardState().IsDown(key);
}
