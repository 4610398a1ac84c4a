#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <span>

#include "windows/clock.h"
#include "windows/keyboardstate.h"

class QDialog;
class QLabel;
class QPushButton;
class QTimer;

// True when every flag from lo to hi is set. lo is raised to 0 and hi lowered to the last index
// first; a range left empty by that is true.
bool AllFlagsSet(std::span<const bool> flags, int lo, int hi);

void ClearFlags(std::span<bool> flags);

inline constexpr int kSequenceLength = 15;

// The key of a step of the hidden sequence. Step 0 counts only with Shift; steps 7 to 14 are
// digits, given here as the main row's key, and the keypad's key for the same digit counts as well.
KeyCode SequenceKey(int step);

// One class in two roles. The watcher (one instance for the whole run, in KeyWatcher) follows the
// hidden key sequence; each showing of the author window is a second, short-lived instance.
class tFotoAutor : public QObject {
    Q_OBJECT

public:
    // Starts watching: PollTimer calls PollKeys every 10 ms from now on.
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
};

// The watcher that the common library starts; null before that.
extern tFotoAutor* KeyWatcher;

// Where the author's picture comes from; tests point it elsewhere, an empty path restores it.
void SetAuthorPicturePath(const QString& path);
