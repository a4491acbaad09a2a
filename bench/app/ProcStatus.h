// One figure of a process's or thread's status file under /proc, as the benchmarks read them.
#pragma once

#include <fstream>
#include <string>

// The number after `Key` ("VmRSS:", "voluntary_ctxt_switches:") in the status file at `Path`; 0 when it
// is not there.
inline long ProcStatusValue(const char* Path, const std::string& Key) {
    std::ifstream status(Path);
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == Key) {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}
