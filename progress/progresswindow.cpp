#include "progress/progresswindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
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

namespace {

// Windows' own chooser speaks the player's language and is the one they know; elsewhere Qt's,
// which keeps the game's look whatever the desktop.
#ifdef Q_OS_WIN
constexpr QFileDialog::Options kChooser = {};
#else
constexpr QFileDialog::Options kChooser = QFileDialog::DontUseNativeDialog;
#endif

}  // namespace

ProgressWindow::ProgressWindow(HistoryFigures figures, bool unread, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    Build();
    Show(std::move(figures), nullptr,
         unread ? QStringLiteral("Историю игр не удалось прочитать.")
                : QStringLiteral("В истории пока нет ни одной игры."));
}

ProgressWindow::ProgressWindow(HistoriesRead histories, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    Build();
    ShowHistories(std::move(histories));
}

void ProgressWindow::Build() {
    setWindowTitle(QStringLiteral("Успехи"));
    setFont(PixelFont(13));

    players = new QListWidget(this);
    players->setAccessibleName(QStringLiteral("Игроки"));
    chart = new ProgressChart;
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(chart);
    scroll_->setAccessibleName(QStringLiteral("Успехи игрока"));
    // The chart takes the focus instead, and the keys it leaves scroll it here.
    scroll_->setFocusPolicy(Qt::NoFocus);
    advice = new QLabel(this);
    advice->setWordWrap(true);
    advice->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    // Files or a folder: one chooser cannot offer both, so the button asks which first.
    open = new QPushButton(QStringLiteral("&Открыть истории…"), this);
    open->setAutoDefault(false);
    auto* choices = new QMenu(open);
    connect(choices->addAction(QStringLiteral("&Файлы историй…")), &QAction::triggered, this,
            &ProgressWindow::ChooseFiles);
    connect(choices->addAction(QStringLiteral("&Папку с историями (и её вложенные папки)…")),
            &QAction::triggered, this, &ProgressWindow::ChooseFolder);
    open->setMenu(choices);
    sources = new QLabel(this);
    sources->setWordWrap(true);
    sources->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    sources->hide();
    saveTable = new QPushButton(QStringLiteral("Сохранить &таблицу…"), this);
    saveReport = new QPushButton(QStringLiteral("Сохранить от&чёт…"), this);
    for (QPushButton* button : {saveTable, saveReport}) {
        // Enter in the list stays the list's.
        button->setAutoDefault(false);
    }
    connect(saveTable, &QPushButton::clicked, this, &ProgressWindow::ChooseTableFile);
    connect(saveReport, &QPushButton::clicked, this, &ProgressWindow::ChooseReportFile);

    auto* figuresSide = new QVBoxLayout;
    figuresSide->addWidget(scroll_, 1);
    figuresSide->addWidget(advice);
    auto* top = new QHBoxLayout;
    top->addWidget(players);
    top->addLayout(figuresSide, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(open, 0, Qt::AlignTop | Qt::AlignLeft);
    bottom->addWidget(sources, 1);
    bottom->addWidget(saveTable, 0, Qt::AlignTop);
    bottom->addWidget(saveReport, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(players, &QListWidget::currentRowChanged, this, &ProgressWindow::ShowPlayer);

    auto* close = new QAction(this);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
                         QKeySequence(Qt::CTRL | Qt::Key_Q)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    CentreOnScreen(this);
}

void ProgressWindow::Show(HistoryFigures figures, const std::vector<SearchProblem>* problems,
                          const QString& nothingText) {
    figures_ = std::move(figures);
    players->clear();
    for (const PlayerFigures& player : figures_.players) {
        players->addItem(QString::fromStdString(player.name));
    }
    // Wide enough for the usual names; a longer one scrolls the list sideways, and the chart's
    // heading shows it whole.
    players->setFixedWidth(std::clamp(players->sizeHintForColumn(0), 100, 180) +
                           2 * players->frameWidth() + 24);
    if (problems != nullptr) {
        ShowSources(*problems);
    }
    const bool nothing = figures_.players.empty();
    players->setEnabled(!nothing);
    saveTable->setEnabled(!nothing);
    saveReport->setEnabled(!nothing);
    scroll_->setVisible(!nothing);
    if (nothing) {
        resize(480, 240);
        advice->setText(nothingText);
    } else {
        // The last player is the one who played last, whose name line is the last run's.
        players->setCurrentRow(static_cast<int>(figures_.runs.back().player));
    }
    players->setFocus();
}

void ProgressWindow::ShowHistories(HistoriesRead histories) {
    const bool counted = histories.figures.CountedSources() > 0;
    Show(std::move(histories.figures), &histories.problems,
         counted ? QStringLiteral("В открытых историях нет ни одной игры.")
                 : QStringLiteral("Не удалось прочитать ни одной истории."));
}

void ProgressWindow::ShowSources(const std::vector<SearchProblem>& problems) {
    const std::vector<QString> labels = SourceLabels(figures_);
    QStringList lines{QStringLiteral("Прочитано историй: %1.").arg(figures_.CountedSources())};
    for (std::size_t i = 0; i < figures_.sources.size(); ++i) {
        const HistorySource& source = figures_.sources[i];
        if (source.outcome == HistorySource::Outcome::Copy) {
            lines << QStringLiteral("%1 — копия %2, учтена один раз.")
                         .arg(labels[i], labels[source.copyOf]);
        } else if (source.outcome == HistorySource::Outcome::Unread) {
            lines << QStringLiteral("%1 — не удалось прочитать.").arg(labels[i]);
        }
    }
    for (const SearchProblem& problem : problems) {
        lines << QStringLiteral("%1 — %2.")
                     .arg(QString::fromStdString(problem.path), SearchProblemText(problem.kind));
    }
    sources->setText(lines.join(u'\n'));
    sources->show();
}

void ProgressWindow::OpenHistories(const QStringList& paths) {
    // The file routines take UTF-8 paths, on Windows too.
    std::vector<std::string> chosen;
    for (const QString& path : paths) {
        chosen.push_back(path.toStdString());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HistoriesRead read = ReadHistoriesAt(chosen);
    QApplication::restoreOverrideCursor();
    ShowHistories(std::move(read));
}

QString ProgressWindow::StartFolder() const {
    for (const HistorySource& source : figures_.sources) {
        const QFileInfo file(QString::fromStdString(source.path));
        if (file.dir().exists()) {
            return file.dir().path();
        }
    }
    return QDir::homePath();
}

void ProgressWindow::ChooseFiles() {
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Файлы историй"), StartFolder(),
        QStringLiteral("Истории (*.txt *.TXT);;Все файлы (*)"), nullptr, kChooser);
    if (!files.isEmpty()) {
        OpenHistories(files);
    }
}

void ProgressWindow::ChooseFolder() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Папка с историями"), StartFolder(),
                                          QFileDialog::ShowDirsOnly | kChooser);
    if (!folder.isEmpty()) {
        OpenHistories({folder});
    }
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
    const int bottomHeight = std::max(open->sizeHint().height(),
                                      sources->isVisible() ? sources->heightForWidth(width) : 0);
    const int height = margins.top() + chart->height() + frames + scrollBar + spacing +
                       adviceHeight + spacing + bottomHeight + margins.bottom();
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
    if (saveFolder_.isEmpty()) {
        saveFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    QFileDialog dialog(this, caption, saveFolder_, filter);
    dialog.setOptions(kChooser);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString path = dialog.selectedFiles().constFirst();
    saveFolder_ = QFileInfo(path).absolutePath();
    return path;
}

void ProgressWindow::SayNotSaved(const QString& what, const QString& path) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("%1 не удалось сохранить в «%2».")
                             .arg(what, QDir::toNativeSeparators(path)));
}

void ProgressWindow::ChooseTableFile() {
    const QString path =
        AskForFile(QStringLiteral("Сохранить таблицу"), QStringLiteral("Успехи.xlsx"),
                   QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("xlsx"));
    if (path.isEmpty()) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = SaveWorkbook(figures_, path);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        SayNotSaved(QStringLiteral("Таблицу"), path);
    }
}

void ProgressWindow::ChooseReportFile() {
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
    if (path.isEmpty()) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = SaveReport(figures_, {static_cast<std::size_t>(player)}, path);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        SayNotSaved(QStringLiteral("Отчёт"), path);
    }
}
