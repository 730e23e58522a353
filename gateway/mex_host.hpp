// What the MEX entry points share: the description of a host array for the
// host-free call paths, and the report of their error or warning. Included
// only by the entry points (gateway/mex_*.cpp), the code that talks to the
// host.
#pragma once

#include <mex.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

// Octave marks a Ctrl-C in octave_signal_caught and raises it, as an
// octave::interrupt_exception, from octave_quit (quit.h of its headers).
// MATLAB's utIsInterruptPending lives in libut: a build that links it
// (-lut) defines VELMORAN_MATLAB_INTERRUPT.
#if __has_include(<octave/quit.h>)
#include <octave/quit.h>
#define VELMORAN_HOST_INTERRUPTS 1
#elif defined(VELMORAN_MATLAB_INTERRUPT)
extern "C" bool utIsInterruptPending(void);
#define VELMORAN_HOST_INTERRUPTS 1
#endif

#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"

namespace velmoran {

// An array of any number of dimensions: rows, columns and the product of
// the further dimensions as pages. Its data is read only when it is a full,
// real double array.
inline ArgumentArray describe_array(const mxArray* a) {
    ArgumentArray d;
    d.is_double = mxIsDouble(a);
    d.is_sparse = mxIsSparse(a);
    d.is_complex = mxIsComplex(a);
    const mwSize n = mxGetNumberOfDimensions(a);
    const mwSize* dims = mxGetDimensions(a);
    d.dimensions = static_cast<int>(n);
    d.rows = static_cast<std::size_t>(dims[0]);
    d.cols = static_cast<std::size_t>(dims[1]);
    d.pages = 1;
    for (mwSize k = 2; k < n; ++k) d.pages *= static_cast<std::size_t>(dims[k]);
    d.data = d.is_double && !d.is_sparse && !d.is_complex ? mxGetPr(a) : nullptr;
    return d;
}

// The same array as the host's M x N view (N the product of all dimensions
// after the first), as the module's checks read it.
inline ArgumentArray describe_matrix(const mxArray* a) {
    ArgumentArray d = describe_array(a);
    d.cols *= d.pages;
    d.pages = 1;
    d.dimensions = 2;
    return d;
}

// The host's way of running a long call (InterruptibleRun): the work runs
// on a thread of its own while the host's thread, the only one that may
// ask the host, looks for Ctrl-C every few milliseconds. On an interrupt it
// sets `stop`, waits for the work to return (the workers see the stop
// within one chunk of cases) and keeps the host's interrupt in `pending`,
// for the entry point to raise once it has freed what it made.
class HostInterrupts {
public:
    bool operator()(const velmoran::LongWork& work, std::atomic<bool>& stop) {
#ifdef VELMORAN_HOST_INTERRUPTS
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::thread worker;
        try {
            worker = std::thread([&] {
                work();
                std::lock_guard<std::mutex> g(m);
                done = true;
                cv.notify_one();
            });
        } catch (const std::system_error&) {
            work();  // no thread to be had: the run cannot be interrupted
            return false;
        }
        std::unique_lock<std::mutex> lock(m);
        while (!cv.wait_for(lock, std::chrono::milliseconds(5), [&] { return done; }))
            if (!interrupted_ && interrupt_pending()) {
                interrupted_ = true;
                stop.store(true, std::memory_order_relaxed);
            }
        lock.unlock();
        worker.join();
        return interrupted_;
#else
        (void)stop;
        work();
        return false;
#endif
    }

    // Raises the host's interrupt (does not return); call with nothing
    // left to free.
    [[noreturn]] void raise() {
#if __has_include(<octave/quit.h>)
        if (pending_) std::rethrow_exception(pending_);
        throw octave::interrupt_exception();
#else
        mexErrMsgIdAndTxt("velmoran07m:interrupted", "%s", "interrupted by the user (Ctrl-C)");
#endif
    }

private:
#ifdef VELMORAN_HOST_INTERRUPTS
    // Whether Ctrl-C is pending. Octave's handler of the signals it caught
    // raises the interrupt; any other signal is handled and the run goes on.
    bool interrupt_pending() {
#if __has_include(<octave/quit.h>)
        if (!octave_signal_caught) return false;
        try {
            octave_quit();
        } catch (...) {
            pending_ = std::current_exception();
            return true;
        }
        return false;
#else
        return utIsInterruptPending();
#endif
    }
#endif
    bool interrupted_ = false;
    std::exception_ptr pending_;
};

// Hands a call's error or warning to the host; the error does not return.
// The texts are passed as arguments of "%s": a '%' in them is not a format.
inline void report(const CallMessage* error, const CallMessage* warning) {
    if (error) mexErrMsgIdAndTxt(error->identifier, "%s", error->text);
    if (warning) mexWarnMsgIdAndTxt(warning->identifier, "%s", warning->text);
}

}  // namespace velmoran
