#include "progress/progresswindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "progress/progresschart.h"
#include "progress/progresstexts.h"
#include "windows/windowhabits.h"

ProgressWindow::ProgressWindow(HistoryFigures figures, bool unread, QWidget* parent)
    : QWidget(parent, Qt::Window), figures_(std::move(figures)) {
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

    auto* figuresSide = new QVBoxLayout;
    figuresSide->addWidget(scroll_, 1);
    figuresSide->addWidget(advice);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(players);
    layout->addLayout(figuresSide, 1);

    connect(players, &QListWidget::currentRowChanged, this, &ProgressWindow::ShowPlayer);
    if (figures_.players.empty()) {
        players->setEnabled(false);
        scroll_->hide();
        resize(480, 240);
        advice->setText(unread ? QStringLiteral("Историю игр не удалось прочитать.")
                               : QStringLiteral("В истории пока нет ни одной игры."));
    } else {
        // The last player is the one who played last, whose name line is the last run's.
        players->setCurrentRow(static_cast<int>(figures_.runs.back().player));
    }
    players->setFocus();

    auto* close = new QAction(this);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
                         QKeySequence(Qt::CTRL | Qt::Key_Q)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    CentreOnScreen(this);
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
                       adviceHeight + margins.bottom();
    const QSize room = screen()->availableGeometry().size() * 9 / 10;
    resize(std::max(this->width(), std::min(width, room.width())),
           std::max(this->height(), std::min(height, room.height())));
}
