#pragma once

#include <string>
#include <vector>

// Another process for the tests that need one: the test program started again with "--child",
// a job name and its arguments. The child talks through its standard output a line at a time and
// ends when its standard input closes, so none outlives the test that started it.

using ChildJobFunction = int (*)(const std::vector<std::string>& arguments);

// Registers a job under a name, from a static object in the test file that uses it.
struct ChildJob {
    ChildJob(const char* name, ChildJobFunction run);
};

// Runs the job that argv names when the program was started as a child; false otherwise.
bool RunChildIfAsked(int argc, char** argv, int& exitCode);

// Waits until the parent closes the child's standard input.
void WaitForParent();

// Ends this process at once, as ChildProcess::Kill would.
[[noreturn]] void KillThisProcess();

// How a child ended: killed (by Kill or KillThisProcess), or with its exit code.
struct ChildExit {
    bool killed = false;
    int code = -1;
};

class ChildProcess {
public:
    // program: another copy of the test program to start, by its path; this one by default.
    ChildProcess(const std::string& job, const std::vector<std::string>& arguments,
                 const std::string& program = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();  // closes the child's input and waits for it

    bool Started() const { return started_; }
    // The next line the child writes, without its end; empty once the child has ended.
    std::string ReadLine();
    // A line to the child's standard input; false when the child no longer takes it.
    bool WriteLine(const std::string& line);
    // Closes the child's input, which tells it to end.
    void CloseInput();
    // Closes the child's input and waits for it to end.
    ChildExit Wait();
    // Ends the child at once, as a crash or the task manager would, and waits for it.
    void Kill();

private:
    bool started_ = false;
    long long process_ = -1;  // a pid, or a process handle on Windows
    long long input_ = -1;    // the write end of the child's standard input
    long long output_ = -1;   // the read end of its standard output
    ChildExit exit_;          // once waited for, on systems that tell it only once
};
