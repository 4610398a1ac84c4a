#include "history/historylines.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <vector>

#include "settings/settingtable.h"
#include "textfiles/cp1251.h"

namespace {

std::string Cp1251Of(std::string_view utf8) {
    std::string bytes;
    Utf8ToCp1251(utf8, bytes);
    return bytes;
}

// Reads the text from the front of rest as "%d" writes it, and takes it off.
bool TakeNumber(std::string_view& rest, int& number) {
    const char* const end = rest.data() + rest.size();
    // from_chars takes no "+", and leading zeros "%d" never writes are harmless.
    const auto [after, error] = std::from_chars(rest.data(), end, number);
    if (error != std::errc() || after == rest.data()) {
        return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(after - rest.data()));
    return true;
}

bool TakeText(std::string_view& rest, std::string_view text) {
    if (!rest.starts_with(text)) {
        return false;
    }
    rest.remove_prefix(text.size());
    return true;
}

// --- name lines

// The name may hold the mark too, so the stamp is what follows the last one.
constexpr std::string_view kNameMark = " :> ";
constexpr std::size_t kStampSize = 19;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two digits from text at position, within [low, high].
bool TwoDigits(std::string_view text, std::size_t position, int low, int high, int& value) {
    if (!IsDigit(text[position]) || !IsDigit(text[position + 1])) {
        return false;
    }
    value = (text[position] - '0') * 10 + (text[position + 1] - '0');
    return value >= low && value <= high;
}

int DaysIn(int month, int year) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// "dd.mm.yyyy hh:nn:ss" as "yyyy-mm-dd hh:mm:ss", when it is a moment a clock can show: a hand edit
// may leave «31.02.2026» or «24:00:00». The time's separator was the system's, ":" under Russian
// regional settings, so any one that is not a digit is taken.
std::optional<std::string> ReadStamp(std::string_view stamp) {
    int day, month, hours, minutes, seconds;
    const bool shaped =
        stamp.size() == kStampSize && stamp[2] == '.' && stamp[5] == '.' && stamp[10] == ' ' &&
        !IsDigit(stamp[13]) && stamp[16] == stamp[13] && IsDigit(stamp[6]) && IsDigit(stamp[7]) &&
        IsDigit(stamp[8]) && IsDigit(stamp[9]) && TwoDigits(stamp, 0, 1, 31, day) &&
        TwoDigits(stamp, 3, 1, 12, month) && TwoDigits(stamp, 11, 0, 23, hours) &&
        TwoDigits(stamp, 14, 0, 59, minutes) && TwoDigits(stamp, 17, 0, 59, seconds);
    if (!shaped) {
        return std::nullopt;
    }
    const int year =
        (stamp[6] - '0') * 1000 + (stamp[7] - '0') * 100 + (stamp[8] - '0') * 10 + (stamp[9] - '0');
    if (year == 0 || day > DaysIn(month, year)) {
        return std::nullopt;
    }
    std::string started;
    started.reserve(kStampSize);
    started.append(stamp.substr(6, 4)).append("-").append(stamp.substr(3, 2)).append("-");
    started.append(stamp.substr(0, 2)).append(" ").append(stamp.substr(11, 2)).append(":");
    started.append(stamp.substr(14, 2)).append(":").append(stamp.substr(17, 2));
    return started;
}

// --- settings lines

const std::string& SettingsMark() {
    static const std::string mark = Cp1251Of("   Параметры: ");
    return mark;
}

constexpr std::string_view kSettingSeparator = "; ";
constexpr std::string_view kLabelEnd = " = ";

// --- verdict lines

constexpr std::string_view kCount = "{count}";
constexpr std::string_view kAnswer = "{answer}";

// A shape as the history's bytes, the way both the writing and the reading take it apart: pieces
// of text, each followed by the number that stands after it, if any.
struct ShapePiece {
    std::string text;
    enum { kNone, kCountNumber, kAnswerNumber } number;
};

std::vector<ShapePiece> PiecesOf(const VerdictShape& shape) {
    std::vector<ShapePiece> pieces;
    std::string_view rest = shape.text;
    while (!rest.empty()) {
        const std::size_t count = rest.find(kCount);
        const std::size_t answer = rest.find(kAnswer);
        const std::size_t at = std::min(count, answer);
        if (at == std::string_view::npos) {
            pieces.push_back({Cp1251Of(rest), ShapePiece::kNone});
            break;
        }
        const bool isCount = at == count;
        pieces.push_back({Cp1251Of(rest.substr(0, at)),
                          isCount ? ShapePiece::kCountNumber : ShapePiece::kAnswerNumber});
        rest.remove_prefix(at + (isCount ? kCount : kAnswer).size());
    }
    return pieces;
}

// Made once for the run, in the order of kVerdictShapes.
const std::vector<std::vector<ShapePiece>>& ShapePieces() {
    static const auto pieces = [] {
        std::vector<std::vector<ShapePiece>> all;
        for (const VerdictShape* shape : kVerdictShapes) {
            all.push_back(PiecesOf(*shape));
        }
        return all;
    }();
    return pieces;
}

bool ReadShape(std::string_view line, const std::vector<ShapePiece>& pieces, ReadVerdict& read) {
    bool answered = false;
    for (const ShapePiece& piece : pieces) {
        if (!TakeText(line, piece.text)) {
            return false;
        }
        if (piece.number == ShapePiece::kCountNumber && !TakeNumber(line, read.cubeCount)) {
            return false;
        }
        if (piece.number == ShapePiece::kAnswerNumber) {
            if (!TakeNumber(line, read.playerAnswer)) {
                return false;
            }
            answered = true;
        }
    }
    if (!answered) {
        read.playerAnswer = read.cubeCount;
    }
    return line.empty();
}

}  // namespace

