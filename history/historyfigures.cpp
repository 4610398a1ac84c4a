#include "history/historyfigures.h"

#include "history/historylines.h"
#include "history/playername.h"
#include "settings/settingtable.h"
#include "textfiles/cp1251.h"
#include "textfiles/textfiles.h"

namespace {

// Every count the settings dialog's largest grid can hold; only a hand-edited settings file gives
// more, whose counts are looked up in the map.
constexpr std::size_t kCachedCounts = kMaxCells * kMaxCells + 1;

}  // namespace

void HistoryReader::Take(std::string_view line) {
    std::string_view name;
    std::string started;
    if (const std::optional<ReadVerdict> verdict = ReadVerdictLine(line)) {
        Count(verdict->cubeCount, verdict->playerAnswer, verdict->shape->won);
    } else if (ReadSettingsLine(line, settings_)) {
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
