// Work shared out over threads in chunks taken from one counter: used by the
// rows of a matrix IN1 and by the sites of a mud time series. Host-free; the
// work must touch plain buffers only.
#pragma once

#include <cstddef>
#include <functional>

namespace velmoran {

// Calls work(first, last) on consecutive ranges that cover [0, count), each
// of at most `chunk` items, from `workers` threads (the calling thread is
// one of them). A thread takes its next range from a shared counter when it
// has finished the last one, so a slow stretch does not hold one thread up
// while the others wait. With workers <= 1, one call work(0, count) on the
// calling thread, unless `chunked_alone`: then the chunks in turn on the
// calling thread, so that what work() reads between chunks (a stop, a
// count of the work done) is read on one thread too. A thread that cannot
// be started leaves its share to the others.
void run_in_chunks(std::size_t count, std::size_t chunk, int workers,
                   const std::function<void(std::size_t, std::size_t)>& work,
                   bool chunked_alone = false);

}  // namespace velmoran
