#include "windows/authorwindow.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "windows/errorbox.h"
#include "windows/screentext.h"

tFotoAutor* KeyWatcher = nullptr;

namespace {

constexpr std::array<KeyCode, kSequenceLength> kSequence = {
    Qt::Key_S, Qt::Key_O, Qt::Key_C, Qt::Key_H, Qt::Key_T, Qt::Key_I, Qt::Key_K, Qt::Key_3,
    Qt::Key_1, Qt::Key_4, Qt::Key_1, Qt::Key_5, Qt::Key_9, Qt::Key_2, Qt::Key_6,
};
constexpr int kFirstDigitStep = 7;

constexpr int kPollInterval = 10;
constexpr long long kStepTimeoutMs = 5000;

constexpr int kOuterWidth = 400;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 25;
constexpr int kButtonBottomGap = 10;
constexpr int kTextMargin = 8;

const QString kDefaultPicturePath = QStringLiteral(":/author.png");

const QString kAuthorName = QStringLiteral("Фома Кубиков");
const QString kAboutAuthor = QStringLiteral(
    "Фома Кубиков придумал «Сочтилку» для тех, кто любит считать быстрее, чем моргает.\r\r"
    "Он собирает деревянные кубики и уверен, что внимание тренируется, как мышцы.\r\r"
    "Спасибо, что играете!");

QString& PicturePath() {
    static QString path = kDefaultPicturePath;
    return path;
}

bool StepKeyDown(int step) {
    const KeyCode key = kSequence[step];
    return IsKeyDown(key) || (step >= kFirstDigitStep && IsKeyDown(KeypadKey(key)));
}

// Escape alone must leave the window open; only Shift with Escape closes it.
class AuthorDialog : public QDialog {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

// Some window systems tell a window's frame as soon as the window exists, X11 only once it has
// been shown; an unknown frame counts as none.
int FrameWidth(QWidget* window) {
    window->winId();
    return window->frameGeometry().width() - window->geometry().width();
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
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

void SetAuthorPicturePath(const QString& path) {
    PicturePath() = path.isEmpty() ? kDefaultPicturePath : path;
}

tFotoAutor* tFotoAutor::StartWatcher() {
    auto* watcher = new tFotoAutor;
    watcher->setParent(qApp);
    watcher->PollTimer = new QTimer(qApp);
    connect(watcher->PollTimer, &QTimer::timeout, watcher, &tFotoAutor::PollKeys);
    watcher->PollTimer->start(kPollInterval);
    watcher->LastStepTime = Now();
    return watcher;
}

void tFotoAutor::PollKeys() {
    const DateTime now = Now();
    // Step 0 comes before the time-out, so Shift with its key always renews the time, also in the
    // middle of the sequence, where it neither resets nor advances the progress.
    if (IsKeyDown(Qt::Key_Shift) && StepKeyDown(0)) {
        StepFlags[0] = true;
        LastStepTime = now;
    }
    // The clock runs in whole milliseconds; counting them keeps rounding off the 5-second edge.
    if (std::llround((now - LastStepTime) * kMillisecondsPerDay) >= kStepTimeoutMs) {
        ClearFlags(StepFlags);
        return;
    }
    // A step reached earlier in this tick already counts for the later ones.
    for (int step = 1; step < kSequenceLength; ++step) {
        if (StepKeyDown(step) && AllFlagsSet(StepFlags, 0, step - 1)) {
            StepFlags[step] = true;
            LastStepTime = now;
        }
    }
    if (!AllFlagsSet(StepFlags, 0, kSequenceLength - 1)) {
        return;
    }
    ClearFlags(StepFlags);
    // Stopped while the window is up, so this handler is never re-entered from its modal loop.
    PollTimer->stop();
    // The window instance goes as soon as it returns. When the window cannot be built the
    // watcher stays stopped for the rest of the run.
    if (ShowAuthor() != nullptr) {
        PollTimer->start();
    }
}

std::unique_ptr<tFotoAutor> tFotoAutor::BuildAuthor() {
    const QPixmap picture(PicturePath());
    if (picture.isNull()) {
        ShowErrorBox(QStringLiteral("Не удалось загрузить рисунок «%1».").arg(PicturePath()));
        return nullptr;
    }

    std::unique_ptr<tFotoAutor> author(new tFotoAutor);
    QDialog* form = new AuthorDialog;
    author->AuthorForm = form;
    author->Photo = new QLabel(form);
    author->AboutText = new QLabel(form);
    author->CloseButton = new QPushButton(form);
    author->CloseTimer = new QTimer(qApp);

    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
    const int clientHeight = picture.height();
    const int clientWidth = kOuterWidth - FrameWidth(form);
    form->setFixedSize(clientWidth, clientHeight);
    form->setWindowTitle(kAuthorName);

    author->Photo->setPixmap(picture);
    author->Photo->resize(picture.size());
    const int photoLeft = clientWidth - author->Photo->width();
    author->Photo->move(photoLeft, 0);

    QPushButton* button = author->CloseButton;
    button->setObjectName(QStringLiteral("CloseButton"));
    connect(button, &QPushButton::clicked, author.get(), &tFotoAutor::CloseAuthor);
    const int buttonTop = clientHeight - kButtonHeight - kButtonBottomGap;
    button->setGeometry(photoLeft / 2 - kButtonWidth / 2, buttonTop, kButtonWidth, kButtonHeight);
    button->setText(QStringLiteral("Исчезни!"));

    QLabel* text = author->AboutText;
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setWordWrap(true);
    text->setGeometry(kTextMargin, kTextMargin, photoLeft - 2 * kTextMargin,
                      buttonTop - 2 * kTextMargin);
    text->setText(ScreenText(kAboutAuthor));

    connect(author->CloseTimer, &QTimer::timeout, author.get(), &tFotoAutor::PollCloseKeys);
    author->CloseTimer->start(kPollInterval);

    CentreOnScreen(form);
    return author;
}

std::unique_ptr<tFotoAutor> tFotoAutor::ShowAuthor() {
    std::unique_ptr<tFotoAutor> author = BuildAuthor();
    if (author != nullptr) {
        author->AuthorForm->exec();
    }
    return author;
}

tFotoAutor::~tFotoAutor() {
    delete AuthorForm;
    AuthorForm = nullptr;
    delete CloseTimer;
}

void tFotoAutor::PollCloseKeys() {
    if (IsKeyDown(Qt::Key_Shift) && IsKeyDown(Qt::Key_Escape)) {
        CloseAuthor();
    }
}

void tFotoAutor::CloseAuthor() {
    if (AuthorForm != nullptr) {
        AuthorForm->close();
    }
}
