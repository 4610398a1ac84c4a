#pragma once

#include <string>
#include <vector>

#include "textfiles/linelist.h"

// The other processes of the file tests, started with ChildProcess. Each job takes, before its own
// arguments, any of these options:
//   refuse-new-entry              the folder takes no new entry, as a program folder the user may
//                                 not write
//   no-pauses                     tries follow each other at once
//   as-nobody                     a child of root runs as the user and group nobody (not Windows)
// Jobs:
//   hold-lock <path>              takes the file's exclusive lock, says "locked" (or "refused",
//                                 and ends), and keeps it until its standard input closes
//   append <path> <tag> <count>   waits for a line on its standard input, then appends the lines
//                                 "<tag> 0" ... "<tag> <count - 1>" one by one; exit code
//                                 kSaveFailedCode at the first that fails
//   save-until-killed <path> <lines> <seed>
//                                 saves the two contents of SavedContent in turn until it kills
//                                 itself at a random moment
//   save <path> <line>            saves the one line; exit code 0 when the save reports success
//   append-one <path> <line>      appends the line at once
//   write-new-file <path>         starts a replacement of the file, says its new file's name and
//                                 keeps writing it, never done, until its standard input closes
//   hold-read-locks <kind> <folder>
//                                 opens the folder and each entry in it for reading, where it may,
//                                 takes a lock of that kind on each (flock-shared, flock-exclusive,
//                                 posix-read, ofd-read), says "locked" and the names it locked (the
//                                 folder as "."), and keeps them until its standard input closes
inline constexpr unsigned kNobody = 65534;
inline constexpr int kSaveFailedCode = 5;

// Runs one job, without pauses between tries, in a child that, when the tests run as root, runs as
// nobody; its exit code, or -1 when it did not end by itself.
int RunAsUser(const std::string& job, const std::vector<std::string>& arguments);

// The two contents a killed child saves in turn ('A' and 'B'), each about 50 bytes a line.
LineList SavedContent(char which, int lineCount);
