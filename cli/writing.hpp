// The output of the command: the header line of the outputs, the progress of
// a long run on a terminal, and the end of the output.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace velmoran::cli {

// Where the output goes: standard output, or a temporary file beside the
// file named by -o, renamed to it only when the run ends well.
struct Output {
    std::FILE* file = nullptr;
    std::string path;       // -o FILE, empty for standard output
    std::string temporary;  // the file written
};

// Opens the output (`path` null or "-": standard output) with its buffer;
// false after a message.
bool open_output(const char* path, Output& output);

// Ends the output: flushes it; for -o FILE renames the temporary to FILE
// when `status` is 0, else removes it. Says how many rows were written when
// a signal ended the run. Returns `status`, or EXIT_BAD_INPUT after a
// message when the output cannot be written.
int finish_output(Output& output, int status, std::size_t rows);

// A one-line progress display on standard error, shown only after the run
// has lasted a moment and redrawn a few times a second.
class Progress {
public:
    Progress(bool enabled, std::size_t total_bytes)
        : enabled_(enabled), total_(total_bytes), start_(Clock::now()), last_(start_) {}

    // Shown when standard error is a terminal and the output goes elsewhere.
    static bool wanted(std::FILE* out);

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
