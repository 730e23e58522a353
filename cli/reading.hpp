// The input of the command: a file or standard input, and what its end says.
#pragma once

#include <cstddef>
#include <cstdio>

namespace velmoran::cli {

struct Input {
    std::FILE* file;     // null when it cannot be read (after a message)
    const char* source;  // its name in messages
    std::size_t size;    // bytes of a regular file, else 0
    bool regular;        // a regular file: read without waiting for more
};

// Opens the file at `path`, or takes standard input when `path` is null or
// "-" (with a hint when that is a terminal). A directory is refused.
Input open_input(const char* path);

// Closes what open_input opened.
void close_input(const Input& input);

// After the run: EXIT_BAD_INPUT after a message when the input could not be
// read (`read_errno` is not 0), or when a run without a refused line ran no
// case; else `status`.
int input_status(int read_errno, const char* source, int status, std::size_t cases);

}  // namespace velmoran::cli
