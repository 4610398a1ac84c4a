# Runs a QtTest program for Windows under wine and prints its log. Qt's test library on Windows
# logs to the debugger when it finds no console window, and under wine it finds none even when
# its output goes to a pipe; a log file it writes whatever the console.
#   cmake -DWINE=<emulator> -DPROGRAM=<test.exe> -DLOG=<file> -P underwine.cmake
file(REMOVE ${LOG})
execute_process(COMMAND ${WINE} ${PROGRAM} -o ${LOG},txt RESULT_VARIABLE result)
if(EXISTS ${LOG})
    file(READ ${LOG} log)
    message("${log}")
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
