#include "app/helpwindow.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>

#include "app/rightsholder.h"
#include "windows/apptitle.h"
#include "windows/librarystart.h"
#include "windows/screenpicture.h"
#include "windows/titlebar.h"
#include "windows/windowfont.h"
#include "windows/windowhabits.h"

namespace {

QString HelpText(const QString& title) {
    const QStringList lines = {
        QStringLiteral("Игра \"%1\"").arg(title),
        QString(),
        QStringLiteral("Цель игры:"),
        QStringLiteral("Сосчитать кубики на игровом поле."),
        QString(),
        QStringLiteral("Правила игры:"),
        QStringLiteral("Когда игра начинается, на игровом поле появляются кубики. Их нужно "
                       "сосчитать, пока они не исчезли: время на подсчёт ограничено."),
        QString(),
        QStringLiteral("Права и связь с разработчиком:"),
        QStringLiteral("© %1 %2").arg(QString::fromUtf8(kCopyrightYears),
                                      QString::fromUtf8(kRightsHolder)),
        QStringLiteral("Почта: schet@example.com, info@example.org"),
        QStringLiteral("Сайт: http://www.example.com/schitalka"),
        QString(),
        QStringLiteral("Свойства этой программы:"),
        QStringLiteral("Дата создания: 23.11.2013"),
        QStringLiteral("Дата изменения: 23.11.2013"),
    };
    return lines.join(u'\n');
}

// A transparent picture lets the window show through wherever it has the colour of its bottom-left
// pixel, its background.
QPixmap TransparentPicture(const QImage& picture) {
    QPixmap pixmap = QPixmap::fromImage(picture);
    if (!picture.isNull()) {
        pixmap.setMask(pixmap.createMaskFromColor(picture.pixelColor(0, picture.height() - 1),
                                                  Qt::MaskInColor));
    }
    return pixmap;
}

}  // namespace

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setWindowFlags(kFixedDialogFlags);
    AskForTitleBar(this);
    const QString title = ApplicationTitle();
    setWindowTitle(QStringLiteral("Справка по программе \"%1\"").arg(title));
    setFont(WindowFont());
    setFixedSize(500, 399);

    // Made first, so it heads the tab order.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(width() - 404, 0, 404, height());
    Memo1->setReadOnly(true);
    // Read-only, yet the reader pages through it with the keyboard.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(PixelFont(16, true));
    Memo1->setPlainText(HelpText(title));

    Button1 = new QPushButton(QStringLiteral("Понятно!"), this);
    Button1->setGeometry(8, 368, 81, 25);
    Button1->setToolTip(QStringLiteral("То же самое, что и кнопка \"OK\""));
    Button1->setToolTipDuration(HintDisplayTime());
    // The window has no default button, so Enter does nothing while the memo has the focus.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm4::accept);

    Image1 = new QLabel(this);
    Image1->setPixmap(TransparentPicture(QImage(PictureForScreen(QStringLiteral(":/help.png")))));
    Image1->move(8, 8);
    Image1->adjustSize();
}

void TForm4::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        CentreOnScreen(this);
        Memo1->setFocus();
    }
    QDialog::showEvent(event);
}

void TForm4::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button, so Escape leaves it open.
    if (IgnoreEscape(event)) {
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A focused button still answers Enter, as buttons do on the player's desktop.
            if (focusWidget() == Button1) {
                Button1->click();
            }
            break;
        default:
            QDialog::keyPressEvent(event);
            return;
    }
    event->accept();
}
