/*
 * Keeps the first SIGINT or SIGTERM in an atomic and writes a byte to a pipe, so that a thread
 * blocked in poll() wakes; catch_stop_signals has to run first, as it makes the pipe and installs
 * the handler.
 */
#include "cli/signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace velmoran::cli {

namespace {

std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written in a signal handler");
int wake_pipe[2] = {-1, -1};

extern "C" void on_stop_signal(int signal) {
    int none = 0;
    // Succeeds only from 0: SIGINT followed by SIGTERM leaves SIGINT.
    caught.compare_exchange_strong(none, signal);
    // The write may change errno under the code that was interrupted.
    const int saved = errno;
    if (wake_pipe[1] >= 0) {
        const ssize_t w = write(wake_pipe[1], "", 1);  // full: already readable
        (void)w;
    }
    errno = saved;
}

}  // namespace

bool catch_stop_signals() {
    // Non-blocking, so a full pipe cannot hold up the handler. A second call keeps the pipe.
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction sa = {};
    sa.sa_handler = on_stop_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    // A signal the caller ignores stays ignored: a shell starts background
    // jobs with SIGINT ignored, and nohup ignores SIGHUP alike.
    static constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM};
    for (int signal : STOP_SIGNALS) {
        struct sigaction before = {};
        if (sigaction(signal, nullptr, &before) != 0) return false;
        if (before.sa_handler == SIG_IGN) continue;
        if (sigaction(signal, &sa, nullptr) != 0) return false;
    }
    return true;
}

int stop_signal() { return caught.load(std::memory_order_relaxed); }

int stop_signal_fd() { return wake_pipe[0]; }

const char* signal_name(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

}  // namespace velmoran::cli
