/*
 * Sends the results to standard output or to a temporary file, and keeps a one-line progress
 * display while they are written. The caller opens the output before any row is written and ends
 * it with the run's status, which decides whether the temporary is renamed or removed. In between,
 * the write loop takes finished chunks in input order, and when the next one is not ready it reads
 * input, runs a chunk itself or sleeps. The loop shares its block and chunk counters with other
 * threads under one lock, which it lets go while it writes.
 */
#include "cli/writing.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/messages.hpp"
#include "cli/pipeline.hpp"
#include "cli/signals.hpp"

namespace velmoran::cli {

bool open_output(const char* path, Output& output) {
    // Static because the stream goes on using this buffer after the function returns; it can
    // therefore serve only one open output at a time.
    static char out_buffer[1 << 16];
    if (!path || std::strcmp(path, "-") == 0) {
        output.file = stdout;
    } else {
        // Beside the file, so that the rename stays on its file system.
        output.path = path;
        const std::size_t slash = output.path.rfind('/');
        const std::string dir = slash == std::string::npos ? "" : output.path.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? output.path : output.path.substr(slash + 1);
        // For "out/a.csv" this gives "out/.a.csv.XXXXXX"; mkstemp then replaces the X's in place,
        // so the string ends up holding the real name.
        output.temporary = dir + "." + base + ".XXXXXX";
        const int fd = mkstemp(output.temporary.data());
        if (fd < 0 || !(output.file = fdopen(fd, "wb"))) {
            std::fprintf(stderr, "%s: cannot write ", PROGRAM);
            print_field(output.path);
            std::fprintf(stderr, ": %s\n", std::strerror(errno));
            // When fdopen failed, the descriptor is still ours to close and the empty file already
            // exists; when mkstemp failed there is neither.
            if (fd >= 0) {
                close(fd);
                unlink(output.temporary.c_str());
            }
            return false;
        }
        // The permissions a shell's redirection would give (mkstemp: 0600).
        const mode_t mask = umask(0);
        // The mask can only be read by setting it, so it is put back at once. With a mask of 022
        // the file gets 0644.
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    // setvbuf has to come before the first write to the stream.
    std::setvbuf(output.file, out_buffer, _IOFBF, sizeof out_buffer);
    return true;
}

int finish_output(Output& output, int status, std::size_t rows) {
    const bool to_file = !output.path.empty();
    bool written = std::fflush(output.file) == 0 && !std::ferror(output.file);
    const int write_errno = errno;
    // fclose stands first so that the file is closed even when the flush has already failed.
    if (to_file) written = std::fclose(output.file) == 0 && written;
    // A status from a signal is kept even when writing failed too. Otherwise the failure replaces
    // a status of 0, which also prevents the rename below.
    if (!written && status < EXIT_SIGNAL_BASE) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", PROGRAM, std::strerror(write_errno));
        status = EXIT_BAD_INPUT;
    }
    if (to_file && status == 0 && std::rename(output.temporary.c_str(), output.path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write ", PROGRAM);
        print_field(output.path);
        std::fprintf(stderr, ": %s\n", std::strerror(errno));
        status = EXIT_BAD_INPUT;
    }
    if (to_file && status != 0) unlink(output.temporary.c_str());
    if (status >= EXIT_SIGNAL_BASE) {
        std::fprintf(stderr, "%s: interrupted by %s; %zu row%s written", PROGRAM,
                     signal_name(status - EXIT_SIGNAL_BASE), rows, rows == 1 ? "" : "s");
        if (to_file) {
            std::fputs(" and discarded: ", stderr);
            print_field(output.path);
            std::fputs(" is not written\n", stderr);
        } else {
            std::fputs(", the last one whole\n", stderr);
        }
    }
    return status;
}

bool Progress::wanted(std::FILE* out) { return isatty(STDERR_FILENO) && !isatty(fileno(out)); }

void Progress::update(std::size_t cases, std::size_t bytes) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    // The first half second shows nothing, which also keeps `seconds` well above zero for the rate
    // below.
    if (now - start_ < std::chrono::milliseconds(500) ||
        (shown_ && now - last_ < std::chrono::milliseconds(100)))
        return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = cases / seconds;
    char text[160];
    int n;
    if (total_ > 0) {
        // With 250 of 1000 bytes after 2 s, the share is 0.25, the bar has 7 of 30 marks and 2 *
        // 0.75 / 0.25 = 6 s are left. The share is capat 1, so the bar cannot overrun.
        const double share = bytes >= total_ ? 1.0 : static_cast<double>(bytes) / total_;
        constexpr int WIDTH = 30;
        char bar[WIDTH + 1];
        const int full = static_cast<int>(share * WIDTH);
        for (int i = 0; i < WIDTH; ++i) bar[i] = i < full ? '#' : '.';
        bar[WIDTH] = '\0';
        const double left = share > 0 ? seconds * (1.0 - share) / share : 0.0;
        n = std::snprintf(text, sizeof text, "\r[%s] %3d%%  %zu cases  %.0f/s  %.0f s left ",
                          bar, static_cast<int>(share * 100.0), cases, rate, left);
    } else {
        n = std::snprintf(text, sizeof text, "\r%zu cases  %.0f/s ", cases, rate);
    }
    if (n <= 0) return;
    // snprintf returns the length it wanted, which may exceed what the buffer holds.
    if (n >= static_cast<int>(sizeof text)) n = sizeof text - 1;
    std::fwrite(text, 1, n, stderr);
    // The widest line so far, so that clear() blanks all of it; the count includes the leading
    // '\r', hence its loop from 1.
    width_ = n > width_ ? n : width_;
    shown_ = true;
}

void Progress::clear() {
    if (!shown_) return;
    std::fputc('\r', stderr);
    for (int i = 1; i < width_; ++i) std::fputc(' ', stderr);
    std::fputc('\r', stderr);
    shown_ = false;
}

bool Pipeline::write_output_header() {
    if (header_written_ || !header_accepted_) return true;
    // Set before the write, so a header that fails is not tried again.
    header_written_ = true;
    const std::string h = output_header(choice_);
    return std::fwrite(h.data(), 1, h.size(), out_) == h.size();
}

// Called with the lock held and returns with it held. Every step that may let it go leads back to
// the top of the loop, where the shared state is tested afresh. A return of 0 means only that no
// line was refused.
int Pipeline::write_in_order(std::unique_lock<std::mutex>& lock, bool read_here,
                             std::size_t& cases) {
    std::size_t wb = 0, wc = 0;  // the next chunk to write
    for (;;) {
        // A signal ends the output after the last whole chunk written.
        if (out_of_memory_ || stop_signal()) return 0;  // reported by the caller
        if (!write_output_header()) return 0;  // reported by finish_output
        if (wb < read_blocks_) {
            const Block& b = block(wb);
            // Also true at once for a block without chunks, which is released without writing
            // anything.
            if (wc == b.chunk_count) {
                if (!release_block(lock, wb, cases)) return 0;  // reported by the caller
                ++wb;
                wc = 0;
                continue;
            }
            const Chunk& ch = b.chunks[wc];
            if (ch.done) {
                if (!write_chunk(lock, b, ch, cases)) return EXIT_BAD_INPUT;
                ++wc;
                continue;
            }
        } else if (input_done_) {
            write_output_header();  // a header and no case
            return 0;
        }
        if (read_here && !input_done_ && slot_free()) {
            lock.unlock();
            read_next_guarded();
            lock.lock();
            continue;
        }
        if (run_untaken(lock, wb, wc)) continue;
        writer_waiting_ = true;
        // Needs no predicate: a wakeup without cause just goes round the loop again.
        chunk_done_.wait(lock);
        writer_waiting_ = false;
    }
}

bool Pipeline::release_block(std::unique_lock<std::mutex>& lock, std::size_t wb,
                             std::size_t cases) {
    // Its place is free for the reader (every chunk of it taken, even when
    // it has none).
    consumed_ += block(wb).lines_end;
    // Copied before the lock is let go, since the reader may then reuse the block's place.
    const bool paused = block(wb).paused;
    written_blocks_ = wb + 1;
    if (take_block_ <= wb) {
        take_block_ = wb + 1;
        take_index_ = 0;
    }
    lock.unlock();
    slot_freed_.notify_one();
    progress_.update(cases, consumed_);
    if (paused) std::fflush(out_);  // the rows that came so far are answered
    // Catches failed writes of earlier chunks as well, because write_chunk does not test its
    // fwrite and the stream's error flag stays set.
    const bool write_failed = std::ferror(out_) != 0;
    lock.lock();
    return !write_failed;
}

bool Pipeline::write_chunk(std::unique_lock<std::mutex>& lock, const Block& b, const Chunk& ch,
                           std::size_t& cases) {
    // Workers can take and finish chunks during the write; this block keeps its place until
    // release_block moves written_blocks_ past it.
    lock.unlock();
    if (!ch.text.empty()) std::fwrite(ch.text.data(), 1, ch.text.size(), out_);
    cases += ch.cases;
    const bool refused = ch.error.kind == LineKind::error;
    if (refused) {
        // The first refused line ends the run: the cases before it are
        // written, nothing after it.
        progress_.clear();
        report_line_error(source_, b.line_number + ch.error_line + 1, ch.error, columns_,
                          choice_.kept_names());
    }
    lock.lock();
    return !refused;
}

bool Pipeline::run_untaken(std::unique_lock<std::mutex>& lock, std::size_t wb, std::size_t wc) {
    // The next chunk to write, when no worker has taken it yet (none could
    // be started, or they are all held up).
    const bool next_untaken = take_block_ < wb || (take_block_ == wb && take_index_ <= wc);
    const std::vector<std::string_view>* lines = nullptr;
    if (wb < read_blocks_ && next_untaken)
        if (Chunk* ch = take_chunk(lines)) {
            run_taken(lock, *ch, *lines);
            return true;
        }
    return false;
}

}  // namespace velmoran::cli
