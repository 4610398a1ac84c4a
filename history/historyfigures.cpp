#include "history/historyfigures.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <unordered_map>

#include "history/historylines.h"
#include "history/playername.h"
#include "platform/platformfiles.h"
#include "textfiles/cp1251.h"
#include "textfiles/textfiles.h"

namespace {

// The places of the tallies used last: a few thousand, whatever the roster, so that a long history
// does not look each verdict up in the map.
constexpr int kRecentBits = 12;

void Add(CountFigures& into, const CountFigures& more) {
    into.games += more.games;
    into.wins += more.wins;
    into.tooFew += more.tooFew;
    into.tooMany += more.tooMany;
}

// Rows sorted by key, equal keys summed into one.
template <typename Key>
SortedTable<Key, CountFigures> Summed(std::vector<std::pair<Key, CountFigures>> rows) {
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<Key, CountFigures>> summed;
    for (auto& row : rows) {
        if (!summed.empty() && summed.back().first == row.first) {
            Add(summed.back().second, row.second);
        } else {
            summed.push_back(std::move(row));
        }
    }
    return SortedTable<Key, CountFigures>::FromSorted(std::move(summed));
}

// The games of one player, history, display time and count.
struct Tally {
    std::uint32_t player;
    std::uint32_t source;
    TimeAndCount key;
    CountFigures figures;
};

struct TallyKey {
    std::uint32_t player;
    TimeAndCount key;
    bool operator==(const TallyKey&) const = default;
};

struct TallyKeyHash {
    std::size_t operator()(const TallyKey& k) const {
        std::uint64_t h = k.player;
        h = h * 0x9E3779B97F4A7C15ULL + static_cast<std::uint32_t>(k.key.cubes);
        h = h * 0x9E3779B97F4A7C15ULL +
            (k.key.tim ? static_cast<std::uint32_t>(*k.key.tim) + 1ULL : 0ULL);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

}  // namespace

CountFigures Total(const CountsByCubes& byCount) {
    CountFigures total;
    for (const auto& [cubes, count] : byCount) {
        Add(total, count);
    }
    return total;
}

// The figures while they are read: the players, runs and sources as they will be handed over, and
// the games per player, history, display time and count, made into tables at the end. What a
// history's reading alone needs goes when its figures join another's.
class FiguresBuilder {
public:
    FiguresBuilder() = default;
    explicit FiguresBuilder(std::string path) {
        figures_.sources.push_back({std::move(path), HistorySource::Outcome::Counted, 0});
    }

    void Take(std::string_view line);
    void Join(FiguresBuilder&& later);
    void AddUncounted(HistorySource source) { figures_.sources.push_back(std::move(source)); }
    std::size_t SourceCount() const { return figures_.sources.size(); }
    HistoryFigures Finish() &&;

private:
    struct PlayerState {
        std::uint32_t nameRuns = 0;  // the name lines with the spelling in PlayerFigures::name
        bool played = false;
    };

    std::size_t PlayerNamed(std::string_view cp1251Name);
    void SawSpelling(std::size_t player, std::string spelling, std::uint32_t runs);
    RunFigures& CurrentRun();
    CountFigures& TallyOf(std::size_t player, int cubes);
    void Count(int cubes, int answer, bool won);
    void ChooseNames();
    void MakeTables();

    HistoryFigures figures_;
    std::unordered_map<std::string, std::uint32_t> playerOf_;  // by PlayerKey
    std::vector<PlayerState> states_;
    // The name lines of each spelling other than the first one of its player.
    std::unordered_map<std::string, std::uint32_t> spellingRuns_;
    std::vector<Tally> tallies_;

