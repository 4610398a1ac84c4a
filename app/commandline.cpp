#include "app/commandline.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

struct ToolkitOption {
    std::string_view name;
    bool takesValue;
};

// QGuiApplication's, QApplication's and the xcb platform's own options, which they take out of
// the arguments themselves; each may also be written with two dashes.
constexpr ToolkitOption kToolkitOptions[] = {
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-qwindowgeometry", true},
    {"-qwindowicon", true},
    {"-qwindowtitle", true},
    {"-session", true},
    {"-display", true},
    {"-geometry", true},
    {"-name", true},
    {"-title", true},
    {"-visual", true},
    {"-style", true},
    {"-stylesheet", true},
    {"-qmljsdebugger", true},
    {"-reverse", false},
    {"-nograb", false},
    {"-dograb", false},
    {"-sync", false},
    {"-widgetcount", false},
    {"-testability", false},
};

// The toolkit option an argument names, alone or as "-option=value".
const ToolkitOption* ToolkitOptionOf(std::string_view argument) {
    if (argument.starts_with("--")) {
        argument.remove_prefix(1);
    }
    const std::string_view name = argument.substr(0, argument.find('='));
    const auto found =
        std::find_if(std::begin(kToolkitOptions), std::end(kToolkitOptions),
                     [&](const ToolkitOption& option) { return option.name == name; });
    return found == std::end(kToolkitOptions) ? nullptr : found;
}

Command Refuse(std::string problem) {
    return {Task::Refused, std::move(problem), {}};
}

}  // namespace

Command ReadCommandLine(const std::vector<std::string>& arguments) {
    bool help = false;
    bool version = false;
    bool progress = false;
    bool optionsEnded = false;
    std::optional<Task> csv;
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !argument.starts_with("-") || argument == "-") {
            paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--progress") {
            progress = true;
        } else if (argument == "--csv") {
            csv = Task::ProgressCsv;
        } else if (argument == "--csv=runs") {
            csv = Task::ProgressRunsCsv;
        } else if (argument == "--csv=times") {
            csv = Task::ProgressTimesCsv;
        } else if (argument.starts_with("--csv=")) {
            return Refuse("unknown kind of table in '" + argument +
                          "' (only --csv=runs or --csv=times)");
        } else if (const ToolkitOption* option = ToolkitOptionOf(argument)) {
            if (option->takesValue && argument.find('=') == std::string::npos) {
                if (++i == arguments.size()) {
                    return Refuse("option '" + argument + "' needs a value");
                }
            }
        } else {
            return Refuse("unknown option '" + argument + "'");
        }
    }
    if (help) {
        return {Task::Help, {}, {}};
    }
    if (version) {
        return {Task::Version, {}, {}};
    }
    if (!paths.empty() && !progress) {
        return Refuse("unexpected argument '" + paths.front() + "' (histories go with --progress)");
    }
    if (csv) {
        if (!progress) {
            return Refuse("--csv goes with --progress");
        }
        return {*csv, {}, std::move(paths)};
    }
    return {progress ? Task::ProgressWindow : Task::Play, {}, std::move(paths)};
}

std::string HelpText() {
    return "Usage: sochtilka [OPTION]... [--progress [--csv[=KIND]] [PATH]...]\n"
           "The counting game \"Сочтилка\": count the cubes before they vanish.\n"
           "\n"
           "  (no option)          play\n"
           "  --progress           show a player's progress, read from the history\n"
           "  --progress PATH...   the same, read from the histories at PATH instead: files,\n"
           "                       or folders searched for История.txt, subfolders too\n"
           "  --progress --csv     write every player's figures per cube count as CSV:\n"
           "                       player,cubes,games,wins,too_few,too_many\n"
           "  --progress --csv=runs\n"
           "                       write the figures of every run as CSV:\n"
           "                       player,started,games,wins\n"
           "  --progress --csv=times\n"
           "                       write every player's figures per display time and\n"
           "                       cube count as CSV (tim empty where unknown):\n"
           "                       player,tim,cubes,games,wins,too_few,too_many\n"
           "                       With more than one history, each row ends with its source.\n"
           "  -h, --help           show this help and exit\n"
           "  --version            show the version and exit\n"
           "\n"
           "The window system's own options (-platform, -style, -display...) are taken too.\n"
           "See sochtilka(6).\n";
}

std::string VersionText() {
    return "sochtilka " SOCH_VERSION "\n";
}
