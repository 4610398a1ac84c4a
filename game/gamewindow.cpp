#include "game/gamewindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "game/gamelayout.h"
#include "game/griddrawing.h"
#include "game/gridlabel.h"
#include "windows/apptitle.h"
#include "windows/errorbox.h"
#include "windows/inputdialog.h"
#include "windows/screentext.h"
#include "windows/spokennotice.h"
#include "windows/titlebar.h"
#include "windows/windowfont.h"
#include "windows/windowhabits.h"

namespace {

constexpr int kTickMs = 100;

QLabel* MakeLabel(QWidget* parent, const QColor& color, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);  // a player's name is shown as typed
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A label that takes the size of its text, as the status labels do. True when the text changed.
bool SetAutoSizedText(QLabel* label, const QString& text) {
    const QString shown = ScreenText(text);
    if (label->text() == shown) {
        return false;
    }
    label->setText(shown);
    label->adjustSize();
    return true;
}

}  // namespace

TForm2::TForm2(Game& game, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      game_(game),
      namePrompt_(AskPlayerName) {
    AskForTitleBar(this);
    setFont(WindowFont());
    CreateControls();
    CreateMenu();

    setWindowTitle(ApplicationTitle());
    SetAutoSizedText(Label2, QStringLiteral("Нет имени игрока!"));
    SetAutoSizedText(Label3, QString());
    RunLayout();
    HideAnswerPanel();
    Timer1->start();
}

void TForm2::CreateControls() {
    client_ = new QWidget(this);
    setCentralWidget(client_);
    // The window takes exactly the size of its client area and the menu bar; the player cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Label1 = new GridLabel(client_);
    const QFont labelFont = PixelFont(19);
    Label2 = MakeLabel(client_, QColor(0x00, 0x80, 0x00), labelFont);
    Label3 = MakeLabel(client_, QColor(0xFF, 0x00, 0x00), labelFont);
    Label4 = MakeLabel(client_, QColor(0x00, 0x00, 0xFF), labelFont);
    SetAutoSizedText(Label4, QStringLiteral("Сколько кубиков было на\r\nигровом поле?"));

    Edit1 = new QLineEdit(client_);
    Edit1->setFont(PixelFont(19, true));
    Edit1->setAccessibleName(LabelName(Label4->text()));

    Button1 = new QPushButton(QStringLiteral("Проверить ответ"), client_);
    Button1->setFont(PixelFont(16, true));
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    setTabOrder(Edit1, Button1);

    notice_ = new SpokenNotice(client_);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
}

void TForm2::CreateMenu() {
    N1 = menuBar()->addMenu(QStringLiteral("Игра"));
    N2 = N1->addAction(QStringLiteral("Новая игра"), this, &TForm2::N2Click);
    N2->setShortcut(QKeySequence(Qt::Key_F2));
    N1->addSeparator();
    N5 = N1->addAction(QStringLiteral("Параметры..."), this, &TForm2::N5Click);
    N5->setShortcut(QKeySequence(Qt::Key_F5));
    N1->addSeparator();
    N14 = N1->addAction(QStringLiteral("Выход"), this, &TForm2::N14Click);
    N14->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    N15 = menuBar()->addMenu(QStringLiteral("Справка"));
    N16 = N15->addAction(QStringLiteral("Вызов справки..."), this, &TForm2::N16Click);
    N16->setShortcut(QKeySequence(Qt::Key_F1));
}

void TForm2::SetDialogs(QDialog* settingsDialog, QDialog* helpDialog) {
    settingsDialog_ = settingsDialog;
    helpDialog_ = helpDialog;
}

void TForm2::SetNamePrompt(std::function<QString()> prompt) {
    namePrompt_ = std::move(prompt);
}

void TForm2::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    adjustSize();
    CentreOnScreen(this);
    QEventLoop loop;
    connect(this, &TForm2::Closed, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
}

// Enter presses "Проверить ответ" whenever the answer panel is up, as a default button does. It is
// taken as a key, which the answer box passes on, rather than as a shortcut: a screen reader's
// bridge holds back the keys typed into the box until the reader has seen them, and a shortcut,
// which skips that queue, would check the answer before its last digits arrive.
void TForm2::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Button1->isVisible()) {
        Button1->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm2::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    emit Closed();
}

