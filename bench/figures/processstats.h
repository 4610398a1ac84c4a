#pragma once

#include <QtGlobal>
#include <optional>

// What the kernel reports about another process (Linux /proc).

// Peak resident memory so far, in KiB (VmHWM).
std::optional<qint64> PeakResidentKib(qint64 pid);

// CPU time used so far by all of its threads, in nanoseconds.
std::optional<qint64> CpuTimeNs(qint64 pid);

// How often so far its threads have gone to sleep of their own accord, each such sleep ended by
// a wake-up: the sum of their voluntary context switches.
std::optional<qint64> VoluntarySwitches(qint64 pid);
