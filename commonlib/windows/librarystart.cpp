#include "windows/librarystart.h"

#include <QCoreApplication>

#include "textfiles/randomgen.h"
#include "windows/authorwindow.h"
#include "windows/keyboardstate.h"
#include "windows/keywatcher.h"

namespace {

// Long enough that a hint never disappears while the player reads it.
constexpr int kHintDisplayTime = 1'000'000;

}  // namespace

int HintDisplayTime() {
    return kHintDisplayTime;
}

void StartCommonLibrary(const QString& authorPicture) {
    SeedRandomFromClock();
    SetAuthorPicturePath(authorPicture);
    // The key state and the watcher listen to the application's events.
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    InstallKeyboardState();
    if (KeyWatcher == nullptr) {
        KeyWatcher = tFotoAutor::StartWatcher();
    }
}
