#pragma once

// The help window, TForm4.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The help window, shown modally by the game window's "Вызов справки..." command.
class TForm4 : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget* parent = nullptr);

    QLabel* Image1;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;  // "Понятно!"

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
