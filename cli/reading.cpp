/*
 * Reads the input in blocks, splits them into lines and hands the lines on as chunks. read_ahead
 * waits for a free slot and calls read_next_guarded; read_next fills one block through read_block,
 * lets read_header_in settle the header, cuts the chunks and only then publishes the block under
 * mutex_. Each block starts with the bytes the one before left unsplit, so that one must stay
 * intact until then. open_input and input_status serve the command before and after the run.
 */
#include "cli/reading.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/messages.hpp"
#include "cli/pipeline.hpp"
#include "cli/signals.hpp"

namespace velmoran::cli {

namespace {

// Cuts the lines of `b` from `first` on into chunks of CHUNK_LINES.
void cut_chunks(Block& b, std::size_t first) {
    const std::vector<std::string_view>& lines = b.lines;
    // Rounds up, so a short rest gets a chunk of its own: were CHUNK_LINES 100, 250 lines from
    // `first` on would make 3 chunks, the last of 50. No lines left make none.
    const std::size_t n_chunks = (lines.size() - first + CHUNK_LINES - 1) / CHUNK_LINES;
    // The list only grows here, so the chunks keep their buffers when the block is used again;
    // chunk_count says how many of them are current.
    if (b.chunks.size() < n_chunks) b.chunks.resize(n_chunks);
    for (std::size_t i = 0; i < n_chunks; ++i) {
        b.chunks[i].first = first + i * CHUNK_LINES;
        b.chunks[i].last = std::min(lines.size(), b.chunks[i].first + CHUNK_LINES);
        b.chunks[i].done = false;
    }
    b.chunk_count = n_chunks;
}

}  // namespace

bool Pipeline::wait_for_input(int timeout_ms) {
    pollfd p[2] = {{in_, POLLIN, 0}, {stop_signal_fd(), POLLIN, 0}};
    const nfds_t n = p[1].fd >= 0 ? 2 : 1;
    for (;;) {
        if (stop_signal()) return false;
        const int r = poll(p, n, timeout_ms);
        if (r > 0) return p[0].revents != 0 && !stop_signal();
        if (r == 0) return false;
        if (errno != EINTR) return true;  // the read says what is wrong
    }
}

// Reads the next block after `previous` (what it left unsplit first) and
// splits it into at most BLOCK_LINES lines: whole lines, the last line
// without a line end at the end of the input, and an unfinished line longer
// than any line accepted, taken as it is to be refused. From a pipe or a
// terminal the block ends early when whole lines are held and the input
// pauses; a caught signal ends the input.
void Pipeline::read_block(const Block* previous, Block& b) {
    if (b.bytes.empty()) b.bytes.resize(BLOCK_BYTES + MAX_LINE_LENGTH + 2);
    std::size_t held = 0;
    if (previous) {
        held = previous->held - previous->lines_end;
        std::memcpy(b.bytes.data(), previous->bytes.data() + previous->lines_end, held);
    }
    b.at_end = previous && previous->at_end;
    b.paused = false;
    // The bytes carried over can hold whole lines when the previous block stopped at BLOCK_LINES;
    // the wait below must then be the short one.
    bool whole_line = std::memchr(b.bytes.data(), '\n', held) != nullptr;
    while (held < b.bytes.size() && !b.at_end) {
        // Without a whole line there is nothing to hand on, so the wait has no limit (-1); with
        // one it ends after a pause of PAUSE_MS.
        if (stop_signal() || (!regular_ && !wait_for_input(whole_line ? PAUSE_MS : -1))) {
            if (stop_signal()) {
                b.at_end = true;
            } else {
                b.paused = true;
            }
            break;
        }
        const ssize_t got = ::read(in_, b.bytes.data() + held, b.bytes.size() - held);
        if (got < 0) {
            if (errno == EINTR) continue;
            read_errno_ = errno;
            b.at_end = true;
            break;
        }
        if (got == 0) b.at_end = true;
        if (!whole_line && std::memchr(b.bytes.data() + held, '\n', got)) whole_line = true;
        held += static_cast<std::size_t>(got);
    }
    b.held = held;
    b.lines.clear();
    const char* const base = b.bytes.data();
    std::size_t start = 0;
    while (start < held && b.lines.size() < BLOCK_LINES) {
        const void* nl = std::memchr(base + start, '\n', held - start);
        if (!nl) break;
        const std::size_t end = static_cast<const char*>(nl) - base;
        b.lines.emplace_back(base + start, end - start);
        start = end + 1;
    }
    // At the end of the input `1,20` without a line end is a line; before the end it waits for its
    // rest in the next block, unless it is already over MAX_LINE_LENGTH.
    if (start < held && b.lines.size() < BLOCK_LINES && (b.at_end || held - start > MAX_LINE_LENGTH)) {
        b.lines.emplace_back(base + start, held - start);
        start = held;
    }
    b.lines_end = start;
}

// Ends the run instead of letting the exception leave the thread. read_next has released mutex_ by
// the time the handler runs, so it can be locked there.
bool Pipeline::read_next_guarded() {
    try {
        return read_next();
    } catch (const std::bad_alloc&) {
        const std::lock_guard<std::mutex> lock(mutex_);
        fail_allocation();
        return false;
    }
}

// The caller holds mutex_. Setting input_done_ as well and waking all waiters keeps a thread from
// waiting for a block that will not come.
void Pipeline::fail_allocation() {
    out_of_memory_ = true;
    input_done_ = true;
    work_ready_.notify_all();
    chunk_done_.notify_all();
}

bool Pipeline::read_next() {
    const std::size_t s = read_blocks_;  // written by this thread alone
    Block& b = block(s);
    const Block* previous = s > 0 ? &block(s - 1) : nullptr;
    bool more = !previous || !previous->at_end || previous->lines_end < previous->held;
    if (more) {  // a block that paused holds a whole line at least
        read_block(previous, b);
        // The UTF-8 byte order mark would otherwise become part of the first column name or
        // number. Only the view moves, not the bytes.
        if (s == 0 && !b.lines.empty() && b.lines[0].substr(0, 3) == "\xEF\xBB\xBF")
            b.lines[0].remove_prefix(3);
        more = !b.lines.empty();
    }
    if (more) {
        b.line_number = previous ? previous->line_number + previous->lines.size() : 0;
        // Done before the block is published, so the workers find columns_ filled.
        const std::size_t first = read_header_in(b);
        if (header_failed_) more = false;  // it failed on this block: the run ends here
        cut_chunks(b, first);
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (header_decided_ && !header_failed_) header_accepted_ = true;
        if (more)
            read_blocks_ = s + 1;
        else
            input_done_ = true;
    }
    work_ready_.notify_all();
    chunk_done_.notify_one();
    return more;
}

// Returns the index of the first case line. A first block that starts with `# note` and a header
// gives 2; one that starts with values gives 0, as that line is a case itself. Once the header is
// decided the result is 0.
std::size_t Pipeline::read_header_in(const Block& b) {
    std::size_t first = 0;
    const std::vector<std::string_view>& lines = b.lines;
    while (!header_decided_ && first < lines.size()) {
        if (lines[first].size() > MAX_LINE_LENGTH) {
            header_decided_ = true;  // refused as a case
            break;
        }
        const HeaderResult h = read_header(lines[first], columns_, choice_.kept_names());
        if (h.kind == HeaderKind::skipped) {
            ++first;
            continue;
        }
        header_decided_ = true;
        if (h.kind == HeaderKind::error) {
            header_failed_ = true;
            header_ = h;
            header_line_ = b.line_number + first + 1;
        }
        if (h.kind == HeaderKind::header) ++first;
    }
    return first;
}

void Pipeline::read_ahead() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            slot_freed_.wait(lock, [this] { return stop_ || slot_free(); });
            if (stop_) return;
        }
        if (!read_next_guarded()) return;
    }
}

