#include "cli/writing.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/messages.hpp"
#include "cli/pipeline.hpp"

namespace velmoran::cli {

void start_output() {
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    for (const LayoutElement& e : OUT1_ELEMENTS) std::printf("%s,", e.name);
    for (int i = 0; i < OUT2_SIZE; ++i)
        std::printf("%s%c", OUT2_ELEMENTS[i].name, i + 1 < OUT2_SIZE ? ',' : '\n');
}

int finish_output(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", PROGRAM, std::strerror(errno));
        return EXIT_BAD_INPUT;
    }
    return status;
}

bool Progress::wanted() { return isatty(STDERR_FILENO) && !isatty(STDOUT_FILENO); }

void Progress::update(std::size_t cases, std::size_t bytes) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < std::chrono::milliseconds(500) ||
        (shown_ && now - last_ < std::chrono::milliseconds(100)))
        return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = cases / seconds;
    char text[160];
    int n;
    if (total_ > 0) {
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
    if (n >= static_cast<int>(sizeof text)) n = sizeof text - 1;
    std::fwrite(text, 1, n, stderr);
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

int Pipeline::write_in_order(std::unique_lock<std::mutex>& lock, bool read_here,
                             std::size_t& cases) {
    std::size_t wb = 0, wc = 0;  // the next chunk to write
    for (;;) {
        if (wb < read_blocks_) {
            const Block& b = block(wb);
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
            return 0;
        }
        if (read_here && !input_done_ && slot_free()) {
            lock.unlock();
            read_next();
            lock.lock();
            continue;
        }
        if (run_untaken(lock, wb, wc)) continue;
        writer_waiting_ = true;
        chunk_done_.wait(lock);
        writer_waiting_ = false;
    }
}

bool Pipeline::release_block(std::unique_lock<std::mutex>& lock, std::size_t wb,
                             std::size_t cases) {
    // Its place is free for the reader (every chunk of it taken, even when
    // it has none).
    consumed_ += block(wb).lines_end;
    written_blocks_ = wb + 1;
    if (take_block_ <= wb) {
        take_block_ = wb + 1;
        take_index_ = 0;
    }
    lock.unlock();
    slot_freed_.notify_one();
    progress_.update(cases, consumed_);
    const bool write_failed = std::ferror(stdout) != 0;
    lock.lock();
    return !write_failed;
}

bool Pipeline::write_chunk(std::unique_lock<std::mutex>& lock, const Block& b, const Chunk& ch,
                           std::size_t& cases) {
    lock.unlock();
    if (!ch.text.empty()) std::fwrite(ch.text.data(), 1, ch.text.size(), stdout);
    cases += ch.cases;
    const bool refused = ch.error.kind == LineKind::error;
    if (refused) {
        // The first refused line ends the run: the cases before it are
        // written, nothing after it.
        progress_.clear();
        report_line_error(source_, b.line_number + ch.error_line + 1, ch.error, columns_);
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
