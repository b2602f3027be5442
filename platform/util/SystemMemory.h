#pragma once
// How much memory the machine can still give to programs.

// MemAvailable of /proc/meminfo in bytes; -1 when it cannot be read.
long long GetAvailableMemoryBytes();
