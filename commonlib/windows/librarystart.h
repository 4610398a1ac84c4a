#pragma once

#include <QString>

// The common library starts before any window exists: hint time, random seed, the error mode and
// the hidden key-sequence watcher, which shows the given picture of the author.
void StartCommonLibrary(const QString& authorPicture);

// How long tooltips stay up, in milliseconds.
int HintDisplayTime();