    // The history being read: its settings so far, where its games are.
    GameSettings settings_;  // the last ones applied, or the game's defaults
    bool settingsKnown_ = false;
    std::unordered_map<TallyKey, std::uint32_t, TallyKeyHash> tallyAt_;
    // By the key's hash: the index + 1 of a tally used lately, or 0.
    std::vector<std::uint32_t> recent_ = std::vector<std::uint32_t>(std::size_t{1} << kRecentBits);
};

void FiguresBuilder::Take(std::string_view line) {
    std::string_view name;
    std::string started;
    if (const std::optional<ReadVerdict> verdict = ReadVerdictLine(line)) {
        Count(verdict->cubeCount, verdict->playerAnswer, verdict->shape->won);
    } else if (ReadSettingsLine(line, settings_)) {
        settingsKnown_ = true;  // it starts no run
    } else if (ReadNameLine(line, name, started)) {
        figures_.runs.push_back({PlayerNamed(name), std::move(started), 0, 0, 0});
    }
}

std::size_t FiguresBuilder::PlayerNamed(std::string_view cp1251Name) {
    const auto [found, added] =
        playerOf_.try_emplace(PlayerKey(cp1251Name), std::uint32_t(figures_.players.size()));
    std::string spelling = Cp1251ToUtf8(cp1251Name);
    if (!added) {
        SawSpelling(found->second, std::move(spelling), 1);
        return found->second;
    }
    PlayerFigures player;
    player.name = std::move(spelling);
    player.settings = settings_;
    player.settingsKnown = settingsKnown_;
    figures_.players.push_back(std::move(player));
    states_.push_back({1, false});
    return figures_.players.size() - 1;
}

void FiguresBuilder::SawSpelling(std::size_t player, std::string spelling, std::uint32_t runs) {
    PlayerFigures& figures = figures_.players[player];
    if (spelling == figures.name) {
        states_[player].nameRuns += runs;
        return;
    }
    const auto [found, added] = spellingRuns_.try_emplace(spelling, 0);
    found->second += runs;
    if (added) {
        figures.otherSpellings.push_back(std::move(spelling));
    }
}

RunFigures& FiguresBuilder::CurrentRun() {
    if (figures_.runs.empty()) {
        std::string nameless;
        Utf8ToCp1251(kNamelessPlayer, nameless);
        figures_.runs.push_back({PlayerNamed(nameless), {}, 0, 0, 0});
    }
    return figures_.runs.back();
}

CountFigures& FiguresBuilder::TallyOf(std::size_t player, int cubes) {
    const TallyKey key{std::uint32_t(player),
                       {settingsKnown_ ? DisplayTime(settings_.tim) : std::nullopt, cubes}};
    // The product's top bits mix every bit of the key.
    const std::uint64_t mixed = ((std::uint64_t{key.player} << 32 | std::uint32_t(cubes)) ^
                                 (key.key.tim ? std::uint32_t(*key.key.tim) * 0x9E3779B9ULL : 0)) *
                                0x9E3779B97F4A7C15ULL;
    std::uint32_t& recent = recent_[mixed >> (64 - kRecentBits)];
    if (recent != 0) {
        Tally& tally = tallies_[recent - 1];
        if (tally.player == key.player && tally.key == key.key) {
            return tally.figures;
        }
    }
    const auto [found, added] = tallyAt_.try_emplace(key, std::uint32_t(tallies_.size()));
    if (added) {
        tallies_.push_back({key.player, 0, key.key, {}});
    }
    recent = found->second + 1;
    return tallies_[found->second].figures;
}

void FiguresBuilder::Count(int cubes, int answer, bool won) {
    RunFigures& run = CurrentRun();
    CountFigures& count = TallyOf(run.player, cubes);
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
    PlayerFigures& player = figures_.players[run.player];
    player.settings = settings_;
    player.settingsKnown = settingsKnown_;
    states_[run.player].played = true;
}

void FiguresBuilder::Join(FiguresBuilder&& later) {
    later.tallyAt_ = {};
    later.recent_ = {};
    if (figures_.sources.empty()) {
        *this = std::move(later);
        return;
    }
    const std::size_t sourceOffset = figures_.sources.size();
    for (HistorySource& source : later.figures_.sources) {
        if (source.outcome == HistorySource::Outcome::Copy) {
            source.copyOf += sourceOffset;
        }
        figures_.sources.push_back(std::move(source));
    }

    // Players in the order the later history first names them, each found by its key.
    std::vector<const std::string*> keyOf(later.figures_.players.size());
    for (const auto& [key, index] : later.playerOf_) {
        keyOf[index] = &key;
    }
    std::vector<std::uint32_t> joinedAs(keyOf.size());
    for (std::size_t i = 0; i < keyOf.size(); ++i) {
        PlayerFigures& player = later.figures_.players[i];
        const auto [found, added] =
            playerOf_.try_emplace(*keyOf[i], std::uint32_t(figures_.players.size()));
        joinedAs[i] = found->second;
        if (added) {
            for (const std::string& spelling : player.otherSpellings) {
                spellingRuns_[spelling] = later.spellingRuns_[spelling];
            }
            figures_.players.push_back(std::move(player));
            states_.push_back(later.states_[i]);
            continue;
        }
        const std::size_t joined = found->second;
        SawSpelling(joined, std::move(player.name), later.states_[i].nameRuns);
        for (std::string& spelling : player.otherSpellings) {
            const std::uint32_t runs = later.spellingRuns_[spelling];
            SawSpelling(joined, std::move(spelling), runs);
        }
        if (later.states_[i].played) {
            figures_.players[joined].settings = player.settings;
            figures_.players[joined].settingsKnown = player.settingsKnown;
            states_[joined].played = true;
        }
    }
    for (RunFigures& run : later.figures_.runs) {
        run.player = joinedAs[run.player];
        run.source += sourceOffset;
        figures_.runs.push_back(std::move(run));
    }
    for (Tally& tally : later.tallies_) {
        tally.player = joinedAs[tally.player];
        tally.source += std::uint32_t(sourceOffset);
        tallies_.push_back(tally);
    }
}

void FiguresBuilder::ChooseNames() {
    for (std::size_t i = 0; i < figures_.players.size(); ++i) {
        PlayerFigures& player = figures_.players[i];
        if (player.otherSpellings.empty()) {
            continue;
        }
        std::vector<std::pair<std::string, std::uint32_t>> seen{
            {std::move(player.name), states_[i].nameRuns}};
        for (std::string& spelling : player.otherSpellings) {
            const std::uint32_t runs = spellingRuns_[spelling];
            seen.emplace_back(std::move(spelling), runs);
        }
        // Most seen first; of equals, the first read.
        std::stable_sort(seen.begin(), seen.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        player.name = std::move(seen.front().first);
        player.otherSpellings.clear();
        for (std::size_t s = 1; s < seen.size(); ++s) {
            player.otherSpellings.push_back(std::move(seen[s].first));
        }
    }
}

void FiguresBuilder::MakeTables() {
    std::sort(tallies_.begin(), tallies_.end(), [](const Tally& a, const Tally& b) {
        return std::tie(a.player, a.source, a.key) < std::tie(b.player, b.source, b.key);
    });
    for (auto group = tallies_.begin(); group != tallies_.end();) {
        const std::uint32_t playerIndex = group->player;
        PlayerFigures& player = figures_.players[playerIndex];
        std::vector<std::pair<int, CountFigures>> counts;
        std::vector<std::pair<TimeAndCount, CountFigures>> times;
        while (group != tallies_.end() && group->player == playerIndex) {
            const std::uint32_t source = group->source;
            std::vector<std::pair<int, CountFigures>> sourceCounts;
            std::vector<std::pair<TimeAndCount, CountFigures>> sourceTimes;
            for (;
                 group != tallies_.end() && group->player == playerIndex && group->source == source;
                 ++group) {
                sourceCounts.emplace_back(group->key.cubes, group->figures);
                sourceTimes.emplace_back(group->key, group->figures);
            }
            counts.insert(counts.end(), sourceCounts.begin(), sourceCounts.end());
            times.insert(times.end(), sourceTimes.begin(), sourceTimes.end());
            player.bySource.push_back({source, Summed(std::move(sourceCounts)),
                                       CountsByTime::FromSorted(std::move(sourceTimes))});
        }
        player.byCount = Summed(std::move(counts));
        player.byTime = Summed(std::move(times));
    }
    tallies_ = {};
}

HistoryFigures FiguresBuilder::Finish() && {
    tallyAt_ = {};
    recent_ = {};
    playerOf_ = {};
    ChooseNames();
    spellingRuns_ = {};
    states_ = {};
    MakeTables();
    return std::move(figures_);
}

std::size_t HistoryFigures::CountedSources() const {
    return static_cast<std::size_t>(
        std::count_if(sources.begin(), sources.end(), [](const HistorySource& source) {
            return source.outcome == HistorySource::Outcome::Counted;
        }));
}

HistoryReader::HistoryReader(std::string path)
    : builder_(std::make_unique<FiguresBuilder>(std::move(path))) {}
HistoryReader::HistoryReader(HistoryReader&&) noexcept = default;
HistoryReader& HistoryReader::operator=(HistoryReader&&) noexcept = default;
HistoryReader::~HistoryReader() = default;

void HistoryReader::Take(std::string_view line) {
    builder_->Take(line);
}

HistoryFigures HistoryReader::Finish() && {
    return std::move(*builder_).Finish();
}

HistoriesReader::HistoriesReader() : builder_(std::make_unique<FiguresBuilder>()) {}
HistoriesReader::HistoriesReader(HistoriesReader&&) noexcept = default;
HistoriesReader::~HistoriesReader() = default;

void HistoriesReader::Add(HistoryReader&& history) {
    builder_->Join(std::move(*history.builder_));
}

void HistoriesReader::AddUncounted(HistorySource source) {
    builder_->AddUncounted(std::move(source));
}

std::size_t HistoriesReader::SourceCount() const {
    return builder_->SourceCount();
}

HistoryFigures HistoriesReader::Finish() && {
    return std::move(*builder_).Finish();
}

namespace {

// What tells a copy: the size and a hash of every byte, read apart from the lines.
struct ContentMark {
    std::uint64_t size = 0;
    std::size_t hash = 0;
    bool operator==(const ContentMark&) const = default;
};

std::optional<ContentMark> MarkOf(const std::string& path) {
    ContentMark mark;
    const platform::ReadOutcome read =
        platform::ReadPieces(path, kFilePieceSize, [&](std::string_view piece) {
            mark.size += piece.size();
            mark.hash = mark.hash * 0x100000001B3ULL ^ std::hash<std::string_view>{}(piece);
        });
    return read == platform::ReadOutcome::Read ? std::optional(mark) : std::nullopt;
}

}  // namespace

std::optional<HistoryFigures> ReadHistoryFigures(const std::string& path) {
    HistoryReader reader(path);
    switch (ReadFinishedLines(path, [&reader](std::string_view line) { reader.Take(line); })) {
        case LinesRead::Read:
        case LinesRead::Absent:
            return std::move(reader).Finish();
        case LinesRead::Failed:
            break;
    }
    return std::nullopt;
}

HistoryFigures ReadHistories(const std::vector<std::string>& paths) {
    HistoriesReader histories;
    std::vector<std::pair<ContentMark, std::size_t>> counted;
    for (const std::string& path : paths) {
        const std::size_t source = histories.SourceCount();
        // One history alone can be no copy: it is not read twice.
        const std::optional<ContentMark> mark = paths.size() > 1 ? MarkOf(path) : ContentMark{};
        if (!mark) {
            histories.AddUncounted({path, HistorySource::Outcome::Unread, 0});
            continue;
        }
        const auto copy = std::find_if(counted.begin(), counted.end(),
                                       [&](const auto& earlier) { return earlier.first == *mark; });
        if (copy != counted.end()) {
            histories.AddUncounted({path, HistorySource::Outcome::Copy, copy->second});
            continue;
        }
        HistoryReader reader(path);
        if (ReadFinishedLines(path, [&reader](std::string_view line) { reader.Take(line); }) !=
            LinesRead::Read) {
            histories.AddUncounted({path, HistorySource::Outcome::Unread, 0});
            continue;
        }
        histories.Add(std::move(reader));
        counted.emplace_back(*mark, source);
    }
    return std::move(histories).Finish();
}
