#pragma once

#include <QtGlobal>
#include <optional>

// What the kernel reports about another process (Linux /proc).

// Peak resident memory so far, in KiB (VmHWM).
std::optional<qint64> PeakResidentKib(qint64 pid);

// CPU time used so far by all of its threads, in nanoseconds.
std::optional<qint64> CpuTimeNs(qint64 pid);
