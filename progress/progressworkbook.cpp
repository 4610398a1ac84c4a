#include "progress/progressworkbook.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "progress/workbooksheets.h"
#include "progress/xlsxwriterlibrary.h"

namespace {

// libxlsxwriter writes its numbers, the page margins of every sheet among them, with printf,
// which follows the C library's numeric locale. Qt sets that locale from the environment, and
// under a Russian one "0,7" would make a file that no spreadsheet opens.
class NumbersInCLocale {
public:
    NumbersInCLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
        std::setlocale(LC_NUMERIC, "C");
    }
    ~NumbersInCLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    NumbersInCLocale(const NumbersInCLocale&) = delete;
    NumbersInCLocale& operator=(const NumbersInCLocale&) = delete;

private:
    std::string saved_;
};

// libxlsxwriter opens its files with the C library's narrow calls, which on Windows read a name
// in the system's ANSI code page: a folder whose path that page cannot spell (a Cyrillic user
// name on an English system) could not be named to it. Made the current folder, it is reached by
// relative names of plain ASCII alone.
class InFolder {
public:
    explicit InFolder(const QString& folder)
        : saved_(QDir::currentPath()), entered_(QDir::setCurrent(folder)) {}
    ~InFolder() { QDir::setCurrent(saved_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

    bool entered() const { return entered_; }

private:
    QString saved_;
    bool entered_;
};

constexpr char kWorkbookFile[] = "workbook.xlsx";

// What a cell holds at most, in characters.
constexpr std::size_t kCellCharacters = 32767;

std::size_t Utf8Length(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether the text holds "_xHHHH_" from position at, which a spreadsheet reads as the character
// HHHH.
bool EscapeAt(std::string_view text, std::size_t at) {
    if (text.size() - at < 7 || text.compare(at, 2, "_x") != 0 || text[at + 6] != '_') {
        return false;
    }
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        if (!IsHex(text[i])) {
            return false;
        }
    }
    return true;
}

// The text as a cell gives it back: a control character, which XML cannot hold, as "_xHHHH_", and
// the "_" that begins a literal "_xHHHH_" as "_x005F_", so that a reader finds the name as the
// history holds it. A text longer than a cell takes ends in "…".
std::string CellText(std::string_view text) {
    std::string cell;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        std::string piece;
        std::size_t length = 1;
        if ((c < 0x20 && c != '\t' && c != '\n') || (c == '_' && EscapeAt(text, at))) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "_x%04X_", c);
            piece = escape;
        } else {
            length = Utf8Length(c);
            piece = text.substr(at, length);
        }
        const std::size_t pieceCharacters = piece.size() == length ? 1 : piece.size();
        const bool last = at + length >= text.size();
        if (characters + pieceCharacters > kCellCharacters - (last ? 0 : 1)) {
            return cell + "…";
        }
        cell += piece;
        characters += pieceCharacters;
        at += length;
    }
    return cell;
}

// "yyyy-mm-dd hh:mm:ss"
lxw_datetime DateTimeOf(std::string_view stamp) {
    const auto field = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            value = value * 10 + (stamp[i] - '0');
        }
        return value;
    };
    return {field(0, 4),  field(5, 2),  field(8, 2),
            field(11, 2), field(14, 2), static_cast<double>(field(17, 2))};
}

struct Formats {
    lxw_format* heading;
    lxw_format* moment;
};

// One sheet of the table, continued on further sheets when it has more rows than one takes.
class SheetWriter {
public:
    SheetWriter(const XlsxWriterLibrary& xlsx, lxw_workbook* workbook, std::string_view name,
                std::vector<SheetColumn> columns, Formats formats, std::size_t rowsPerSheet)
        : xlsx_(xlsx),
          workbook_(workbook),
          name_(name),
          columns_(std::move(columns)),
          formats_(formats),
          rowsPerSheet_(rowsPerSheet) {}

    void Take(std::span<const SheetCell> cells) {
        if (worksheet_ == nullptr || row_ == rowsPerSheet_) {
            Begin();
        }
        ++row_;
        for (std::size_t column = 0; column < cells.size(); ++column) {
            Write(static_cast<lxw_col_t>(column), cells[column]);
        }
    }

