// The benchmarks' one clock: the mean time of a call, over n calls in a row.
#pragma once

#include <chrono>

namespace velmoran::bench {

template <class F>
double nanoseconds_each(int n, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
}

}  // namespace velmoran::bench
