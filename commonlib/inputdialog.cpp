#include "inputdialog.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "errorbox.h"
#include "maskededit.h"

QDialog* ActiveInputDialog = nullptr;
QList<tMaskedEdit*> ActiveInputFields;
std::uint8_t InputOutcome = kInputNotAccepted;

namespace {

constexpr int kMargin = 8;
constexpr int kMinimumContentWidth = 200;
constexpr int kLabelWrapWidth = 700;
constexpr QSize kButtonSize(75, 25);

// The program's texts break lines with a lone CR; Qt breaks them at LF.
QString ScreenText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString TitleOr(const QString& caption) {
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

// Wrapped within the wrap width; an empty text still takes one line.
QSize LabelSize(const QFontMetrics& metrics, const QString& text) {
    const QRect area(0, 0, kLabelWrapWidth, 1 << 20);
    return metrics.boundingRect(area, Qt::TextWordWrap, text.isEmpty() ? QStringLiteral(" ") : text)
        .size();
}

class tInputDialog final : public QDialog {
public:
    tInputDialog()
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
        ActiveInputDialog = this;
    }

    ~tInputDialog() override {
        ActiveInputDialog = nullptr;
        ActiveInputFields.clear();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Escape belongs to no button here: only "Отмена", the close box and Alt+F4 leave the
        // dialog without its data.
        if (event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

QPushButton* AddButton(QDialog* dialog, const QString& caption, QPoint position) {
    auto* button = new QPushButton(caption, dialog);
    button->setGeometry(QRect(position, kButtonSize));
    return button;
}

}  // namespace

void ShowInputDialog(const QString& caption, const QStringList& labelTexts,
                     const QStringList& defaultTexts, const QStringList& masks,
                     const QList<QChar>& passwordCharacters, const QStringList& buttonCaptions,
                     const QList<InputAction>& buttonHandlers, QStringList& lines) {
    if (ActiveInputDialog != nullptr) {
        return;
    }
    const int rows = static_cast<int>(
        std::max({qsizetype{1}, labelTexts.size(), defaultTexts.size(), masks.size()}));
    const int extraButtons = static_cast<int>(std::min(qsizetype{rows}, buttonHandlers.size()));

    QPointer<QDialog> dialog = new tInputDialog;
    dialog->setWindowTitle(TitleOr(caption));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    dialog->setFont(font);
    const QFontMetrics metrics(font);
    const int fieldHeight = metrics.height() + 8;

    int contentWidth = kMinimumContentWidth;
    int top = kMargin;
    for (int i = 0; i < rows; ++i) {
        auto* label = new QLabel(dialog);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setText(ScreenText(labelTexts.value(i)));
        label->setGeometry(QRect(QPoint(kMargin, top), LabelSize(metrics, label->text())));
        contentWidth = std::max(contentWidth, label->width());

        auto* field = new tMaskedEdit(dialog);
        field->move(kMargin, label->y() + label->height() + kMargin);
        field->SetPasswordCharacter(passwordCharacters.value(i));
        field->SetEditMask(masks.value(i));
        field->SetFieldText(defaultTexts.value(i));
        ActiveInputFields.append(field);
        top = field->y() + fieldHeight + kMargin;
    }
    for (tMaskedEdit* field : std::as_const(ActiveInputFields)) {
        field->resize(contentWidth, fieldHeight);
    }

    QList<QWidget*> tabOrder(ActiveInputFields.cbegin(), ActiveInputFields.cend());
    const int buttonLeft = kMargin + contentWidth + kMargin;
    for (int k = 0; k < extraButtons; ++k) {
        QPushButton* button =
            AddButton(dialog, buttonCaptions.value(k), {buttonLeft, ActiveInputFields[k]->y() - 4});
        QObject::connect(button, &QPushButton::clicked, button, [handler = buttonHandlers[k]] {
            if (handler) {
                RunReportingErrors(handler);
            }
        });
        contentWidth = std::max(contentWidth, buttonLeft + kButtonSize.width() - kMargin);
        tabOrder.append(button);
    }

    const int clientWidth = contentWidth + 2 * kMargin;
    const int buttonTop = top;  // below the last field
    QPushButton* ok = AddButton(dialog, QStringLiteral("OK"),
                                {clientWidth / 2 - kButtonSize.width() - 4, buttonTop});
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &InputOkClick);
    QPushButton* cancel =
        AddButton(dialog, QStringLiteral("Отмена"), {clientWidth / 2 + 4, buttonTop});
    QObject::connect(cancel, &QPushButton::clicked, &InputCancelClick);
    tabOrder << ok << cancel;
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    dialog->setFixedSize(clientWidth, buttonTop + kButtonSize.height() + kMargin);

    InputOutcome = kInputNotAccepted;
    ActiveInputFields.first()->setFocus();
    dialog->exec();

    lines.clear();
    // The dialog is gone already if something destroyed it while it was open: nothing to read.
    if (dialog != nullptr && InputOutcome == kInputAccepted) {
        for (const tMaskedEdit* field : std::as_const(ActiveInputFields)) {
            lines.append(TrimSpaces(field->ReadBack()));
        }
    }
    delete dialog;
}

void InputFields(const QString& caption, const QStringList& labelTexts,
                 const QStringList& defaultTexts, const QStringList& masks,
                 const QList<QChar>& passwordCharacters, QStringList& lines) {
    ShowInputDialog(caption, labelTexts, defaultTexts, masks, passwordCharacters, {}, {}, lines);
}

QString InputLine(const QString& caption, const QString& prompt, const QString& defaultText,
                  const QString& mask, QChar passwordCharacter) {
    QStringList lines;
    InputFields(caption, {prompt}, {defaultText}, {mask}, {passwordCharacter}, lines);
    return lines.isEmpty() ? QString() : lines.first();
}

QString AskPlayerName() {
    return InputLine(QStringLiteral("Ввод имени"), QStringLiteral("В поле ввода введите Ваше имя:"),
                     QString(), QStringLiteral(">c<ccccccccccccccccc"), QChar());
}

QString TrimSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first] == u' ') {
        ++first;
    }
    while (end > first && text[end - 1] == u' ') {
        --end;
    }
    return text.mid(first, end - first);
}

void ShowNotice(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, TitleOr(caption), ScreenText(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void InputOkClick() {
    if (ActiveInputDialog == nullptr) {
        return;
    }
    for (const tMaskedEdit* field : std::as_const(ActiveInputFields)) {
        if (!field->ReadBack().isEmpty()) {
            InputOutcome = kInputAccepted;
        }
    }
    if (InputOutcome != kInputAccepted) {
        ShowNotice(QString(), QStringLiteral("Пожалуйста, введите требуемые данные!"));
        return;
    }
    ActiveInputDialog->accept();
}

void InputCancelClick() {
    if (ActiveInputDialog != nullptr) {
        ActiveInputDialog->reject();
    }
}
