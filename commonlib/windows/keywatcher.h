#pragma once

// The key watcher, KeyWatcher: one tFotoAutor for the whole run that polls the keyboard for the
// hidden key sequence and then shows the author window.

#include <span>

#include "windows/keyboardstate.h"

class tFotoAutor;

// True when every flag from lo to hi is set. lo is raised to 0 and hi lowered to the last index
// first; a range left empty by that is true.
bool AllFlagsSet(std::span<const bool> flags, int lo, int hi);

void ClearFlags(std::span<bool> flags);

inline constexpr int kSequenceLength = 15;

// How often, in milliseconds, the watcher and the author window look at the keyboard.
inline constexpr int kKeyPollInterval = 10;

// The key of a step of the hidden sequence. Step 0 counts only with Shift; steps 7 to 14 are
// digits, given here as the main row's key, and the keypad's key for the same digit counts as well.
KeyCode SequenceKey(int step);

// The watcher that the common library starts; null before that.
extern tFotoAutor* KeyWatcher;
