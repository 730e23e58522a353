// SIGINT and SIGTERM during a run: caught, so that the output ends at a
// whole row and the command says how far it got.
#pragma once

namespace velmoran::cli {

// Catches SIGINT and SIGTERM from now on (interrupted system calls are
// restarted); false when they cannot be caught.
bool catch_stop_signals();

// The first of those caught, or 0.
int stop_signal();

// A descriptor that becomes readable once a signal is caught, for poll().
int stop_signal_fd();

// "SIGINT" or "SIGTERM".
const char* signal_name(int signal);

}  // namespace velmoran::cli
