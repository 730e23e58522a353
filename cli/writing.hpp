// The output of the command: the header line of the outputs, the progress of
// a long run on a terminal, and the end of the output.
#pragma once

#include <chrono>
#include <cstddef>

namespace velmoran::cli {

// Gives standard output its buffer and writes the header line: the names of
// OUT1, then OUT2.
void start_output();

// Flushes standard output; `status`, or EXIT_BAD_INPUT after a message when
// the output cannot be written.
int finish_output(int status);

// A one-line progress display on standard error, shown only after the run
// has lasted a moment and redrawn a few times a second.
class Progress {
public:
    Progress(bool enabled, std::size_t total_bytes)
        : enabled_(enabled), total_(total_bytes), start_(Clock::now()), last_(start_) {}

    // Shown when standard error is a terminal and the output goes elsewhere.
    static bool wanted();

    void update(std::size_t cases, std::size_t bytes);

    // Erases the display so that a message or the shell prompt starts clean.
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    std::size_t total_;
    Clock::time_point start_, last_;
    bool shown_ = false;
    int width_ = 0;
};

}  // namespace velmoran::cli
