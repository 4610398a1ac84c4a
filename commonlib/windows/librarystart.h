#pragma once

#include <QString>

// The common library starts once the application object exists and before any window is made:
// the random seed of the file routines' pauses, the picture of the author, the key state and the
// hidden key-sequence watcher. Without an application object only the first two are set. (The
// error mode of the drives is set earlier still, by main.)
void StartCommonLibrary(const QString& authorPicture);

// How long tooltips stay up, in milliseconds; each window sets it on the controls that have one.
int HintDisplayTime();
