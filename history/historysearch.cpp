#include "history/historysearch.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "history/historyfile.h"
#include "platform/platformfiles.h"
#include "textfiles/textfiles.h"

namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The path from the current folder, its "." and ".." taken away as a shell takes them.
std::string Absolute(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(PathOf(path), error);
    if (error) {
        return path;
    }
    absolute = absolute.lexically_normal();
    if (!absolute.has_filename() && absolute.has_relative_path()) {
        absolute = absolute.parent_path();  // "a/b/" names the folder "a/b"
    }
    return Utf8Of(absolute);
}

std::string InFolder(const std::string& folder, std::string_view name) {
    return Utf8Of(PathOf(folder) / PathOf(std::string(name)));
}

// Whether path is folder or lies in it; real paths both, so that each folder has one spelling.
bool IsWithin(const std::string& path, const std::string& folder) {
    if (!path.starts_with(folder)) {
        return false;
    }
    const char after = path.size() == folder.size() ? '/' : path[folder.size()];
    return after == '/' || after == '\\' || folder.ends_with('/') || folder.ends_with('\\');
}

enum class Kind { File, Folder, Missing, Unreachable, Other };

Kind KindOf(const std::string& path) {
    std::error_code error;
    switch (std::filesystem::status(PathOf(path), error).type()) {
        case std::filesystem::file_type::regular:
            return Kind::File;
        case std::filesystem::file_type::directory:
            return Kind::Folder;
        case std::filesystem::file_type::not_found:
            return Kind::Missing;  // a link that leads nowhere too
        case std::filesystem::file_type::none:
            return Kind::Unreachable;  // a folder on the way may not be entered
        default:
            return Kind::Other;
    }
}

class Search {
public:
    void Given(const std::string& path) {
        switch (KindOf(path)) {
            case Kind::File:
                if (const std::optional<std::string> file = FoundFilePath(path)) {
                    Take(*file);
                } else {
                    Problem(path, SearchProblem::Kind::NotAHistory);
                }
                return;
            case Kind::Folder: {
                const std::optional<std::string> real = platform::RealPath(path);
                const bool searchedBefore = real && searched_.count(*real) != 0;
                const std::size_t files = found_.files.size();
                const std::size_t problems = found_.problems.size();
                Folder(path);
                // A folder that could not be searched whole is told as such.
                if (!searchedBefore && found_.files.size() == files &&
                    found_.problems.size() == problems) {
                    Problem(path, SearchProblem::Kind::NoHistory);
                }
                return;
            }
            case Kind::Missing:
                Problem(path, SearchProblem::Kind::Missing);
                return;
            case Kind::Unreachable:
                Problem(path, SearchProblem::Kind::NotSearched);
                return;
            case Kind::Other:
                Problem(path, SearchProblem::Kind::NotAHistory);
                return;
        }
    }

    HistorySearch Found() && { return std::move(found_); }

private:
    void Take(const std::string& file) {
        if (taken_.insert(file).second) {
            found_.files.push_back(file);
        }
    }

    void Problem(const std::string& path, SearchProblem::Kind kind) {
        found_.problems.push_back({path, kind});
    }

    // Depth first, with a stack of its own, so that no tree is too deep for it.
    void Folder(const std::string& top) {
        struct Waiting {
            std::string folder;
            std::string parent;  // the real path of the folder it was found in
        };
        std::vector<Waiting> waiting{{top, {}}};
        while (!waiting.empty()) {
            const Waiting next = std::move(waiting.back());
            const std::string& folder = next.folder;
            waiting.pop_back();
            const std::optional<std::string> real = platform::RealPath(folder);
            if (!real) {
                Problem(folder, SearchProblem::Kind::NotSearched);
                continue;
            }
            // A link to a folder that holds this one leads round in a loop, as find -L judges it;
            // one that leads elsewhere is searched, once.
            if (IsWithin(next.parent, *real) || !searched_.insert(*real).second) {
                continue;
            }
            std::vector<std::string> subfolders;
            const bool listed = platform::ScanFolder(
                *real, [](std::string_view) { return true; },
                [&](std::string_view name, std::uint32_t attributes) {
                    // Hidden as Windows marks it, or as a POSIX name starts.
                    const bool hidden =
                        (attributes & platform::kHidden) != 0 || name.starts_with('.');
                    if ((attributes & platform::kDirectory) != 0 && !hidden) {
                        subfolders.emplace_back(name);
                    }
                    return false;
                });
            if (!listed) {
                Problem(folder, SearchProblem::Kind::NotSearched);
                continue;
            }
            if (const std::optional<std::string> file =
                    FoundFilePath(InFolder(folder, kHistoryFileName))) {
                Take(*file);
            }
            std::sort(subfolders.rbegin(), subfolders.rend());
            for (const std::string& name : subfolders) {
                waiting.push_back({InFolder(folder, name), *real});
            }
        }
    }

    HistorySearch found_;
    std::set<std::string> taken_;
    std::set<std::string> searched_;  // the real paths of the folders searched
};

}  // namespace

HistorySearch FindHistories(const std::vector<std::string>& paths) {
    // Every path is made absolute first, since a look-up changes the current folder.
    std::vector<std::string> absolute;
    for (const std::string& path : paths) {
        absolute.push_back(Absolute(path));
    }
    Search search;
    for (const std::string& path : absolute) {
        search.Given(path);
    }
    return std::move(search).Found();
}

HistoriesRead ReadHistoriesAt(const std::vector<std::string>& paths) {
    // Each look-up enters the folder it looks in; the folder current before is entered again, so
    // that the program does not hold a stick it has read busy while its window stays open.
    std::error_code unknown;
    const std::filesystem::path current = std::filesystem::current_path(unknown);
    HistorySearch found = FindHistories(paths);
    HistoriesRead read{ReadHistories(found.files), std::move(found.problems)};
    if (!unknown) {
        std::filesystem::current_path(current, unknown);
    }
    return read;
}
