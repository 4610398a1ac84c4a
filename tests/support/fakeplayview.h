#pragma once

#include <QString>
#include <QStringList>

#include "game/playview.h"

// Writes down what the cycle asks of its view, as lines a test can compare.
class FakeView : public PlayView {
public:
    QString AskName() override {
        calls.append(QStringLiteral("AskName"));
        return name;
    }
    void RepaintGrid() override { calls.append(QStringLiteral("RepaintGrid")); }
    void DrawWelcome() override { calls.append(QStringLiteral("DrawWelcome")); }
    void DrawCube(int column, int row, const QString& text) override {
        calls.append(QStringLiteral("DrawCube %1 %2 %3").arg(column).arg(row).arg(text));
    }
    void DrawVerdict(const Verdict& verdict, const Outcome& outcome) override {
        calls.append(QStringLiteral("DrawVerdict %1 %2 %3 %4")
                         .arg(QString::fromUtf16(verdict.stateWord), outcome.playerName)
                         .arg(outcome.cubeCount)
                         .arg(outcome.playerAnswer));
    }
    void SetStatus(const QString& text) override {
        status = text;
        countdown = false;
    }
    void SetCountdownStatus(const QString& text) override {
        status = text;
        countdown = true;
    }
    void SetHints(const QString& text) override { hints = text; }
    void ShowAnswerPanel() override { calls.append(QStringLiteral("ShowAnswerPanel")); }
    void HideAnswerPanel() override { calls.append(QStringLiteral("HideAnswerPanel")); }
    QString AnswerText() const override { return answer; }

    QString name = QStringLiteral("Аня");
    QString answer;
    QStringList calls;
    QString status;
    bool countdown = false;  // the status was written as a countdown's
    QString hints;
};
