#include "windows/inputdialog.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "windows/apptitle.h"
#include "windows/errorbox.h"
#include "windows/maskededit.h"
#include "windows/screentext.h"
#include "windows/titlebar.h"
#include "windows/windowfont.h"
#include "windows/windowhabits.h"

QDialog* ActiveInputDialog = nullptr;
QList<tMaskedEdit*> ActiveInputFields;
std::uint8_t InputOutcome = kInputNotAccepted;

namespace {

constexpr int kMargin = 8;
constexpr int kMinimumContentWidth = 200;
constexpr int kLabelWrapWidth = 700;
constexpr QSize kButtonSize(75, 25);

QString TitleOr(const QString& caption) {
    return caption.isEmpty() ? ApplicationTitle() : caption;
}

// Laid out by hand in client pixels rather than by a layout: each row takes the height its label
// text needs, and the fields take the width of the widest label.
class tInputDialog final : public QDialog {
public:
    explicit tInputDialog(const QString& caption)
        : QDialog(nullptr, kFixedDialogFlags), metrics_(WindowFont()) {
        ActiveInputDialog = this;
        AskForTitleBar(this, WindowMenu::None);
        setWindowTitle(TitleOr(caption));
        setFont(WindowFont());
    }

    ~tInputDialog() override {
        ActiveInputDialog = nullptr;
        ActiveInputFields.clear();
    }

    // A label above a field for each row; every field as wide as the widest label.
    void AddRows(int rows, const QStringList& labelTexts, const QStringList& defaultTexts,
                 const QStringList& masks, const QList<QChar>& passwordCharacters) {
        // A text line as the labels lay it out: the font's height rounded up to whole pixels.
        const int fieldHeight = LabelSize(QString()).height() + 8;
        for (int i = 0; i < rows; ++i) {
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setText(ScreenText(labelTexts.value(i)));
            label->setGeometry(QRect(QPoint(kMargin, nextTop_), LabelSize(label->text())));
            contentWidth_ = std::max(contentWidth_, label->width());

            auto* field = new tMaskedEdit(this);
            field->setAccessibleName(LabelName(label->text()));
            field->move(kMargin, label->y() + label->height() + kMargin);
            field->SetPasswordCharacter(passwordCharacters.value(i));
            field->SetEditMask(masks.value(i));
            field->SetFieldText(defaultTexts.value(i));
            ActiveInputFields.append(field);
            tabOrder_.append(field);
            nextTop_ = field->y() + fieldHeight + kMargin;
        }
        for (tMaskedEdit* field : std::as_const(ActiveInputFields)) {
            field->resize(contentWidth_, fieldHeight);
        }
    }

    // Beside the fields of the first rows.
    void AddExtraButtons(int count, const QStringList& captions,
                         const QList<InputAction>& handlers) {
        const int left = kMargin + contentWidth_ + kMargin;
        for (int k = 0; k < count; ++k) {
            QPushButton* button =
                AddButton(captions.value(k), {left, ActiveInputFields[k]->y() - 4});
            connect(button, &QPushButton::clicked, button, [handler = handlers[k]] {
                if (handler) {
                    RunReportingErrors(handler);
                }
            });
            contentWidth_ = std::max(contentWidth_, left + kButtonSize.width() - kMargin);
        }
    }

    // Centred below the last field; fixes the client size.
    void AddOkAndCancel() {
        const int clientWidth = contentWidth_ + 2 * kMargin;
        QPushButton* ok =
            AddButton(QStringLiteral("OK"), {clientWidth / 2 - kButtonSize.width() - 4, nextTop_});
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, ok, &InputOkClick);
        QPushButton* cancel = AddButton(QStringLiteral("Отмена"), {clientWidth / 2 + 4, nextTop_});
        connect(cancel, &QPushButton::clicked, cancel, &InputCancelClick);
        setFixedSize(clientWidth, nextTop_ + kButtonSize.height() + kMargin);
        for (qsizetype i = 1; i < tabOrder_.size(); ++i) {
            setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Escape belongs to no button here: only "Отмена", the close box and Alt+F4 leave the
        // dialog without its data.
        if (!IgnoreEscape(event)) {
            QDialog::keyPressEvent(event);
        }
    }

private:
    // Wrapped within the wrap width; an empty text still takes one line.
    QSize LabelSize(const QString& text) const {
        const QRect area(0, 0, kLabelWrapWidth, 1 << 20);
        return metrics_
            .boundingRect(area, Qt::TextWordWrap, text.isEmpty() ? QStringLiteral(" ") : text)
            .size();
    }

    QPushButton* AddButton(const QString& caption, QPoint position) {
        auto* button = new QPushButton(caption, this);
        button->setGeometry(QRect(position, kButtonSize));
        tabOrder_.append(button);
        return button;
    }

    const QFontMetrics metrics_;
    int contentWidth_ = kMinimumContentWidth;
    int nextTop_ = kMargin;  // of the next row, then of OK and "Отмена"
    QList<QWidget*> tabOrder_;
};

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

    QPointer<tInputDialog> dialog = new tInputDialog(caption);
    dialog->AddRows(rows, labelTexts, defaultTexts, masks, passwordCharacters);
    dialog->AddExtraButtons(extraButtons, buttonCaptions, buttonHandlers);
    dialog->AddOkAndCancel();

    InputOutcome = kInputNotAccepted;
    ActiveInputFields.first()->setFocus();
    CentreOnScreen(dialog);
    dialog->exec();

    lines.clear();
    // Something may have destroyed the dialog while it was open: then there is nothing to read.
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
