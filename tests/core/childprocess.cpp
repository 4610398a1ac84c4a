#include "tests/core/childprocess.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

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
    exitCode = job->second(std::vector<std::string>(argv + 3, argv + argc));
    return true;
}

void WaitForParent() {
    while (std::getchar() != EOF) {
    }
}

#ifdef _WIN32

ChildProcess::ChildProcess(const std::string& job, const std::vector<std::string>& arguments) {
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

    wchar_t program[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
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
    started_ = CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                              nullptr, &startup, &process) != 0;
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
    CloseHandle(H(input_));
    if (started_) {
        WaitForSingleObject(H(process_), INFINITE);
        CloseHandle(H(process_));
    }
    CloseHandle(H(output_));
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
        TerminateProcess(H(process_), 9);
        WaitForSingleObject(H(process_), INFINITE);
    }
}

#else

ChildProcess::ChildProcess(const std::string& job, const std::vector<std::string>& arguments) {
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
    std::vector<std::string> words = {"/proc/self/exe", std::string(kChildFlag), job};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    started_ = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    output_ = output[0];
    process_ = pid;
}

ChildProcess::~ChildProcess() {
    close(static_cast<int>(input_));
    if (started_) {
        int status;
        waitpid(static_cast<pid_t>(process_), &status, 0);
    }
    close(static_cast<int>(output_));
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
        int status;
        waitpid(static_cast<pid_t>(process_), &status, 0);
        started_ = false;
    }
}

#endif
