#pragma once

// The tasks of sochtilka --progress, on the history the game in the same place would use.

// The window «Успехи»; the window system's own options are taken from the arguments.
int RunProgressWindow(int argc, char** argv);

// The figures on standard output as CSV, per player and cube count or per run; no window system
// is needed. 0, or 1 with a word on standard error when the history cannot be read or the output
// cannot be written.
int WriteProgressCsv(bool runs);
