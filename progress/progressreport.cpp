#include "progress/progressreport.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "progress/playerstanding.h"
#include "progress/progresstexts.h"
#include "windows/clock.h"

namespace {

// What a player's page says, worked out once.
struct PlayerPage {
    const PlayerFigures& player;
    QString name;       // the whole name, for the title
    QString shortName;  // for the sentences that name the player
    int games = 0;
    int wins = 0;
    // The player's runs with a game, oldest first, those without a start before the others:
    // several histories are read one after the other.
    std::vector<const RunFigures*> runs;
    PlayerProgress progress;  // as the window says it: the notes and the advice
};

QString Games(int number) {
    return CountedWord(number, u"игра", u"игры", u"игр");
}

QString Runs(int number) {
    return CountedWord(number, u"запуск", u"запуска", u"запусков");
}

// "yyyy-mm-dd..." as "dd.mm.yyyy".
QString DateOf(const std::string& started) {
    const QString stamp = QString::fromLatin1(started);
    return QStringLiteral("%1.%2.%3").arg(stamp.mid(8, 2), stamp.mid(5, 2), stamp.left(4));
}

// The paragraphs

QString Caption(const PlayerPage&) {
    return QStringLiteral("«Сочтилка»: успехи в счёте");
}

QString Name(const PlayerPage& page) {
    return page.name;
}

// The player's other spellings, and the histories where there are several.
QString Notes(const PlayerPage& page) {
    const QStringList& notes = page.progress.notes;
    return notes.isEmpty() ? QString() : notes.join(QStringLiteral(". ")) + u'.';
}

QString Period(const PlayerPage& page) {
    const std::vector<const RunFigures*>& runs = page.runs;
    if (runs.empty()) {
        return QStringLiteral("Игр пока нет.");
    }
    const auto dated = [](const RunFigures* run) { return !run->started.empty(); };
    const auto first = std::find_if(runs.begin(), runs.end(), dated);
    const auto last = std::find_if(runs.rbegin(), runs.rend(), dated);
    const QString times = Runs(static_cast<int>(runs.size()));
    if (first == runs.end()) {
        return QStringLiteral("Игры без записанных дат, %1 игры.").arg(times);
    }
    const QString from = DateOf((*first)->started);
    const QString to = DateOf((*last)->started);
    if (from == to) {
        return QStringLiteral("Игры %1, %2 игры.").arg(from, times);
    }
    return QStringLiteral("Игры с %1 по %2, %3 игры.").arg(from, to, times);
}

QString Totals(const PlayerPage& page) {
    if (page.games == 0) {
        return {};
    }
    return QStringLiteral("Всего %1, из них %2 (%3%).")
        .arg(Games(page.games), CountedWord(page.wins, u"победа", u"победы", u"побед"))
        .arg(Percent(page.wins, page.games));
}

QString Standing(const PlayerPage& page) {
    if (const std::optional<int> sure = SureCountUpTo(page.player)) {
        return QStringLiteral("%1 уверенно считает до %2.")
            .arg(page.shortName, CountedWord(*sure, u"кубика", u"кубиков", u"кубиков"));
    }
    if (!HasTellingCount(page.player)) {
        return QStringLiteral(
                   "Пока мало игр, чтобы сказать, до скольких кубиков %1 считает уверенно: "
                   "нужно хотя бы %2 с одним числом кубиков.")
            .arg(page.shortName, CountedWord(kSureGames, u"игру", u"игры", u"игр"));
    }
    return QStringLiteral("Пока нет числа кубиков, до которого %1 считает уверенно.")
        .arg(page.shortName);
}

QString StandingRule(const PlayerPage&) {
    return QStringLiteral(
               "«Уверенно» значит: с этим числом кубиков сыграно не меньше %1 и выиграно не "
               "меньше 3 из 4, а с меньшими числами не хуже.")
        .arg(CountedWord(kSureGames, u"игры", u"игр", u"игр"));
}

QString AdviceHeading(const PlayerPage&) {
    return QStringLiteral("Совет");
}

QString Advice(const PlayerPage& page) {
    return page.progress.advice;
}

QString Footer(const PlayerPage&) {
    return QStringLiteral("Отчёт составлен %1 программой «Сочтилка» по истории её игр.")
        .arg(QString::fromStdString(FormatStamp(Now()).substr(0, 10)));
}

// The tables

// A row: a cube count, a run, or several of them summarised.
struct ReportRow {
    QString label;
    int games = 0;
    int wins = 0;
    int tooFew = 0;
    int tooMany = 0;
};

struct ReportColumn {
    const char16_t* heading;
    // The cell's text, right-aligned but for the first column. Nothing for the bar of the share
    // of wins, which takes the room the others leave.
    QString (*text)(const ReportRow& row);
};

struct ReportTable {
    const char16_t* heading;
    std::vector<ReportColumn> columns;
    // At most `most` rows, summarised where there are more.
    std::vector<ReportRow> (*rows)(const PlayerPage& page, int most);
};

long long FloorDivide(long long number, long long by) {
    return number / by - (number % by < 0 ? 1 : 0);
}

// 1, 2, 3, 5, 10, 20, 50, 100, 200, 500...
long long NextWidth(long long width) {
    if (width < 3) {
        return width + 1;
    }
    if (width == 3) {
        return 5;
    }
    long long lead = width;
    while (lead >= 10) {
        lead /= 10;
    }
    return lead == 2 ? width / 2 * 5 : width * 2;
}

// Each count, or the counts in ranges of 2, 3, 5, 10, 20, 50, 100... cubes where there are more
// than fit.
std::vector<ReportRow> CountRows(const PlayerPage& page, int most) {
    for (long long width = 1;; width = NextWidth(width)) {
        std::vector<ReportRow> rows;
        long long bin = 0;
        for (const auto& [cubes, count] : page.player.byCount) {
            const long long at = FloorDivide(cubes, width);
            if (rows.empty() || at != bin) {
                bin = at;
                // "7", or "10–14" for the counts from 10 to 14 together.
                rows.push_back(
                    {width == 1
                         ? QString::number(cubes)
                         : QStringLiteral("%1–%2").arg(at * width).arg(at * width + width - 1),
                     0, 0, 0, 0});
            }
            ReportRow& row = rows.back();
            row.games += count.games;
            row.wins += count.wins;
            row.tooFew += count.tooFew;
            row.tooMany += count.tooMany;
        }
        if (static_cast<int>(rows.size()) <= most) {
            return rows;
        }
    }
}

const char16_t* const kMonths[] = {u"январь",   u"февраль", u"март",   u"апрель",
                                   u"май",      u"июнь",    u"июль",   u"август",
                                   u"сентябрь", u"октябрь", u"ноябрь", u"декабрь"};

int MonthNumber(const std::string& started) {
    return std::clamp((started[5] - '0') * 10 + (started[6] - '0'), 1, 12);
}

QString YearOf(const std::string& started) {
    return QString::fromLatin1(started.substr(0, 4));
}

QString MonthOf(const std::string& started) {
    return QStringLiteral("%1 %2").arg(QString::fromUtf16(kMonths[MonthNumber(started) - 1]),
                                       YearOf(started));
}

int QuarterOf(const std::string& started) {
    return (MonthNumber(started) - 1) / 3;
}

// "январь – март 2026"
QString QuarterLabel(const std::string& started) {
    const int quarter = QuarterOf(started);
    return QStringLiteral("%1 – %2 %3")
        .arg(QString::fromUtf16(kMonths[quarter * 3]), QString::fromUtf16(kMonths[quarter * 3 + 2]),
             YearOf(started));
}

// Runs summarised by what their starts share: a day, a month, a quarter, a year.
struct RunGrouping {
    std::string (*key)(const std::string& started);
    QString (*label)(const std::string& started);
};

const RunGrouping kRunGroupings[] = {
    {[](const std::string& started) { return started.substr(0, 10); }, DateOf},
    {[](const std::string& started) { return started.substr(0, 7); }, MonthOf},
    {[](const std::string& started) {
         return started.substr(0, 4) + char('1' + QuarterOf(started));
     },
     QuarterLabel},
    {[](const std::string& started) { return started.substr(0, 4); }, YearOf},
};

// The run counted in the last row.
void AddRun(std::vector<ReportRow>& rows, const RunFigures& run) {
    rows.back().games += run.games;
    rows.back().wins += run.wins;
}

// Each run, or the runs of a day, a month, a quarter or a year together, or failing those, runs
// in equal turns, whichever is the finest that fits.
std::vector<ReportRow> RunRows(const PlayerPage& page, int most) {
    const std::vector<const RunFigures*>& runs = page.runs;
    const int count = static_cast<int>(runs.size());
    std::vector<ReportRow> rows;
    if (count <= most) {
        for (const RunFigures* run : runs) {
            rows.push_back({RunLabel(run->started), run->games, run->wins, 0, 0});
        }
        return rows;
    }
    const auto suffixed = [](ReportRow& row, int together) {
        row.label += QStringLiteral(" (%1)").arg(Runs(together));
    };
    for (const RunGrouping& grouping : kRunGroupings) {
        rows.clear();
        std::string key;
        int together = 0;
        for (const RunFigures* run : runs) {
            const std::string runKey = run->started.empty() ? "" : grouping.key(run->started);
            if (rows.empty() || runKey != key) {
                if (!rows.empty()) {
                    suffixed(rows.back(), together);
                }
                key = runKey;
                together = 0;
                rows.push_back({run->started.empty() ? QStringLiteral("без даты")
                                                     : grouping.label(run->started),
                                0, 0, 0, 0});
            }
            AddRun(rows, *run);
            ++together;
        }
        suffixed(rows.back(), together);
        if (static_cast<int>(rows.size()) <= most) {
            return rows;
        }
    }
    rows.clear();
    const int turn = (count + most - 1) / most;
    for (int first = 0; first < count; first += turn) {
        const int end = std::min(first + turn, count);
        QString from;
        QString to;
        for (int i = first; i < end; ++i) {
            if (!runs[i]->started.empty()) {
                to = DateOf(runs[i]->started);
                if (from.isEmpty()) {
                    from = to;
                }
            }
        }
        const QString when = from.isEmpty() ? QStringLiteral("без даты")
                             : from == to   ? from
                                            : QStringLiteral("%1 – %2").arg(from, to);
        rows.push_back({when, 0, 0, 0, 0});
        for (int i = first; i < end; ++i) {
            AddRun(rows, *runs[i]);
        }
        suffixed(rows.back(), end - first);
    }
    return rows;
}

QString GamesCell(const ReportRow& row) {
    return QString::number(row.games);
}

QString WinsCell(const ReportRow& row) {
    return QString::number(row.wins);
}

const ReportTable kCountTable{
    u"По числу кубиков",
    {
        {u"Кубиков", [](const ReportRow& row) { return row.label; }},
        {u"Игр", GamesCell},
        {u"Побед", WinsCell},
        {u"Ответ меньше", [](const ReportRow& row) { return QString::number(row.tooFew); }},
        {u"Ответ больше", [](const ReportRow& row) { return QString::number(row.tooMany); }},
        {u"Доля побед", nullptr},
    },
    CountRows,
};

const ReportTable kRunTable{
    u"По запускам игры",
    {
        {u"Когда", [](const ReportRow& row) { return row.label; }},
        {u"Игр", GamesCell},
        {u"Побед", WinsCell},
        {u"Доля побед", nullptr},
    },
    RunRows,
};

// The page

enum class Style { Caption, Name, Plain, Standing, Note, Heading };

struct TextStyle {
    qreal points;
    bool bold;
    QColor colour;
    int maxLines;      // a longer text ends its last line in "…"
    qreal spaceAbove;  // in points
};

TextStyle StyleOf(Style style) {
    switch (style) {
        case Style::Caption:
            return {10, false, QColor(0x60, 0x60, 0x60), 1, 0};
        case Style::Name:
            return {20, true, Qt::black, 2, 2};
        case Style::Plain:
            return {11, false, Qt::black, 4, 4};
        case Style::Standing:
            return {13, true, QColor(0x00, 0x60, 0x00), 3, 12};
        case Style::Note:
            return {8.5, false, QColor(0x50, 0x50, 0x50), 3, 3};
        case Style::Heading:
            return {12, true, Qt::black, 1, 14};
    }
    return {};
}

// A paragraph, or a table under its heading.
struct ReportSection {
    Style style;
    QString (*text)(const PlayerPage& page);
    const ReportTable* table = nullptr;  // the text is then the table's heading
};

// The page, top to bottom.
const ReportSection kSections[] = {
    {Style::Caption, Caption},
    {Style::Name, Name},
    {Style::Note, Notes},
    {Style::Plain, Period},
    {Style::Plain, Totals},
    {Style::Standing, Standing},
    {Style::Note, StandingRule},
    {Style::Heading, nullptr, &kCountTable},
    {Style::Heading, nullptr, &kRunTable},
    {Style::Heading, AdviceHeading},
    {Style::Plain, Advice},
    {Style::Note, Footer},
};

QFont ReportFont(qreal points, bool bold) {
    // The face of the windows; Arial, of the same widths, where it is missing (Windows).
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A text laid out in lines of the given width, wrapped between words where it can and anywhere
// where a word is longer than a line.
class Paragraph {
public:
    Paragraph(const QString& text, const TextStyle& style, qreal width, QPaintDevice* device)
        : style_(style), font_(ReportFont(style.points, style.bold)) {
        Lay(text, width, device);
        if (layout_->lineCount() > style.maxLines) {
            const int cut = layout_->lineAt(style.maxLines - 1).textStart();
            const QString last = QFontMetricsF(font_, device)
                                     .elidedText(text.mid(cut).simplified(), Qt::ElideRight, width);
            Lay(text.left(cut) + last, width, device);
        }
    }

    qreal height() const { return layout_->boundingRect().height(); }

    void Draw(QPainter& painter, QPointF at) const {
        painter.setPen(style_.colour);
        layout_->draw(&painter, at);
    }

private:
    void Lay(const QString& text, qreal width, QPaintDevice* device) {
        layout_ = std::make_unique<QTextLayout>(text, font_, device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_->setTextOption(option);
        layout_->beginLayout();
        qreal top = 0;
        for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, top));
            top += line.height();
        }
        layout_->endLayout();
    }

