// Where the program and the player's files are, and how the system tells the program of a drive
// that is not there.

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/platformfiles.h"
#include "tests/core/childprocess.h"
#include "tests/core/coretesting.h"
#include "textfiles/paths.h"

namespace fs = std::filesystem;

namespace {

int PrintProgramFolder(const std::vector<std::string>&) {
    std::printf("%s\n%s\n", platform::ProgramFolder().c_str(), ExeFolder().c_str());
    return 0;
}

const ChildJob kPrintProgramFolder("print-program-folder", PrintProgramFolder);

#ifndef _WIN32

// Sets an environment variable, or unsets it for nothing, until the end of the test.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(value);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;
    ~EnvironmentVariable() { Set(old_); }

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

#endif

}  // namespace

TEST_CASE("The program's folder is the one its file is in") {
    TempFolder folder;
    // Linux allows a "\" in a file's name; Windows allows none, and takes it as a separator.
    std::vector<std::string> names = {"tst_core.exe"};
#ifndef _WIN32
    names = {"tst_core", "tst\\core", "a\\"};
#endif
    for (const std::string& name : names) {
        INFO(name);
        const fs::path copy = folder.Path() / name;
        REQUIRE(fs::copy_file(FromUtf8(platform::ProgramFilePath()), copy));
        ChildProcess child("print-program-folder", {}, Utf8(copy));
        REQUIRE(child.Started());
        const std::string programFolder = child.ReadLine();
        const std::string exeFolder = child.ReadLine();
        CHECK(fs::equivalent(FromUtf8(programFolder), folder.Path()));
        CHECK(exeFolder == programFolder);
        CHECK(child.Wait().code == 0);
        fs::remove(copy);
    }
}

#ifdef _WIN32

TEST_CASE("The player's data home is the Local AppData folder") {
    const std::string home = platform::PlayerDataHome();
    REQUIRE_FALSE(home.empty());
    const fs::path path = FromUtf8(home);
    CHECK(path.is_absolute());
    CHECK(fs::is_directory(path));
    const wchar_t* expected = _wgetenv(L"LOCALAPPDATA");
    REQUIRE(expected != nullptr);
    CHECK(fs::equivalent(path, fs::path(expected)));
}

TEST_CASE("A missing drive fails the call instead of showing a box, other modes kept") {
    const UINT before = SetErrorMode(SEM_NOGPFAULTERRORBOX);
    platform::FailFileErrorsQuietly();
    CHECK(GetErrorMode() ==
          (SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
    SetErrorMode(before);
}

#else

TEST_CASE("The player's data home follows XDG_DATA_HOME, by default ~/.local/share") {
    struct Row {
        const char* name;
        std::optional<std::string> data;
        std::optional<std::string> home;
        std::string expected;  // "@" stands for the user's own home folder
    };
    const Row rows[] = {
        {"set", "/srv/data", "/home/player", "/srv/data"},
        {"set, with a slash at the end", "/srv/data/", "/home/player", "/srv/data"},
        {"not set", std::nullopt, "/home/player", "/home/player/.local/share"},
        {"empty", "", "/home/player/", "/home/player/.local/share"},
        {"relative, so not valid", "data", "/home/player", "/home/player/.local/share"},
        {"home not set either: the user's home", std::nullopt, std::nullopt, "@/.local/share"},
        {"home relative: the user's home", std::nullopt, "player", "@/.local/share"},
    };
    for (const Row& row : rows) {
        INFO(row.name);
        const EnvironmentVariable data("XDG_DATA_HOME", row.data);
        const EnvironmentVariable home("HOME", row.home);
        std::string expected = row.expected;
        if (expected.front() == '@') {
            expected.replace(0, 1, getpwuid(getuid())->pw_dir);
            if (expected.starts_with("//")) {
                expected.erase(0, 1);  // root's home may be "/"
            }
        }
        CHECK(platform::PlayerDataHome() == expected);
    }
}

#endif
