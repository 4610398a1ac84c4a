# During cmake --install into a prefix for all users (/usr, /usr/local, /opt/...): the
# administrator's default settings go to <sysconfdir>/<application ID>/ (/etc/... for /usr), and
# the mark beside the program names that folder, so the program keeps every account's files, root's
# too, in that account's own data folder and never writes under the prefix. A per-user install,
# or one into any other folder, keeps its files beside the program.
# Set before it runs: SOCH_APP_ID, SOCH_PROGRAMDIR (relative to the prefix), SOCH_SYSTEM_INSTALL_MARK,
# SOCH_DEFAULT_SETTINGS (the file to install).

if(NOT CMAKE_INSTALL_PREFIX MATCHES "^/(usr|opt)(/|$)")
    return()
endif()
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(defaults "/etc/${SOCH_APP_ID}")
else()
    set(defaults "${CMAKE_INSTALL_PREFIX}/etc/${SOCH_APP_ID}")
endif()
# file(INSTALL) puts DESTDIR in front itself and lists the file in the manifest.
file(INSTALL "${SOCH_DEFAULT_SETTINGS}" DESTINATION "${defaults}")
set(mark "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${SOCH_PROGRAMDIR}/${SOCH_SYSTEM_INSTALL_MARK}")
message(STATUS "Installing: ${mark}")
file(WRITE "${mark}" "${defaults}\n")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${mark}")