    TextStyle style_;
    QFont font_;
    std::unique_ptr<QTextLayout> layout_;
};

// Shares `rows` out among tables that want `wanted` each and have `had` already: each gets what it
// wants, or, where that is more than an equal part of the rows left, that part.
std::vector<int> ShareRows(const std::vector<int>& wanted, const std::vector<int>& had, int rows) {
    std::vector<std::size_t> order(wanted.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        rows -= had[i];
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return wanted[a] - had[a] < wanted[b] - had[b];
    });
    std::vector<int> given = had;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const std::size_t i = order[n];
        const int share = std::max(0, rows / static_cast<int>(order.size() - n));
        const int more = std::min(wanted[i] - had[i], share);
        given[i] = std::max(1, had[i] + more);
        rows -= more;
    }
    return given;
}

constexpr qreal kRowFont = 9.5;
constexpr qreal kHeaderFont = 8;

class PageWriter {
public:
    PageWriter(QPdfWriter& writer, QPainter& painter)
        : writer_(writer),
          painter_(painter),
          area_(writer.pageLayout().paintRectPixels(writer.resolution())) {
        area_.moveTo(0, 0);
    }

    qreal Points(qreal points) const { return points * writer_.resolution() / 72.0; }

    void Write(const PlayerPage& page) {
        // The paragraphs and the tables' headings are laid out first; the tables' rows share
        // the height that is left.
        struct Placed {
            const ReportSection* section;
            std::unique_ptr<Paragraph> text;
            std::vector<ReportRow> rows;
            int wanted = 0;
        };
        std::vector<Placed> placed;
        qreal fixed = 0;
        const qreal rowHeight = RowHeight();
        std::vector<Placed*> tables;
        for (const ReportSection& section : kSections) {
            const QString text = section.table != nullptr
                                     ? QString::fromUtf16(section.table->heading)
                                     : section.text(page);
            if (text.isEmpty()) {
                continue;
            }
            const TextStyle style = StyleOf(section.style);
            placed.push_back(
                {&section, std::make_unique<Paragraph>(text, style, area_.width(), &writer_), {}});
            fixed += Points(style.spaceAbove) + placed.back().text->height();
            if (section.table != nullptr) {
                // The columns' headings, and at least a row.
                fixed += rowHeight;
                placed.back().wanted =
                    std::max<int>(1, static_cast<int>(section.table->rows(page, INT_MAX).size()));
            }
        }
        for (Placed& each : placed) {
            if (each.section->table != nullptr) {
                tables.push_back(&each);
            }
        }
        // Every table gets the rows it wants, or an equal part of those left where that is less;
        // the rows a summary leaves unused then go to the summaries that could use more.
        const int rows =
            std::max(static_cast<int>(tables.size()),
                     static_cast<int>(std::floor((area_.height() - fixed) / rowHeight)));
        std::vector<int> wanted;
        for (const Placed* table : tables) {
            wanted.push_back(table->wanted);
        }
        std::vector<int> given = ShareRows(wanted, std::vector<int>(tables.size(), 0), rows);
        std::vector<int> used;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            tables[i]->rows = tables[i]->section->table->rows(page, given[i]);
            used.push_back(static_cast<int>(tables[i]->rows.size()));
        }
        given = ShareRows(wanted, used, rows);
        for (std::size_t i = 0; i < tables.size(); ++i) {
            if (given[i] != used[i]) {
                tables[i]->rows = tables[i]->section->table->rows(page, given[i]);
            }
        }

