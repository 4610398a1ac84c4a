#include "settings/settingsdialog.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

#include "settings/settingtable.h"
#include "textfiles/strtointloose.h"
#include "windows/cp1251text.h"
#include "windows/errorbox.h"
#include "windows/screentext.h"
#include "windows/titlebar.h"
#include "windows/windowfont.h"
#include "windows/windowhabits.h"

namespace {

QLabel* AddLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    // Labels lie under the boxes, so a text that runs long is hidden by them, not drawn over them.
    label->lower();
    return label;
}

// Two labels line their last word up with other controls by a run of spaces. With the face that
// stands in for the classic one, "легче" would still end some 5 pixels past the track bar's end;
// its characters are set a little closer so that the text ends at `right`.
void FitTextToEnd(QLabel* label, qreal right) {
    QFont font = label->font();
    const qreal natural = QFontMetricsF(font).horizontalAdvance(label->text());
    font.setLetterSpacing(QFont::AbsoluteSpacing,
                          (right - label->x() - natural) / label->text().size());
    label->setFont(font);
    label->adjustSize();
}

QLineEdit* AddEdit(QWidget* parent, const char* name, int left, int top) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(left, top, 41, 21);
    return edit;
}

QPushButton* AddButton(QWidget* parent, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, 128, 75, 25);
    return button;
}

}  // namespace

TForm3::TForm3(const GameSettings& settings, std::function<void(const GameSettings&)> apply,
               QWidget* parent)
    : QDialog(parent), settings_(settings), apply_(std::move(apply)) {
    setWindowFlags(kFixedDialogFlags);
    AskForTitleBar(this);
    setWindowTitle(QStringLiteral("Параметры игры (настройки игры)"));
    const QFont font = WindowFont();
    setFont(font);
    setFixedSize(282, 162);

    // Made in tab order, so the focus chain needs no rearranging.
    Button1 = AddButton(this, QStringLiteral("OK"), 16);
    Button1->setDefault(true);
    Button2 = AddButton(this, QStringLiteral("Отмена"), 104);
    Button3 = AddButton(this, QStringLiteral("Применить"), 192);
    Edit1 = AddEdit(this, "Edit1", 176, 8);
    Edit2 = AddEdit(this, "Edit2", 232, 8);
    Edit3 = AddEdit(this, "Edit3", 232, 32);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setGeometry(8, 72, 265, 30);
    // A click beside the handle moves it two steps rather than to the far end.
    TrackBar1->setPageStep(2);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);

    // The spaces put the "х" between the two size boxes and the two words under the bar's ends.
    const QString sizeLabel = QStringLiteral("Размер поля (%1-%2):").arg(kMinCells).arg(kMaxCells);
    Label1 = AddLabel(this, sizeLabel + QString(38, u' ') + u'х', 8, 8);
    Label2 = AddLabel(this,
                      QStringLiteral("Время показа (задержка) (%1-%2 мс):")
                          .arg(kMinDisplayTime)
                          .arg(kMaxDisplayTime),
                      8, 32);
    Label3 = AddLabel(this, QStringLiteral("Уровень сложности:"), 8, 56);
    Label4 = AddLabel(this, QStringLiteral("сложнее") + QString(65, u' ') + QStringLiteral("легче"),
                      8, 104);
    FitTextToEnd(Label4, TrackBar1->geometry().right() + 1);

    // A screen reader names each box and the bar after its label; the two size boxes share one.
    Edit1->setAccessibleName(sizeLabel + QStringLiteral(" ширина"));
    Edit2->setAccessibleName(sizeLabel + QStringLiteral(" высота"));
    Edit3->setAccessibleName(LabelName(Label2->text()));
    TrackBar1->setAccessibleName(LabelName(Label3->text()));

    // A bar keeps its setting within the setting's range by itself.
    for (const SettingRow& row : kSettingTable) {
        if (auto* bar = qobject_cast<QSlider*>(ControlOf(row))) {
            bar->setRange(row.lowest, row.highest);
        }
    }

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::reject);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
}

void TForm3::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        CentreOnScreen(this);
        FormShow();
    }
    QDialog::showEvent(event);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    // No button answers Escape: the dialog closes only by its buttons or its close box.
    if (!IgnoreEscape(event)) {
        QDialog::keyPressEvent(event);
    }
}

QWidget* TForm3::ControlOf(const SettingRow& row) const {
    auto* control = findChild<QWidget*>(QLatin1String(row.control), Qt::FindDirectChildrenOnly);
    Q_ASSERT(qobject_cast<QLineEdit*>(control) != nullptr ||
             qobject_cast<QSlider*>(control) != nullptr);
    return control;
}

void TForm3::FormShow() {
    for (const SettingRow& row : kSettingTable) {
        QWidget* control = ControlOf(row);
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            box->setText(QString::number(settings_.*row.field));
        } else {
            static_cast<QSlider*>(control)->setValue(settings_.*row.field);
        }
    }
}

void TForm3::Button1Click() {
    if (ApplyReportingErrors()) {
        accept();
    }
}

void TForm3::Button3Click() {
    ApplyReportingErrors();
}

bool TForm3::ApplyReportingErrors() {
    return RunReportingErrors([this] {
        // Every box is converted before any value is taken, so a box too long to convert throws
        // ConversionError and leaves the game's settings whole.
        GameSettings chosen;
        for (const SettingRow& row : kSettingTable) {
            QWidget* control = ControlOf(row);
            if (auto* box = qobject_cast<QLineEdit*>(control)) {
                chosen.*row.field = StrToInt32Loose(ToCp1251(box->text()));
            } else {
                chosen.*row.field = static_cast<QSlider*>(control)->value();
            }
        }
        apply_(ClampedSettings(chosen));
    });
}
