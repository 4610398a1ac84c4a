#include "progress/progresschart.h"

#include <QPainter>
#include <algorithm>

#include "windows/windowhabits.h"

namespace {

// Fixed colours, so the figures read the same on every desktop.
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kInk(0x00, 0x00, 0x00);
const QColor kEmpty(0xE0, 0xE0, 0xE0);
const QColor kWin(0x00, 0x80, 0x00);
const QColor kTooFew(0xFF, 0xA0, 0x00);
const QColor kTooMany(0x00, 0x60, 0xFF);
const QColor kOtherLoss(0xC0, 0x00, 0x00);

constexpr int kMargin = 8;
constexpr int kBarWidth = 150;
constexpr int kGap = 8;

struct Part {
    int count;
    QColor colour;
};

// The sections' headings and the legend of the counts' bars, which the chart's width must hold
// whatever the rows (a player without a game has none).
const QString kCountsHeading = QStringLiteral("По числу кубиков");
const QString kTimesHeading = QStringLiteral("По времени показа");
const QString kRunsHeading = QStringLiteral("По запускам игры: доля побед");
const std::pair<QString, QColor> kLegend[] = {{QStringLiteral("победы"), kWin},
                                              {QStringLiteral("ответ меньше"), kTooFew},
                                              {QStringLiteral("ответ больше"), kTooMany}};

}  // namespace

ProgressChart::ProgressChart(QWidget* parent) : QWidget(parent) {
    setFont(PixelFont(13));
    // Reached by Tab, so that a screen reader reads the figures and the arrows scroll them.
    setFocusPolicy(Qt::TabFocus);
}

void ProgressChart::Show(const PlayerProgress& progress) {
    progress_ = progress;
    setAccessibleName(progress_.heading);
    setAccessibleDescription(ProgressText(progress_));
    Resize();
    update();
}

int ProgressChart::RowHeight() const {
    return fontMetrics().height() + 6;
}

int ProgressChart::LegendSide() const {
    return RowHeight() - 8;
}

int ProgressChart::LabelWidth() const {
    int widest = 0;
    for (const auto* rows : {&progress_.counts, &progress_.times, &progress_.runs}) {
        for (const ProgressRow& row : *rows) {
            widest = std::max(widest, fontMetrics().horizontalAdvance(row.label));
        }
    }
    return widest;
}

void ProgressChart::Resize() {
    const QFontMetrics metrics = fontMetrics();
    int figuresWidth = 0;
    for (const auto* rows : {&progress_.counts, &progress_.times, &progress_.runs}) {
        for (const ProgressRow& row : *rows) {
            figuresWidth = std::max(figuresWidth, metrics.horizontalAdvance(row.figures));
        }
    }
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    int textWidth = 0;
    for (const QString& heading :
         {progress_.heading, kCountsHeading, kTimesHeading, kRunsHeading}) {
        textWidth = std::max(textWidth, boldMetrics.horizontalAdvance(heading));
    }
    for (const QString& note : progress_.notes) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(note));
    }
    int legendWidth = 0;
    for (const auto& [text, colour] : kLegend) {
        legendWidth += LegendSide() + 4 + metrics.horizontalAdvance(text) + 2 * kGap;
    }
    const int width = std::max({textWidth, LabelWidth() + kGap + legendWidth,
                                LabelWidth() + kGap + kBarWidth + kGap + figuresWidth}) +
                      2 * kMargin;
    // Beside the notes and the rows: the heading, the three sections' headings, the legend and
    // the gaps between the sections.
    const int rows = static_cast<int>(progress_.notes.size() + progress_.counts.size() +
                                      progress_.times.size() + progress_.runs.size()) +
                     7;
    setFixedSize(width, rows * RowHeight() + 2 * kMargin);
}

void ProgressChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kPaper);
    painter.setPen(kInk);
    const int rowHeight = RowHeight();
    const int labelWidth = LabelWidth();
    const int barLeft = kMargin + labelWidth + kGap;
    int top = kMargin;

    const auto heading = [&](const QString& text) {
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRect(kMargin, top, width() - kMargin, rowHeight), Qt::AlignVCenter, text);
        painter.setFont(font());
        top += rowHeight;
    };
    const auto row = [&](const ProgressRow& shown, const QList<Part>& parts) {
        painter.drawText(QRect(kMargin, top, labelWidth, rowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, shown.label);
        const QRect bar(barLeft, top + 3, kBarWidth, rowHeight - 6);
        painter.fillRect(bar, kEmpty);
        int left = bar.left();
        int counted = 0;
        for (const Part& part : parts) {
            counted += part.count;
            // Each part ends where the count so far ends, so rounding never leaves a gap.
            const int right = bar.left() + kBarWidth * counted / std::max(shown.games, 1);
            painter.fillRect(QRect(left, bar.top(), right - left, bar.height()), part.colour);
            left = right;
        }
        painter.drawText(QRect(bar.right() + 1 + kGap, top, width(), rowHeight), Qt::AlignVCenter,
                         shown.figures);
        top += rowHeight;
    };

    heading(progress_.heading);
    for (const QString& note : progress_.notes) {
        painter.drawText(QRect(kMargin, top, width() - kMargin, rowHeight), Qt::AlignVCenter, note);
        top += rowHeight;
    }
    heading(kCountsHeading);
    int left = barLeft;
    for (const auto& [text, colour] : kLegend) {
        const int side = LegendSide();
        painter.fillRect(QRect(left, top + 4, side, side), colour);
        left += side + 4;
        painter.drawText(QRect(left, top, width() - left, rowHeight), Qt::AlignVCenter, text);
        left += painter.fontMetrics().horizontalAdvance(text) + 2 * kGap;
    }
    top += rowHeight;
    const auto answerRow = [&](const ProgressRow& shown) {
        const int otherLosses = shown.games - shown.wins - shown.tooFew - shown.tooMany;
        row(shown, {{shown.wins, kWin},
                    {shown.tooFew, kTooFew},
                    {shown.tooMany, kTooMany},
                    {otherLosses, kOtherLoss}});
    };
    for (const ProgressRow& shown : progress_.counts) {
        answerRow(shown);
    }
    top += rowHeight;
    heading(kTimesHeading);
    for (const ProgressRow& shown : progress_.times) {
        answerRow(shown);
    }
    top += rowHeight;
    heading(kRunsHeading);
    for (const ProgressRow& shown : progress_.runs) {
        row(shown, {{shown.wins, kWin}, {shown.games - shown.wins, kOtherLoss}});
    }
}
