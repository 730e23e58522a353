/*
 * Splits the items [0, count) into ranges for a callback, which run on the calling thread or on a
 * pool where that thread and the started ones draw their next range from one atomic counter.
 */
#include "callpath/work_chunks.hpp"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace velmoran {

void run_in_chunks(std::size_t count, std::size_t chunk, int workers,
                   const std::function<void(std::size_t, std::size_t)>& work,
                   bool chunked_alone) {
    // A chunk of 0 would keep the loops below on the same item for ever.
    chunk = std::max<std::size_t>(1, chunk);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No threads on this target: a thread that cannot start aborts the
    // module (exceptions are not caught there), so every chunk runs here.
    workers = 1;
#endif
    if (count <= chunk || (workers <= 1 && !chunked_alone)) {
        if (count > 0) work(0, count);
        return;
    }
    if (workers <= 1) {
        for (std::size_t first = 0; first < count; first += chunk)
            work(first, std::min(count, first + chunk));
        return;
    }
    std::atomic<std::size_t> next{0};
    auto take = [&] {
        for (;;) {
            // Relaxed order is enough: the addition alone gives each thread a different start, and
            // join makes the finished work visible to the caller.
            const std::size_t first = next.fetch_add(chunk, std::memory_order_relaxed);
            if (first >= count) return;
            work(first, std::min(count, first + chunk));
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(workers - 1));
    for (int w = 1; w < workers; ++w) {
        try {
            pool.emplace_back(take);
        } catch (const std::system_error&) {
            break;
        }
    }
    take();
    for (std::thread& t : pool) t.join();
}

}  // namespace velmoran
