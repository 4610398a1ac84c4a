#pragma once

#include <QStringList>

#include "textfiles/linelist.h"

// The other process in the file-sharing tests: the test program starts itself again with
// "--child", any of the options below, and one of the jobs below.
//   refuse-folder-lock            the file system refuses locks on folders, as NFS does
//   no-pauses                     tries follow each other at once
//   as-nobody                     a child of root runs as the user and group nobody
// Jobs:
//   hold-lock <folder>            takes the folder's exclusive lock, says "locked", and keeps it
//                                 until its standard input closes
//   append <path> <tag> <count>   waits for a line on its standard input, then appends the lines
//                                 "<tag> 0" ... "<tag> <count - 1>" one by one
//   save-until-killed <path> <lines> <seed>
//                                 saves the two contents of SavedContent in turn until a timer,
//                                 set off at a random moment, kills it with SIGKILL
//   save <path> <line>            saves the one line; exit code 0 when the save reports success
//   append-one <path> <line>      appends the line at once
inline constexpr unsigned kNobody = 65534;

bool IsFileChild(int argc, char** argv);
int RunFileChild(int argc, char** argv);

QStringList FileChildArguments(const QStringList& job);

// The two contents a killed child saves in turn ('A' and 'B'), each about 50 bytes a line.
LineList SavedContent(char which, int lineCount);
