# Writes the desktop entry during cmake --install, with Exec naming the installed launcher.
# Set before it runs: SOCH_APP_ID, SOCH_DESKTOP_TEMPLATE, SOCH_DESKTOP_DIR, SOCH_LAUNCHER (the last
# two relative to the prefix).

set(launcher "${CMAKE_INSTALL_PREFIX}/${SOCH_LAUNCHER}")

# Exec quoting: the path goes in double quotes, inside which " ` $ and \ take a backslash; the
# entry's string escaping then doubles every backslash once more, and "%" is written "%%".
string(REPLACE "\\" "\\\\" quoted "${launcher}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(SOCH_DESKTOP_EXEC "\"${quoted}\"")

set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${SOCH_DESKTOP_DIR}/${SOCH_APP_ID}.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${SOCH_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
