#include "app/commandline.h"
#include "app/printout.h"
#include "app/progressstart.h"
#include "app/startup.h"
#include "platform/platformfiles.h"

int main(int argc, char** argv) {
    platform::FailDriveErrorsQuietly();
    platform::WriteStandardStreamsAsBytes();
    const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
    const Command command = ReadCommandLine(arguments);
    switch (command.task) {
        case Task::Play:
            break;
        case Task::Help:
            return PrintOut(HelpText(), stdout) ? 0 : 1;
        case Task::Version:
            return PrintOut(VersionText(), stdout) ? 0 : 1;
        case Task::ProgressWindow:
            return RunProgressWindow(argc, argv);
        case Task::ProgressCsv:
        case Task::ProgressRunsCsv:
            return WriteProgressCsv(command.task == Task::ProgressRunsCsv);
        case Task::ProgressWorkbook:
            return SaveProgressWorkbook(command.file);
        case Task::ProgressReport:
            return SaveProgressReport(command.file, command.player);
        case Task::Refused:
            PrintOut("sochtilka: " + command.problem + "\nTry 'sochtilka --help'.\n", stderr);
            return 2;
    }
    return RunProgram(argc, argv);
}
