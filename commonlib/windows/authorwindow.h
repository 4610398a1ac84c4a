#pragma once

// The author window, tFotoAutor: shown when the hidden key sequence is typed, closed by its button
// or by Shift with Escape. The same class watches for the sequence; that role is in keywatcher.cpp.

#include <QObject>
#include <QString>
#include <array>
#include <memory>

#include "windows/clock.h"
#include "windows/keywatcher.h"

class QDialog;
class QLabel;
class QPushButton;
class QTimer;

// One class in two roles. The watcher (one instance for the whole run, in KeyWatcher) follows the
// hidden key sequence; each showing of the author window is a second, short-lived instance.
class tFotoAutor : public QObject {
    Q_OBJECT

public:
    // Starts watching: PollTimer calls PollKeys every 10 ms from now on, for as long as a poll
    // can change something; in between, the program's own keystrokes wake it.
    static tFotoAutor* StartWatcher();

    // Builds the author window and shows it modally; returns once the window has closed. Gives
    // null after reporting in the error box when the window cannot be built.
    static std::unique_ptr<tFotoAutor> ShowAuthor();

    // The window of ShowAuthor with its close-key timer running, not yet shown.
    static std::unique_ptr<tFotoAutor> BuildAuthor();

    ~tFotoAutor() override;

    void PollKeys();
    void PollCloseKeys();
    void CloseAuthor();

    QDialog* AuthorForm = nullptr;
    QLabel* Photo = nullptr;
    QPushButton* CloseButton = nullptr;
    QLabel* AboutText = nullptr;
    QTimer* PollTimer = nullptr;
    QTimer* CloseTimer = nullptr;
    // Flag k: step k has been reached. The set flags always form a prefix.
    std::array<bool, kSequenceLength> StepFlags{};
    DateTime LastStepTime = 0;

private:
    tFotoAutor() = default;

    // Set while the author window is up, and for good when it cannot be built: no keystroke wakes
    // PollTimer then.
    bool PollPaused = false;
};

// Where the author's picture comes from: the program hands it over when it starts the library.
void SetAuthorPicturePath(const QString& path);