        qreal top = 0;
        for (const Placed& each : placed) {
            top += Points(StyleOf(each.section->style).spaceAbove);
            each.text->Draw(painter_, QPointF(0, top));
            top += each.text->height();
            if (each.section->table != nullptr) {
                top = DrawTable(*each.section->table, each.rows, top);
            }
        }
    }

    void WriteNothing() {
        const TextStyle plain = StyleOf(Style::Plain);
        Paragraph(QStringLiteral("В истории пока нет ни одной игры."), plain, area_.width(),
                  &writer_)
            .Draw(painter_, QPointF(0, 0));
    }

private:
    qreal RowHeight() const {
        return QFontMetricsF(ReportFont(kRowFont, false), &writer_).height() * 1.45;
    }

    qreal DrawTable(const ReportTable& table, const std::vector<ReportRow>& rows, qreal top) {
        const QFont rowFont = ReportFont(kRowFont, false);
        const QFont headerFont = ReportFont(kHeaderFont, true);
        const QFontMetricsF rowMetrics(rowFont, &writer_);
        const QFontMetricsF headerMetrics(headerFont, &writer_);
        const qreal rowHeight = RowHeight();
        const qreal gap = Points(10);

        // Each column of text as wide as its widest cell; the bar takes the rest.
        std::vector<qreal> widths;
        qreal taken = 0;
        for (const ReportColumn& column : table.columns) {
            qreal width = 0;
            if (column.text != nullptr) {
                width = headerMetrics.horizontalAdvance(QString::fromUtf16(column.heading));
                for (const ReportRow& row : rows) {
                    width = std::max(width, rowMetrics.horizontalAdvance(column.text(row)));
                }
                width += gap;
                taken += width;
            }
            widths.push_back(width);
        }
        for (qreal& width : widths) {
            if (width == 0) {
                width = std::max(area_.width() - taken, Points(60));
            }
        }

        qreal left = 0;
        painter_.setFont(headerFont);
        painter_.setPen(QColor(0x50, 0x50, 0x50));
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const bool first = i == 0;
            const QRectF cell(left + (first ? 0 : gap), top, widths[i] - gap, rowHeight);
            painter_.drawText(cell,
                              Qt::AlignBottom | (first || !table.columns[i].text ? Qt::AlignLeft
                                                                                 : Qt::AlignRight),
                              QString::fromUtf16(table.columns[i].heading));
            left += widths[i];
        }
        top += rowHeight;
        painter_.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), Points(0.5)));
        painter_.drawLine(QPointF(0, top), QPointF(area_.width(), top));

        painter_.setFont(rowFont);
        if (rows.empty()) {
            painter_.setPen(Qt::black);
            painter_.drawText(QRectF(0, top, area_.width(), rowHeight), Qt::AlignVCenter,
                              QStringLiteral("Пока нет ни одной игры."));
            return top + rowHeight;
        }
        bool shaded = false;
        for (const ReportRow& row : rows) {
            if (shaded) {
                painter_.fillRect(QRectF(0, top, area_.width(), rowHeight),
                                  QColor(0xF2, 0xF2, 0xF2));
            }
            shaded = !shaded;
            left = 0;
            for (std::size_t i = 0; i < table.columns.size(); ++i) {
                const ReportColumn& column = table.columns[i];
                const bool first = i == 0;
                const QRectF cell(left + (first ? 0 : gap), top, widths[i] - gap, rowHeight);
                if (column.text != nullptr) {
                    painter_.setPen(Qt::black);
                    painter_.drawText(cell,
                                      Qt::AlignVCenter | (first ? Qt::AlignLeft : Qt::AlignRight),
                                      column.text(row));
                } else {
                    DrawShare(cell, row, rowMetrics);
                }
                left += widths[i];
            }
            top += rowHeight;
        }
        return top;
    }

    // The share of wins as a bar and in per cent.
    void DrawShare(const QRectF& cell, const ReportRow& row, const QFontMetricsF& metrics) {
        const QString percent = QStringLiteral("%1%").arg(Percent(row.wins, row.games));
        const qreal textWidth = metrics.horizontalAdvance(QStringLiteral("100%"));
        const qreal barWidth = cell.width() - textWidth - Points(6);
        const QRectF bar(cell.left(), cell.top() + cell.height() * 0.25, barWidth,
                         cell.height() * 0.5);
        painter_.fillRect(bar, QColor(0xE0, 0xE0, 0xE0));
        if (row.wins > 0) {
            painter_.fillRect(
                QRectF(bar.topLeft(), QSizeF(barWidth * row.wins / row.games, bar.height())),
                QColor(0x00, 0x80, 0x00));
        }
        painter_.setPen(Qt::black);
        painter_.drawText(QRectF(cell.right() - textWidth, cell.top(), textWidth, cell.height()),
                          Qt::AlignVCenter | Qt::AlignRight, percent);
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    QRectF area_;
};

