#include "app/commandline.h"
#include "app/printout.h"
#include "app/progressstart.h"
#include "app/startup.h"
#include "platform/platformfiles.h"

int main(int argc, char** argv) {
    platform::FailFileErrorsQuietly();
    platform::WriteStandardStreamsAsBytes();
    const Command command = ReadCommandLine(platform::ProgramArguments(argc, argv));
    switch (command.task) {
        case Task::Play:
            break;
        case Task::Help:
            return PrintOut(HelpText(), stdout) ? 0 : 1;
        case Task::Version:
            return PrintOut(VersionText(), stdout) ? 0 : 1;
        case Task::ProgressWindow:
            return RunProgressWindow(argc, argv, command.paths);
        case Task::ProgressCsv:
        case Task::ProgressRunsCsv:
        case Task::ProgressTimesCsv:
            return WriteProgressCsv(command.task, command.paths);
        case Task::ProgressWorkbook:
            return SaveProgressWorkbook(command.file, command.paths);
        case Task::ProgressReport:
            return SaveProgressReport(command.file, command.player, command.paths);
        case Task::Refused:
            PrintOut("sochtilka: " + command.problem +
                         "\nПо команде «sochtilka --help» можно получить дополнительную "
                         "информацию.\n",
                     stderr);
            return 2;
    }
    return RunProgram(argc, argv);
}
