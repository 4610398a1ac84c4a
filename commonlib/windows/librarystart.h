#pragma once

// The common library starts before any window exists: hint time, random seed, the error mode and
// the hidden key-sequence watcher.
void StartCommonLibrary();

// How long tooltips stay up, in milliseconds.
int HintDisplayTime();
