// Resident memory of this benchmark process, for benchmarks that report how much
// memory one operation takes at its peak.
#pragma once

#include <fstream>
#include <string>

namespace zentavo::bench {

// Resident memory figures of this process in kB ("VmRSS:", "VmHWM:").
inline long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size(), field) == 0)
            return std::stol(line.substr(field.size()));
    return -1;
}

// Resets the peak resident size to the current one.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace zentavo::bench
