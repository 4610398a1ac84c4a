#include <iostream>

#include "app/commandline.h"
#include "app/progressstart.h"
#include "app/startup.h"
#include "platform/platformfiles.h"

int main(int argc, char** argv) {
    platform::FailDriveErrorsQuietly();
    platform::WriteStandardStreamsAsBytes();
    const Command command = ReadCommandLine({argv, argv + argc});
    switch (command.task) {
        case Task::Play:
            break;
        case Task::Help:
            std::cout << HelpText();
            return std::cout.flush() ? 0 : 1;
        case Task::Version:
            std::cout << VersionText();
            return std::cout.flush() ? 0 : 1;
        case Task::ProgressWindow:
            return RunProgressWindow(argc, argv);
        case Task::ProgressCsv:
        case Task::ProgressRunsCsv:
            return WriteProgressCsv(command.task == Task::ProgressRunsCsv);
        case Task::Refused:
            std::cerr << "sochtilka: " << command.problem << "\nTry 'sochtilka --help'.\n";
            return 2;
    }
    return RunProgram(argc, argv);
}
