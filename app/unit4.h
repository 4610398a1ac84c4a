#pragma once

#include <QDialog>

// The help window, shown modally by the game window's "Вызов справки..." command.
class TForm4 : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget* parent = nullptr);
};
