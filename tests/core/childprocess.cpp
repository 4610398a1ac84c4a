#include "tests/core/childprocess.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

namespace {

std::map<std::string, ChildJobFunction>& Jobs() {
    static std::map<std::string, ChildJobFunction> jobs;
    return jobs;
}

constexpr std::string_view kChildFlag = "--child";

#ifdef _WIN32
// What a killed child's exit code is set to; no job returns it.
constexpr UINT kKilledExitCode = 137;
#endif

#ifdef _WIN32

HANDLE H(long long value) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(value));
}

long long Stored(HANDLE handle) {
    return static_cast<long long>(reinterpret_cast<intptr_t>(handle));
}

std::wstring Wide(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

// The C runtime hands main its arguments in the ANSI code page, which has no form for many names;
// the system's own command line is UTF-16.
std::vector<std::string> Utf8Arguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> words;
    for (int i = 0; wide != nullptr && i < count; ++i) {
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string word(static_cast<std::size_t>(std::max(length, 1)), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, word.data(), length, nullptr, nullptr);
        word.pop_back();  // the terminating zero
        words.push_back(std::move(word));
    }
    LocalFree(wide);
    return words;
}

// The tests pass paths and words without double quotes, so quoting each one is enough.
std::wstring CommandLine(const std::vector<std::string>& words) {
    std::wstring line;
    for (const std::string& word : words) {
        line += (line.empty() ? L"\"" : L" \"") + Wide(word) + L"\"";
    }
    return line;
}

#endif

}  // namespace

ChildJob::ChildJob(const char* name, ChildJobFunction run) {
    Jobs()[name] = run;
}

bool RunChildIfAsked(int argc, char** argv, int& exitCode) {
    if (argc < 3 || argv[1] != kChildFlag) {
        return false;
    }
    const auto job = Jobs().find(argv[2]);
    if (job == Jobs().end()) {
        std::fprintf(stderr, "no child job %s\n", argv[2]);
        exitCode = 2;
        return true;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
#ifdef _WIN32
    std::vector<std::string> arguments = Utf8Arguments();
    arguments.erase(arguments.begin(),
                    arguments.begin() + std::min<std::size_t>(3, arguments.size()));
#else
    std::vector<std::string> arguments(argv + 3, argv + argc);
#endif
    exitCode = job->second(arguments);
    return true;
}

void WaitForParent() {
    while (std::getchar() != EOF) {
    }
}

void KillThisProcess() {
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), kKilledExitCode);
#else
    kill(getpid(), SIGKILL);
#endif
    for (;;) {
    }
}

#ifdef _WIN32

ChildProcess::ChildProcess(const std::string& job, const std::vector<std::string>& arguments,
                           const std::string& program) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE childInput, parentInput, parentOutput, childOutput;
    if (!CreatePipe(&childInput, &parentInput, &inherited, 0)) {
        return;
    }
    if (!CreatePipe(&parentOutput, &childOutput, &inherited, 0)) {
        CloseHandle(childInput);
        CloseHandle(parentInput);
        return;
    }
    SetHandleInformation(parentInput, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(parentOutput, HANDLE_FLAG_INHERIT, 0);

    std::wstring programPath(MAX_PATH * 4, L'\0');
    if (program.empty()) {
        programPath.resize(GetModuleFileNameW(nullptr, programPath.data(), MAX_PATH * 4));
    } else {
        programPath = Wide(program);
    }
    std::vector<std::string> words = {"child-program", std::string(kChildFlag), job};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::wstring commandLine = CommandLine(words);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    started_ = CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                              nullptr, nullptr, &startup, &process) != 0;
    CloseHandle(childInput);
    CloseHandle(childOutput);
    input_ = Stored(parentInput);
    output_ = Stored(parentOutput);
    if (started_) {
        CloseHandle(process.hThread);
        process_ = Stored(process.hProcess);
    }
}

ChildProcess::~ChildProcess() {
    Wait();
    if (started_) {
        CloseHandle(H(process_));
    }
    CloseHandle(H(output_));
}

bool ChildProcess::WriteLine(const std::string& line) {
    const std::string bytes = line + "\n";
    DWORD written = 0;
    return input_ != -1 &&
           WriteFile(H(input_), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size();
}

void ChildProcess::CloseInput() {
    if (input_ != -1) {
        CloseHandle(H(input_));
        input_ = -1;
    }
}

ChildExit ChildProcess::Wait() {
    CloseInput();
    ChildExit exit;
    DWORD code = 0;
    if (started_ && WaitForSingleObject(H(process_), INFINITE) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(H(process_), &code)) {
        exit.killed = code == kKilledExitCode;
        exit.code = static_cast<int>(code);
    }
    return exit;
}

std::string ChildProcess::ReadLine() {
    std::string line;
    char c;
    DWORD got = 0;
    while (ReadFile(H(output_), &c, 1, &got, nullptr) && got == 1 && c != '\n') {
        if (c != '\r') {
            line += c;
        }
    }
    return line;
}

void ChildProcess::Kill() {
    if (started_) {
        TerminateProcess(H(process_), kKilledExitCode);
        WaitForSingleObject(H(process_), INFINITE);
    }
}

#else

ChildProcess::ChildProcess(const std::string& job, const std::vector<std::string>& arguments,
                           const std::string& program) {
    // A child that has ended fails a write to it, instead of ending the test program.
    signal(SIGPIPE, SIG_IGN);
    int input[2];
    int output[2];
    if (pipe(input) != 0) {
        return;
    }
    if (pipe(output) != 0) {
        close(input[0]);
        close(input[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    for (const int end : {input[0], input[1], output[0], output[1]}) {
        posix_spawn_file_actions_addclose(&actions, end);
    }
    const std::string path = program.empty() ? "/proc/self/exe" : program;
    std::vector<std::string> words = {path, std::string(kChildFlag), job};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    started_ = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    output_ = output[0];
    process_ = pid;
}

ChildProcess::~ChildProcess() {
    Wait();
    close(static_cast<int>(output_));
}

bool ChildProcess::WriteLine(const std::string& line) {
    const std::string bytes = line + "\n";
    return input_ != -1 && write(static_cast<int>(input_), bytes.data(), bytes.size()) ==
                               static_cast<ssize_t>(bytes.size());
}

void ChildProcess::CloseInput() {
    if (input_ != -1) {
        close(static_cast<int>(input_));
        input_ = -1;
    }
}

ChildExit ChildProcess::Wait() {
    CloseInput();
    ChildExit exit;
    if (!started_) {
        return exit_;
    }
    int status = 0;
    if (waitpid(static_cast<pid_t>(process_), &status, 0) == static_cast<pid_t>(process_)) {
        exit.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        exit.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    started_ = false;
    exit_ = exit;
    return exit;
}

std::string ChildProcess::ReadLine() {
    std::string line;
    char c;
    while (read(static_cast<int>(output_), &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

void ChildProcess::Kill() {
    if (started_) {
        kill(static_cast<pid_t>(process_), SIGKILL);
        Wait();
    }
}

#endif
