#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest.h>

#include "tests/core/childprocess.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    if (RunChildIfAsked(argc, argv, exitCode)) {
        return exitCode;
    }
    doctest::Context context(argc, argv);
    return context.run();
}
