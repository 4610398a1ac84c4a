#pragma once

#include <QWidget>

#include "progress/progresstexts.h"

// A player's figures drawn as bars under their notes: per cube count the wins, the answers too
// low and too high; the same per display time; per run the wins. Its size follows the rows and the
// font, so a scroll area can hold it.
class ProgressChart : public QWidget {
    Q_OBJECT

public:
    explicit ProgressChart(QWidget* parent = nullptr);

    void Show(const PlayerProgress& progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int RowHeight() const;
    int LegendSide() const;
    int LabelWidth() const;
    void Resize();

    PlayerProgress progress_;
};
