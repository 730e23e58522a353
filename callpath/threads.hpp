// How many threads a call runs on: the setting VELMORAN_THREADS, or the CPUs
// the process may run on.
#pragma once

namespace velmoran {

constexpr int MAX_THREADS = 1024;

// Number of CPUs the process may run on (its affinity mask), from 1 to
// MAX_THREADS; the machine's hardware threads when the mask cannot be read.
int available_cpu_count();

struct ThreadChoice {
    int count;             // threads to use, 1 to MAX_THREADS
    bool setting_ignored;  // VELMORAN_THREADS was set to something unusable
};

// Thread count of a call: VELMORAN_THREADS when it holds a whole number
// from 1 to 1024 (blanks around it allowed), else available_cpu_count().
// An unset or empty VELMORAN_THREADS is no setting; any other value that
// is not such a number is ignored and reported in setting_ignored.
ThreadChoice requested_thread_count();

}  // namespace velmoran