    // False when something could not be written.
    bool Finish() {
        if (worksheet_ == nullptr) {
            Begin();
        }
        End();
        return ok_;
    }

private:
    void Begin() {
        if (worksheet_ != nullptr) {
            End();
        }
        ++number_;
        std::string name(name_);
        if (number_ > 1) {
            name += " (" + std::to_string(number_) + ")";
        }
        worksheet_ = xlsx_.workbook_add_worksheet(workbook_, name.c_str());
        if (worksheet_ == nullptr) {
            ok_ = false;
            return;
        }
        row_ = 0;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const auto column = static_cast<lxw_col_t>(i);
            Check(
                xlsx_.worksheet_set_column(worksheet_, column, column, columns_[i].width, nullptr));
            Check(xlsx_.worksheet_write_string(
                worksheet_, 0, column, std::string(columns_[i].heading).c_str(), formats_.heading));
        }
        xlsx_.worksheet_freeze_panes(worksheet_, 1, 0);
    }

    void End() {
        if (worksheet_ == nullptr) {
            return;
        }
        const auto lastColumn = static_cast<lxw_col_t>(columns_.size() - 1);
        Check(
            xlsx_.worksheet_autofilter(worksheet_, 0, 0, static_cast<lxw_row_t>(row_), lastColumn));
        // Names such as «007» are text on purpose: no warning triangles on them.
        Check(xlsx_.worksheet_ignore_errors(worksheet_, LXW_IGNORE_NUMBER_STORED_AS_TEXT,
                                            "A1:XFD1048576"));
    }

    void Write(lxw_col_t column, const SheetCell& cell) {
        if (worksheet_ == nullptr) {
            return;
        }
        const auto row = static_cast<lxw_row_t>(row_);
        switch (cell.kind) {
            case SheetCell::Kind::Blank:
                break;
            case SheetCell::Kind::Text:
                Check(xlsx_.worksheet_write_string(worksheet_, row, column,
                                                   CellText(cell.text).c_str(), nullptr));
                break;
            case SheetCell::Kind::Count:
                Check(xlsx_.worksheet_write_number(worksheet_, row, column,
                                                   static_cast<double>(cell.count), nullptr));
                break;
            case SheetCell::Kind::Moment: {
                lxw_datetime moment = DateTimeOf(cell.text);
                Check(xlsx_.worksheet_write_datetime(worksheet_, row, column, &moment,
                                                     formats_.moment));
                break;
            }
        }
    }

    void Check(lxw_error error) {
        if (error != LXW_NO_ERROR) {
            ok_ = false;
        }
    }

    const XlsxWriterLibrary& xlsx_;
    lxw_workbook* workbook_;
    std::string_view name_;
    std::vector<SheetColumn> columns_;
    Formats formats_;
    std::size_t rowsPerSheet_;
    lxw_worksheet* worksheet_ = nullptr;
    std::size_t row_ = 0;  // the last row written, 0 for the heading
    int number_ = 0;
    bool ok_ = true;
};

// The workbook in the current folder, under kWorkbookFile.
bool WriteWorkbook(const XlsxWriterLibrary& xlsx, const HistoryFigures& figures,
                   std::size_t rowsPerSheet) {
    const NumbersInCLocale numbers;
    // Each row goes to the file as it is written, so that a long history needs little memory.
    char here[] = ".";
    lxw_workbook_options options{LXW_TRUE, here, LXW_FALSE};
    lxw_workbook* workbook = xlsx.workbook_new_opt(kWorkbookFile, &options);
    if (workbook == nullptr) {
        return false;
    }
    lxw_doc_properties properties{};
    char title[] = "Сочтилка: успехи игроков";
    properties.title = title;
    bool ok = xlsx.workbook_set_properties(workbook, &properties) == LXW_NO_ERROR;
    const Formats formats{xlsx.workbook_add_format(workbook), xlsx.workbook_add_format(workbook)};
    xlsx.format_set_bold(formats.heading);
    xlsx.format_set_num_format(formats.moment, "dd.mm.yyyy hh:mm:ss");
    for (const Sheet& sheet : WorkbookSheets()) {
        SheetWriter writer(xlsx, workbook, sheet.name, sheet.columns(figures), formats,
                           rowsPerSheet);
        sheet.rows(figures, [&writer](std::span<const SheetCell> cells) { writer.Take(cells); });
        ok = writer.Finish() && ok;
    }
    // Closing writes the file, and frees the workbook in any case.
    return xlsx.workbook_close(workbook) == LXW_NO_ERROR && ok;
}

bool CopyInto(const QString& from, QSaveFile& to) {
    QFile file(from);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty() || to.write(piece) != piece.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SaveWorkbook(const HistoryFigures& figures, const QString& path, std::size_t rowsPerSheet) {
    const XlsxWriterLibrary* xlsx = XlsxWriter();
    const QTemporaryDir work;
    if (xlsx == nullptr || !work.isValid()) {
        return false;
    }
    {
        const InFolder inWork(work.path());
        if (!inWork.entered() || !WriteWorkbook(*xlsx, figures, rowsPerSheet)) {
            return false;
        }
    }
    QSaveFile target(path);
    return target.open(QIODevice::WriteOnly) &&
           CopyInto(work.filePath(QString::fromLatin1(kWorkbookFile)), target) && target.commit();
}
