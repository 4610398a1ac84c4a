#include "history/historyfigures.h"

#include <charconv>
#include <cstdint>

#include "history/playername.h"
#include "settings/applysettings.h"
#include "textfiles/cp1251.h"
#include "textfiles/textfiles.h"

namespace {

std::string Cp1251Of(std::string_view utf8) {
    std::string bytes;
    Utf8ToCp1251(utf8, bytes);
    return bytes;
}

// The fixed parts of the lines the game writes, in the history's own bytes.
struct LineShapes {
    std::string win = Cp1251Of("   Победа! Всего \"");
    std::string loss = Cp1251Of("   Поражение! Правильно ");
    std::string lossAnswer = Cp1251Of(", а не ");
    std::string settings = Cp1251Of("   Параметры: dlinax = ");
};

const LineShapes& Shapes() {
    static const LineShapes shapes;
    return shapes;
}

// Reads the text from the front of rest as the game's "%d" writes it, and takes it off.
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

bool ReadWin(std::string_view line, int& cubes) {
    return TakeText(line, Shapes().win) && TakeNumber(line, cubes) && line == "\"";
}

bool ReadLoss(std::string_view line, int& cubes, int& answer) {
    return TakeText(line, Shapes().loss) && TakeNumber(line, cubes) &&
           TakeText(line, Shapes().lossAnswer) && TakeNumber(line, answer) && line == "!";
}

bool ReadSettings(std::string_view line, GameSettings& settings) {
    GameSettings read;
    if (TakeText(line, Shapes().settings) && TakeNumber(line, read.dlinax) &&
        TakeText(line, "; dlinay = ") && TakeNumber(line, read.dlinay) &&
        TakeText(line, "; tim = ") && TakeNumber(line, read.tim) && TakeText(line, "; legko = ") &&
        TakeNumber(line, read.legko) && line.empty()) {
        settings = read;
        return true;
    }
    return false;
}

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

// "dd.mm.yyyy hh:nn:ss" as "yyyy-mm-dd hh:mm:ss". The time's separator was the system's, ":" under
// Russian regional settings, so any one that is not a digit is taken.
std::optional<std::string> ReadStamp(std::string_view stamp) {
    int day, month, hours, minutes, seconds;
    const bool shaped =
        stamp.size() == 19 && stamp[2] == '.' && stamp[5] == '.' && stamp[10] == ' ' &&
        !IsDigit(stamp[13]) && stamp[16] == stamp[13] && IsDigit(stamp[6]) && IsDigit(stamp[7]) &&
        IsDigit(stamp[8]) && IsDigit(stamp[9]) && TwoDigits(stamp, 0, 1, 31, day) &&
        TwoDigits(stamp, 3, 1, 12, month) && TwoDigits(stamp, 11, 0, 23, hours) &&
        TwoDigits(stamp, 14, 0, 59, minutes) && TwoDigits(stamp, 17, 0, 59, seconds);
    if (!shaped) {
        return std::nullopt;
    }
    std::string started;
    started.reserve(19);
    started.append(stamp.substr(6, 4)).append("-").append(stamp.substr(3, 2)).append("-");
    started.append(stamp.substr(0, 2)).append(" ").append(stamp.substr(11, 2)).append(":");
    started.append(stamp.substr(14, 2)).append(":").append(stamp.substr(17, 2));
    return started;
}

// Every count the settings dialog's largest grid can hold; only a hand-edited settings file gives
// more, whose counts are looked up in the map.
constexpr std::size_t kCachedCounts = kMaxCells * kMaxCells + 1;

// A name line is the name, " :> " and the stamp; the name may hold anything, " :> " too, so the
// line is read from its end.
constexpr std::string_view kNameMark = " :> ";
constexpr std::size_t kStampSize = 19;

bool ReadNameLine(std::string_view line, std::string_view& name, std::string& started) {
    if (line.size() < kNameMark.size() + kStampSize) {
        return false;
    }
    const std::size_t markAt = line.size() - kStampSize - kNameMark.size();
    if (line.substr(markAt, kNameMark.size()) != kNameMark) {
        return false;
    }
    std::optional<std::string> stamp = ReadStamp(line.substr(line.size() - kStampSize));
    if (!stamp) {
        return false;
    }
    name = line.substr(0, markAt);
    started = std::move(*stamp);
    return true;
}

}  // namespace

void HistoryReader::Take(std::string_view line) {
    int cubes = 0;
    int answer = 0;
    std::string_view name;
    std::string started;
    if (ReadWin(line, cubes)) {
        Count(cubes, cubes, true);
    } else if (ReadLoss(line, cubes, answer)) {
        Count(cubes, answer, false);
    } else if (ReadSettings(line, settings_)) {
        // Taken for the advice; it starts no run.
    } else if (ReadNameLine(line, name, started)) {
        figures_.runs.push_back({PlayerNamed(Cp1251ToUtf8(name)), std::move(started), 0, 0});
    }
}

std::size_t HistoryReader::PlayerNamed(const std::string& name) {
    const auto [found, added] = playerNamed_.try_emplace(name, figures_.players.size());
    if (!added) {
        return found->second;
    }
    figures_.players.push_back({name, {}, settings_});
    countsAt_.emplace_back(kCachedCounts, nullptr);
    return figures_.players.size() - 1;
}

RunFigures& HistoryReader::CurrentRun() {
    if (figures_.runs.empty()) {
        figures_.runs.push_back({PlayerNamed(kNamelessPlayer), {}, 0, 0});
    }
    return figures_.runs.back();
}

void HistoryReader::Count(int cubes, int answer, bool won) {
    CountFigures* uncached = nullptr;
    RunFigures& run = CurrentRun();
    PlayerFigures& player = figures_.players[run.player];
    std::vector<CountFigures*>& countsAt = countsAt_[run.player];
    const bool cached = cubes >= 0 && cubes < static_cast<int>(countsAt.size());
    CountFigures*& at = cached ? countsAt[static_cast<std::size_t>(cubes)] : uncached;
    if (at == nullptr) {
        at = &player.byCount[cubes];  // a map keeps its elements where they are
    }
    CountFigures& count = *at;
    ++run.games;
    ++count.games;
    if (won) {
        ++run.wins;
        ++count.wins;
    } else if (answer < cubes) {
        ++count.tooFew;
    } else if (answer > cubes) {
        ++count.tooMany;
    }
    player.settings = settings_;
}

std::optional<HistoryFigures> ReadHistoryFigures(const std::string& path) {
    HistoryReader reader;
    switch (ReadFinishedLines(path, [&reader](std::string_view line) { reader.Take(line); })) {
        case LinesRead::Read:
            return std::move(reader).figures();
        case LinesRead::Absent:
            return HistoryFigures{};
        case LinesRead::Failed:
            break;
    }
    return std::nullopt;
}
