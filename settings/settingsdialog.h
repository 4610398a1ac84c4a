#pragma once

// The settings dialog, TForm3.

#include <QDialog>
#include <functional>

#include "settings/gamesettings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
struct SettingRow;

// The settings dialog, shown modally by the game window's "Параметры..." command. It shows the
// game's settings, each in the control its row of the setting table names, and hands the controls'
// values to `apply` each time they are applied.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    TForm3(const GameSettings& settings, std::function<void(const GameSettings&)> apply,
           QWidget* parent = nullptr);

    QPushButton* Button1;  // "OK"
    QPushButton* Button2;  // "Отмена"
    QPushButton* Button3;  // "Применить"
    QLineEdit* Edit1;      // dlinax
    QLineEdit* Edit2;      // dlinay
    QLineEdit* Edit3;      // tim
    QSlider* TrackBar1;    // legko
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The box or bar that shows the setting of the row.
    QWidget* ControlOf(const SettingRow& row) const;
    void FormShow();
    void Button1Click();
    void Button3Click();
    // False when a box could not be converted; the error box has then been shown.
    bool ApplyReportingErrors();

    const GameSettings& settings_;
    std::function<void(const GameSettings&)> apply_;
};
