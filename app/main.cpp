#include "app/startup.h"
#include "platform/platformfiles.h"

int main(int argc, char** argv) {
    platform::FailDriveErrorsQuietly();
    return RunProgram(argc, argv);
}
