#pragma once

// The game window, TForm2.

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <string>

#include "game/game.h"
#include "game/playview.h"

class GridLabel;
class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class SpokenNotice;

// The game window. It wires the menu, the timer and the answer panel to the game's play cycle and
// draws what the cycle asks for.
class TForm2 : public QMainWindow, private PlayView {
    Q_OBJECT

public:
    explicit TForm2(Game& game, QWidget* parent = nullptr);

    // The settings dialog and the help window, made after this window; "Параметры..." and
    // "Вызов справки..." show them modally.
    void SetDialogs(QDialog* settingsDialog, QDialog* helpDialog);

    // Tests answer the name prompt themselves; the player gets AskPlayerName.
    void SetNamePrompt(std::function<QString()> prompt);

    // Shows the window application-modal and returns when it is closed.
    void ShowModal();

    // The client area, without the menu bar.
    QWidget* clientArea() const { return client_; }

    // Laid out for the current settings: grid size, control positions, client size.
    void RunLayout();

    void Timer1Timer();
    void N2Click();   // "Новая игра"
    void N5Click();   // "Параметры..."
    void N14Click();  // "Выход"
    void N16Click();  // "Вызов справки..."
    void Button1Click();

    GridLabel* Label1;  // the grid
    QLabel* Label2;     // status line
    QLabel* Label3;     // key hints
    QLabel* Label4;     // the question
    QLineEdit* Edit1;   // the answer
    QPushButton* Button1;
    QTimer* Timer1;
    QMenu* N1;  // "Игра"
    QAction* N2;
    QAction* N5;
    QAction* N14;
    QMenu* N15;  // "Справка"
    QAction* N16;

signals:
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void ShowDialogInsteadOfGame(QDialog* dialog);
    // Once per tick or command: what it drew reaches the screen, and what it changed a screen
    // reader.
    void ShowChanges();

    QString AskName() override;
    void RepaintGrid() override;
    void DrawWelcome() override;
    void DrawCube(int column, int row, const QString& text) override;
    void DrawVerdict(const Verdict& verdict, const Outcome& outcome) override;
    void SetStatus(const QString& text) override;
    void SetCountdownStatus(const QString& text) override;
    void SetHints(const QString& text) override;
    void ShowAnswerPanel() override;
    void HideAnswerPanel() override;
    QString AnswerText() const override;

    Game& game_;
    std::function<QString()> namePrompt_;
    QDialog* settingsDialog_ = nullptr;
    QDialog* helpDialog_ = nullptr;
    QWidget* client_;
    SpokenNotice* notice_;
    QStringList toTell_;
    QString gridTextTold_;
    bool countingDown_ = false;
};