void TForm2::RunLayout() {
    const GameLayout layout = ComputeLayout(PlayableGrid(game_.settings()));
    Label1->move(layout.grid.topLeft());
    Label1->Resize(layout.grid.size());
    Label2->move(layout.status);
    Label3->move(layout.hints);
    Label4->move(layout.question);
    Edit1->setGeometry(layout.answerBox);
    Button1->setGeometry(layout.checkButton);
    client_->setFixedSize(layout.clientArea);
}

void TForm2::Timer1Timer() {
    RunReportingErrors([this] {
        if (isVisible()) {
            game_.cycle().Tick(*this);
        }
    });
    ShowChanges();
}

void TForm2::N2Click() {
    RunReportingErrors([this] { game_.cycle().NewGame(*this); });
    ShowChanges();
}

void TForm2::N5Click() {
    RunReportingErrors([this] {
        ShowDialogInsteadOfGame(settingsDialog_);
        RunLayout();
    });
    ShowChanges();
}

// A screen reader speaks what has the keyboard's focus, and the grid and the status line never
// have it; what a player who can see reads there is told as a notice, at the moment the screen
// shows it: the picture's texts (the welcome, the verdict with the right answer) and the status's
// every change but the countdown's seconds.
void TForm2::ShowChanges() {
    Label1->ShowDrawing();
    const QString gridText = Label1->accessibleName();
    if (gridText != gridTextTold_) {
        gridTextTold_ = gridText;
        if (!gridText.isEmpty()) {
            toTell_.prepend(gridText);
        }
    }
    if (!toTell_.isEmpty()) {
        notice_->Tell(toTell_.join(u'\n'));
        toTell_.clear();
    }
}

void TForm2::N14Click() {
    close();
}

void TForm2::N16Click() {
    RunReportingErrors([this] { ShowDialogInsteadOfGame(helpDialog_); });
    ShowChanges();
}

// A game in play does not survive a dialog: it is abandoned before the dialog opens, and the grid
// is painted afresh once it closes.
void TForm2::ShowDialogInsteadOfGame(QDialog* dialog) {
    game_.cycle().Abandon();
    if (dialog != nullptr) {
        dialog->exec();
    }
    RepaintGrid();
}

void TForm2::Button1Click() {
    RunReportingErrors([this] { game_.cycle().CheckAnswer(*this); });
    ShowChanges();
}

QString TForm2::AskName() {
    Timer1->stop();
    const QString name = namePrompt_();
    Timer1->start();
    return name;
}

void TForm2::RepaintGrid() {
    Label1->Draw({.kind = GridDrawing::Kind::Repaint});
}

void TForm2::DrawWelcome() {
    Label1->Draw({.kind = GridDrawing::Kind::Welcome, .text = ApplicationTitle()});
}

void TForm2::DrawCube(int column, int row, const QString& text) {
    Label1->Draw({.kind = GridDrawing::Kind::Cube, .text = text, .column = column, .row = row});
}

void TForm2::DrawVerdict(const Verdict& verdict, const Outcome& outcome) {
    Label1->Draw({.kind = GridDrawing::Kind::Verdict, .verdict = &verdict, .outcome = outcome});
}

void TForm2::SetStatus(const QString& text) {
    countingDown_ = false;
    if (SetAutoSizedText(Label2, text)) {
        toTell_.append(Label2->text());
    }
}

void TForm2::SetCountdownStatus(const QString& text) {
    // Told as it starts: a reader that spoke every second would speak of nothing else.
    const bool starts = !countingDown_;
    countingDown_ = true;
    if (SetAutoSizedText(Label2, text) && starts) {
        toTell_.append(Label2->text());
    }
}

void TForm2::SetHints(const QString& text) {
    SetAutoSizedText(Label3, text);
}

void TForm2::ShowAnswerPanel() {
    Label4->show();
    Edit1->show();
    Button1->show();
    // Emptying the box moves its caret, and a screen reader that hears of the caret in a box that
    // has the focus by then follows the focus there silently: the focus goes first, so that the
    // question, the box's name, is spoken as the box takes it.
    Edit1->setFocus();
    Edit1->clear();
}

void TForm2::HideAnswerPanel() {
    Label4->hide();
    Edit1->hide();
    Button1->hide();
}

QString TForm2::AnswerText() const {
    return Edit1->text();
}
