#include "callpath/threads.hpp"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace velmoran {

namespace {

// A whole number from 1 to MAX_THREADS, with blanks around it allowed.
bool parse_thread_count(const char* s, int& n) {
    while (*s == ' ' || *s == '\t') ++s;
    long v = 0;
    const char* digits = s;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s - '0');
        if (v > MAX_THREADS) return false;
        ++s;
    }
    if (s == digits) return false;
    while (*s == ' ' || *s == '\t') ++s;
    if (*s != '\0' || v < 1) return false;
    n = static_cast<int>(v);
    return true;
}

}  // namespace

int available_cpu_count() {
#if defined(__EMSCRIPTEN__)
    // WebAssembly has no affinity mask (sched_getaffinity is declared, not
    // defined), and no threads at all without pthreads.
#if defined(__EMSCRIPTEN_PTHREADS__)
    const unsigned web = std::thread::hardware_concurrency();
    return web == 0 ? 1 : static_cast<int>(std::min<unsigned>(web, MAX_THREADS));
#else
    return 1;
#endif
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n >= 1) return std::min(n, MAX_THREADS);
    }
    // No mask (or one wider than cpu_set_t): the machine's count.
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : static_cast<int>(std::min<unsigned>(hw, MAX_THREADS));
#endif
}

ThreadChoice requested_thread_count() {
    const char* v = std::getenv("VELMORAN_THREADS");
    int n = 0;
    if (v && *v != '\0') {
        if (parse_thread_count(v, n)) return {n, false};
        return {available_cpu_count(), true};
    }
    return {available_cpu_count(), false};
}

}  // namespace velmoran