std::string MakeNameLine(std::string_view name, std::string_view stamp) {
    std::string line(name);
    line.append(kNameMark).append(stamp);
    return line;
}

bool ReadNameLine(std::string_view line, std::string_view& name, std::string& started) {
    const std::size_t markAt = line.rfind(kNameMark);
    if (markAt == std::string_view::npos) {
        return false;
    }
    name = line.substr(0, markAt);
    started = ReadStamp(line.substr(markAt + kNameMark.size())).value_or(std::string());
    return true;
}

std::string MakeSettingsLine(const GameSettings& settings) {
    std::string line = SettingsMark();
    for (const SettingRow& row : kSettingTable) {
        if (&row != &kSettingTable.front()) {
            line.append(kSettingSeparator);
        }
        line.append(row.historyLabel).append(kLabelEnd).append(std::to_string(settings.*row.field));
    }
    return line;
}

bool ReadSettingsLine(std::string_view line, GameSettings& settings) {
    if (!TakeText(line, SettingsMark())) {
        return false;
    }
    GameSettings read;
    for (const SettingRow& row : kSettingTable) {
        if ((&row != &kSettingTable.front() && !TakeText(line, kSettingSeparator)) ||
            !TakeText(line, row.historyLabel) || !TakeText(line, kLabelEnd) ||
            !TakeNumber(line, read.*row.field)) {
            return false;
        }
    }
    if (!line.empty()) {
        return false;
    }
    settings = read;
    return true;
}

std::string MakeVerdictLine(const VerdictShape& shape, int cubeCount, int playerAnswer) {
    std::string line;
    for (const ShapePiece& piece : PiecesOf(shape)) {
        line.append(piece.text);
        if (piece.number == ShapePiece::kCountNumber) {
            line.append(std::to_string(cubeCount));
        } else if (piece.number == ShapePiece::kAnswerNumber) {
            line.append(std::to_string(playerAnswer));
        }
    }
    return line;
}

std::optional<ReadVerdict> ReadVerdictLine(std::string_view line) {
    const auto& pieces = ShapePieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ReadVerdict read{kVerdictShapes[i], 0, 0};
        if (ReadShape(line, pieces[i], read)) {
            return read;
        }
    }
    return std::nullopt;
}
