#include "progress/progresswindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "progress/progresschart.h"
#include "progress/progressreport.h"
#include "progress/progresstexts.h"
#include "progress/progressworkbook.h"
#include "windows/windowhabits.h"

ProgressWindow::ProgressWindow(HistoryFigures figures, bool unread, QWidget* parent)
    : QDialog(parent), figures_(std::move(figures)) {
    setWindowTitle(QStringLiteral("Успехи"));
    setFont(PixelFont(13));

    players = new QListWidget(this);
    players->setAccessibleName(QStringLiteral("Игроки"));
    for (const PlayerFigures& player : figures_.players) {
        players->addItem(QString::fromStdString(player.name));
    }
    // Wide enough for the usual names; a longer one scrolls the list sideways, and the chart's
    // heading shows it whole.
    players->setFixedWidth(std::clamp(players->sizeHintForColumn(0), 100, 180) +
                           2 * players->frameWidth() + 24);
    chart = new ProgressChart;
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(chart);
    scroll_->setAccessibleName(QStringLiteral("Успехи игрока"));
    // The chart takes the focus instead, and the keys it leaves scroll it here.
    scroll_->setFocusPolicy(Qt::NoFocus);
    advice = new QLabel(this);
    advice->setWordWrap(true);
    advice->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    saveTable = new QPushButton(QStringLiteral("Сохранить &таблицу…"), this);
    saveReport = new QPushButton(QStringLiteral("Сохранить &отчёт…"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {saveTable, saveReport}) {
        // Enter in the list stays the list's.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(saveTable, &QPushButton::clicked, this, &ProgressWindow::SaveTable);
    connect(saveReport, &QPushButton::clicked, this, &ProgressWindow::SaveReport);

    auto* figuresSide = new QVBoxLayout;
    figuresSide->addWidget(scroll_, 1);
    figuresSide->addWidget(advice);
    figuresSide->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(players);
    layout->addLayout(figuresSide, 1);

    connect(players, &QListWidget::currentRowChanged, this, &ProgressWindow::ShowPlayer);
    if (figures_.players.empty()) {
        players->setEnabled(false);
        saveTable->setEnabled(false);
        saveReport->setEnabled(false);
        scroll_->hide();
        resize(480, 240);
        advice->setText(unread ? QStringLiteral("Историю игр не удалось прочитать.")
                               : QStringLiteral("В истории пока нет ни одной игры."));
    } else {
        // The last player is the one who played last, whose name line is the last run's.
        players->setCurrentRow(static_cast<int>(figures_.runs.back().player));
    }
    players->setFocus();
}

void ProgressWindow::ShowPlayer(int index) {
    if (index < 0) {
        return;
    }
    const PlayerProgress progress = ProgressOf(figures_, static_cast<std::size_t>(index));
    chart->Show(progress);
    advice->setText(progress.advice);
    FitChart();
}

void ProgressWindow::FitChart() {
    // Grows to show the chart whole where the screen has room; the scroll area shows the rest.
    const int frames = 2 * scroll_->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const int width = margins.left() + players->width() + spacing + chart->width() + frames +
                      scrollBar + margins.right();
    const int adviceHeight = advice->heightForWidth(chart->width() + frames + scrollBar);
    const int height = margins.top() + chart->height() + frames + scrollBar + spacing +
                       adviceHeight + spacing + saveTable->sizeHint().height() + margins.bottom();
    const QSize room = screen()->availableGeometry().size() * 9 / 10;
    resize(std::max(this->width(), std::min(width, room.width())),
           std::max(this->height(), std::min(height, room.height())));
}

namespace {

// A player's name as part of a file name: without the characters file systems refuse.
QString FileNamePart(const QString& name) {
    QString part;
    for (const QChar c : name.trimmed().left(60)) {
        part += c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c)
                    ? u'_'
                    : c;
    }
    return part;
}

}  // namespace

QString ProgressWindow::AskForFile(const QString& caption, const QString& name,
                                   const QString& filter, const QString& suffix) {
    if (folder_.isEmpty()) {
        folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    QFileDialog dialog(this, caption, folder_, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString path = dialog.selectedFiles().constFirst();
    folder_ = QFileInfo(path).absolutePath();
    return path;
}

void ProgressWindow::SayNotSaved(const QString& what, const QString& path) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("%1 не удалось сохранить в «%2».")
                             .arg(what, QDir::toNativeSeparators(path)));
}

void ProgressWindow::SaveTable() {
    const QString path =
        AskForFile(QStringLiteral("Сохранить таблицу"), QStringLiteral("Успехи.xlsx"),
                   QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("xlsx"));
    if (!path.isEmpty() && !SaveWorkbook(figures_, path)) {
        SayNotSaved(QStringLiteral("Таблицу"), path);
    }
}

void ProgressWindow::SaveReport() {
    const int player = players->currentRow();
    if (player < 0) {
        return;
    }
    const QString name = FileNamePart(
        QString::fromStdString(figures_.players[static_cast<std::size_t>(player)].name));
    const QString path = AskForFile(
        QStringLiteral("Сохранить отчёт"),
        name.isEmpty() ? QStringLiteral("Успехи.pdf") : QStringLiteral("Успехи — %1.pdf").arg(name),
        QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!path.isEmpty() && !::SaveReport(figures_, {static_cast<std::size_t>(player)}, path)) {
        SayNotSaved(QStringLiteral("Отчёт"), path);
    }
}
