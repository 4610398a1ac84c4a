#include "windows/authorwindow.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMargins>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "windows/errorbox.h"
#include "windows/screenpicture.h"
#include "windows/screentext.h"
#include "windows/titlebar.h"
#include "windows/windowhabits.h"

namespace {

constexpr int kOuterWidth = 400;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 25;
constexpr int kButtonBottomGap = 10;
constexpr int kTextMargin = 8;

const QString kAuthorName = QStringLiteral("Фома Кубиков");
const QString kAboutAuthor = QStringLiteral(
    "Фома Кубиков придумал «Сочтилку» для тех, кто любит считать быстрее, чем моргает.\r\r"
    "Он собирает деревянные кубики и уверен, что внимание тренируется, как мышцы.\r\r"
    "Спасибо, что играете!");

QString& PicturePath() {
    static QString path;
    return path;
}

// Escape alone must leave the window open; only Shift with Escape closes it.
class AuthorDialog : public QDialog {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!IgnoreEscape(event)) {
            QDialog::keyPressEvent(event);
        }
    }
};

// The picture touches the client area's right edge and sets its height; the button and the text
// share the strip left of it.
void LayOut(tFotoAutor& author, int clientWidth) {
    const int clientHeight = author.Photo->height();
    author.AuthorForm->setFixedSize(clientWidth, clientHeight);
    const int photoLeft = clientWidth - author.Photo->width();
    author.Photo->move(photoLeft, 0);
    const int buttonTop = clientHeight - kButtonHeight - kButtonBottomGap;
    author.CloseButton->setGeometry(photoLeft / 2 - kButtonWidth / 2, buttonTop, kButtonWidth,
                                    kButtonHeight);
    author.AboutText->setGeometry(kTextMargin, kTextMargin, photoLeft - 2 * kTextMargin,
                                  buttonTop - 2 * kTextMargin);
}

}  // namespace

void SetAuthorPicturePath(const QString& path) {
    PicturePath() = path;
}

std::unique_ptr<tFotoAutor> tFotoAutor::BuildAuthor() {
    const QPixmap picture(PictureForScreen(PicturePath()));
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

    // A close box alone in its title bar.
    form->setWindowFlags(kFixedDialogFlags);
    AskForTitleBar(form, WindowMenu::None);
    form->setWindowTitle(kAuthorName);
    author->Photo->setPixmap(picture);
    author->Photo->resize(picture.deviceIndependentSize().toSize());

    QPushButton* button = author->CloseButton;
    button->setObjectName(QStringLiteral("CloseButton"));
    connect(button, &QPushButton::clicked, author.get(), &tFotoAutor::CloseAuthor);
    button->setText(QStringLiteral("Исчезни!"));

    QLabel* text = author->AboutText;
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setWordWrap(true);
    text->setText(ScreenText(kAboutAuthor));

    connect(author->CloseTimer, &QTimer::timeout, author.get(), &tFotoAutor::PollCloseKeys);
    author->CloseTimer->start(kKeyPollInterval);

    // The outer width is fixed, so the client area is what the frame leaves of it.
    CentreOnScreen(form, [layout = author.get()](const QMargins& frame) {
        LayOut(*layout, kOuterWidth - frame.left() - frame.right());
    });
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
