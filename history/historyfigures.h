#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/sortedtable.h"
#include "settings/gamesettings.h"

// The players' figures, read back from one or several histories that the game appends to. No Qt
// here, so that long histories read fast and the figures can be written without a window system.
//
// Every figure counts a game once: a history whose bytes equal an earlier one's is a copy and adds
// nothing. Players are joined across histories and spellings by PlayerKey (history/playername.h).
// Text is UTF-8; indexes point into the vectors of HistoryFigures.

struct CountFigures {
    int games = 0;
    int wins = 0;
    int tooFew = 0;   // lost with an answer below the count
    int tooMany = 0;  // lost with an answer above it

    bool operator==(const CountFigures&) const = default;
};

// How long a game's cubes stayed in view: the tim of the last settings line above its verdict in
// its history. Nothing where no settings line is above it, since the game then played with what
// its settings file held, which the history does not tell.
using DisplayTime = std::optional<std::int32_t>;

struct TimeAndCount {
    DisplayTime tim;  // an unknown time sorts before every known one
    int cubes = 0;

    auto operator<=>(const TimeAndCount&) const = default;
};

// Rows only where a game was played, keys ascending.
using CountsByCubes = SortedTable<int, CountFigures>;
using CountsByTime = SortedTable<TimeAndCount, CountFigures>;

// The figures of every count together.
CountFigures Total(const CountsByCubes& byCount);

// A player's figures from one history.
struct SourceFigures {
    std::size_t source = 0;  // into HistoryFigures::sources
    CountsByCubes byCount;
    CountsByTime byTime;
};

struct PlayerFigures {
    std::string name;       // the spelling in the most name lines; of equals, the first read
    CountsByCubes byCount;  // every game counted, whatever its history
    // Those above the player's last game (or, without a game, its first name line) in its
    // history; the game's defaults where no settings line was above it (settingsKnown false).
    GameSettings settings;
    bool settingsKnown = false;
    CountsByTime byTime;                      // the same games per display time and count
    std::vector<std::string> otherSpellings;  // most seen first; empty for most players
    std::vector<SourceFigures> bySource;      // per history with a game of the player, in order
};

struct RunFigures {
    std::size_t player = 0;  // into HistoryFigures::players
    // "yyyy-mm-dd hh:mm:ss", from the name line; empty for the verdicts before any name line and
    // for a name line whose stamp is no real moment.
    std::string started;
    int games = 0;
    int wins = 0;
    std::size_t source = 0;  // into HistoryFigures::sources
};

struct HistorySource {
    std::string path;  // the file read, in the platform's file-name encoding
    enum class Outcome {
        Counted,
        Copy,    // the bytes of source copyOf, counted there
        Unread,  // could not be read: none of its lines count
    } outcome = Outcome::Counted;
    std::size_t copyOf = 0;
};

struct HistoryFigures {
    std::vector<PlayerFigures> players;  // in the order in which they first appear
    std::vector<RunFigures> runs;        // in the order of the histories and within each
    std::vector<HistorySource> sources;  // in the order read

    // How many histories the figures come from: where more than one, every table tells the
    // history of each row.
    std::size_t CountedSources() const;
};

class FiguresBuilder;

// Takes a history's lines (Windows-1251, without their breaks) one after the other. A verdict
// belongs to the nearest name line above it; lines of any other shape are skipped.
class HistoryReader {
public:
    explicit HistoryReader(std::string path = {});
    HistoryReader(HistoryReader&&) noexcept;
    HistoryReader& operator=(HistoryReader&&) noexcept;
    ~HistoryReader();

    void Take(std::string_view line);
    HistoryFigures Finish() &&;

private:
    friend class HistoriesReader;
    std::unique_ptr<FiguresBuilder> builder_;
};

// Several histories read into one set of figures, each history after the one before.
class HistoriesReader {
public:
    HistoriesReader();
    HistoriesReader(HistoriesReader&&) noexcept;
    ~HistoriesReader();

    // A history read whole. Its figures join those read so far.
    void Add(HistoryReader&& history);
    // A history that adds nothing: a copy, or one that could not be read.
    void AddUncounted(HistorySource source);
    std::size_t SourceCount() const;
    HistoryFigures Finish() &&;

private:
    std::unique_ptr<FiguresBuilder> builder_;
};

// The figures of a history file, read without changing, making or locking anything; an absent file
// has none. Nothing when the file cannot be read.
std::optional<HistoryFigures> ReadHistoryFigures(const std::string& path);

// The figures of history files (paths as HistorySearch finds them), in the order given. A file
// whose bytes equal an earlier one's is a copy; one that cannot be read counts for nothing. Each
// file is read without changing, making or locking anything.
HistoryFigures ReadHistories(const std::vector<std::string>& paths);