// A name shortened for the sentences that name the player.
QString ShortName(const QString& name) {
    constexpr int kLongest = 40;
    return name.size() <= kLongest ? name : name.left(kLongest - 1) + u'…';
}

PlayerPage PageOf(const HistoryFigures& figures, std::size_t index) {
    const PlayerFigures& player = figures.players[index];
    QString name = QString::fromStdString(player.name);
    if (name.trimmed().isEmpty()) {
        name = QStringLiteral("(без имени)");
    }
    const CountFigures total = Total(player.byCount);
    PlayerPage page{player, name, ShortName(name), total.games, total.wins, {}, {}};
    for (const RunFigures& run : figures.runs) {
        if (run.player == index && run.games > 0) {
            page.runs.push_back(&run);
        }
    }
    std::stable_sort(
        page.runs.begin(), page.runs.end(),
        [](const RunFigures* a, const RunFigures* b) { return a->started < b->started; });
    page.progress = ProgressOf(figures, index);
    return page;
}

}  // namespace

bool SaveReport(const HistoryFigures& figures, const std::vector<std::size_t>& players,
                const QString& path) {
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly)) {
        return false;
    }
    {
        QPdfWriter writer(&target);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("Сочтилка"));
        writer.setTitle(players.size() == 1
                            ? QStringLiteral("Успехи: %1")
                                  .arg(QString::fromStdString(figures.players[players[0]].name))
                            : QStringLiteral("Успехи игроков"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            return false;
        }
        PageWriter pages(writer, painter);
        if (players.empty()) {
            pages.WriteNothing();
        }
        for (std::size_t i = 0; i < players.size(); ++i) {
            if (i > 0) {
                writer.newPage();
            }
            pages.Write(PageOf(figures, players[i]));
        }
        if (!painter.end()) {
            return false;
        }
    }
    return target.commit();
}