Input open_input(const char* path) {
    if (!path || std::strcmp(path, "-") == 0) {
        if (isatty(STDIN_FILENO))
            std::fprintf(stderr, "%s: reading cases from the terminal (end with Ctrl-D; %s --help "
                                 "for usage)\n", PROGRAM, PROGRAM);
        struct stat st;
        const bool regular = fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode);
        return {stdin, "standard input", regular ? static_cast<std::size_t>(st.st_size) : 0, regular};
    }

    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot open ", PROGRAM);
        print_field(path);
        std::fprintf(stderr, ": %s\n", std::strerror(errno));
        return {nullptr, path, 0, false};
    }
    struct stat st;
    std::size_t size = 0;
    bool regular = false;
    // Linux opens a directory for reading without complaint, so it is refused here rather than at
    // the first read.
    if (fstat(fileno(f), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "%s: ", PROGRAM);
            print_field(path);
            std::fputs(" is a directory\n", stderr);
            std::fclose(f);
            return {nullptr, path, 0, false};
        }
        regular = S_ISREG(st.st_mode);
        if (regular) size = static_cast<std::size_t>(st.st_size);
    }
    return {f, path, size, regular};
}

void close_input(const Input& input) {
    if (input.file != stdin) std::fclose(input.file);
}

int input_status(int read_errno, const char* source, int status, std::size_t cases) {
    if (read_errno != 0) {
        std::fprintf(stderr, "%s: %s: read error: %s\n", PROGRAM, source, std::strerror(read_errno));
        return EXIT_BAD_INPUT;
    }
    // An input with a header alone ends here: status 0 and no case.
    if (status == 0 && cases == 0) {
        report_no_case(source);
        return EXIT_BAD_INPUT;
    }
    return status;
}

}  // namespace velmoran::cli
