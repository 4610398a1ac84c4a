#include "windows/keywatcher.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

#include "windows/authorwindow.h"
#include "windows/clock.h"

tFotoAutor* KeyWatcher = nullptr;

namespace {

constexpr std::array<KeyCode, kSequenceLength> kSequence = {
    Qt::Key_S, Qt::Key_O, Qt::Key_C, Qt::Key_H, Qt::Key_T, Qt::Key_I, Qt::Key_K, Qt::Key_3,
    Qt::Key_1, Qt::Key_4, Qt::Key_1, Qt::Key_5, Qt::Key_9, Qt::Key_2, Qt::Key_6,
};
constexpr int kFirstDigitStep = 7;

constexpr long long kStepTimeoutMs = 5000;

bool StepKeyDown(int step) {
    const KeyCode key = kSequence[step];
    return IsKeyDown(key) || (step >= kFirstDigitStep && IsKeyDown(KeypadKey(key)));
}

bool FirstStepDown() {
    return IsKeyDown(Qt::Key_Shift) && StepKeyDown(0);
}

}  // namespace

bool AllFlagsSet(std::span<const bool> flags, int lo, int hi) {
    const auto from = std::max<std::ptrdiff_t>(lo, 0);
    const auto to = std::min<std::ptrdiff_t>(hi, std::ssize(flags) - 1);
    if (to < from) {
        return true;
    }
    return std::all_of(flags.begin() + from, flags.begin() + to + 1,
                       [](bool flag) { return flag; });
}

void ClearFlags(std::span<bool> flags) {
    std::fill(flags.begin(), flags.end(), false);
}

KeyCode SequenceKey(int step) {
    return kSequence.at(step);
}

tFotoAutor* tFotoAutor::StartWatcher() {
    auto* watcher = new tFotoAutor;
    watcher->setParent(qApp);
    watcher->PollTimer = new QTimer(qApp);
    connect(watcher->PollTimer, &QTimer::timeout, watcher, &tFotoAutor::PollKeys);
    watcher->PollTimer->start(kKeyPollInterval);
    watcher->LastStepTime = Now();
    // A sleeping watcher polls again from the first step's keystroke on, at its usual pace: only
    // that step can start the sequence.
    SetKeyDownListener([watcher = QPointer(watcher)] {
        if (watcher != nullptr && !watcher->PollPaused && !watcher->PollTimer->isActive() &&
            FirstStepDown()) {
            watcher->PollTimer->start();
        }
    });
    return watcher;
}

void tFotoAutor::PollKeys() {
    const DateTime now = Now();
    // Step 0 comes before the time-out, so Shift with its key always renews the time, also in the
    // middle of the sequence, where it neither resets nor advances the progress.
    if (FirstStepDown()) {
        StepFlags[0] = true;
        LastStepTime = now;
    }
    // The clock runs in whole milliseconds; counting them keeps rounding off the 5-second edge.
    if (std::llround((now - LastStepTime) * kMillisecondsPerDay) >= kStepTimeoutMs) {
        ClearFlags(StepFlags);
    } else {
        // A step reached earlier in this tick already counts for the later ones.
        for (int step = 1; step < kSequenceLength; ++step) {
            if (StepKeyDown(step) && AllFlagsSet(StepFlags, 0, step - 1)) {
                StepFlags[step] = true;
                LastStepTime = now;
            }
        }
    }
    if (!AllFlagsSet(StepFlags, 0, kSequenceLength - 1)) {
        // With no step reached, a poll can only take the first one, and that step's keystroke
        // wakes the watcher: until then it sleeps.
        if (!StepFlags[0]) {
            PollTimer->stop();
        }
        return;
    }
    ClearFlags(StepFlags);
    // Stopped while the window is up, so this handler is never re-entered from its modal loop.
    PollTimer->stop();
    PollPaused = true;
    // The window instance goes as soon as it returns. When the window cannot be built the
    // watcher stays stopped for the rest of the run.
    if (ShowAuthor() != nullptr) {
        PollPaused = false;
        PollTimer->start();
    }
}
