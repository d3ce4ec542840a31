// SPDX-License-Identifier: GPL-3.0-or-later
// Figures the stand-alone engine benchmarks report: resident memory and the
// median, p99 and maximum of a run's latencies.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace bench {

// This process's resident memory in KiB.
inline long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Percentiles {
    double median = 0, p99 = 0, max = 0;
};

inline Percentiles percentiles(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2],
            values[std::min(values.size() - 1, values.size() * 99 / 100)], values.back()};
}

}  // namespace bench
