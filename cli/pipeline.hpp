// What the reader, the workers and the writer of one run share: the ring of
// blocks of the input, their chunks, and the queue and order of the chunks.
// Each job's part of Pipeline is defined in its own file: reading.cpp (the
// reader and the header), running.cpp (the threads and the chunk queue),
// writing.cpp (the chunks written in input order).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/case_lines.hpp"
#include "cli/output_columns.hpp"
#include "cli/writing.hpp"

namespace velmoran::cli {

// The lines flow through a ring of RING_BLOCKS blocks of about BLOCK_BYTES
// (a block also ends after BLOCK_LINES lines, so that a file of short lines
// does not hold the text of many cases at once: 4 to 6 MB a block of
// full-precision numbers). A
// reader thread fills the free blocks ahead and cuts each into chunks of
// CHUNK_LINES lines. The workers take the chunks in input order from one
// queue that runs on from block to block, and read, run and format each
// chunk's cases; the calling thread writes each chunk's text as soon as it
// and every chunk before it are done, and runs the next one to write itself
// when no worker has taken it. No thread waits for a block to end: a chunk
// held up on a busy machine holds up the writing alone, while the other
// threads work on the blocks ahead.
constexpr std::size_t BLOCK_BYTES = std::size_t{1} << 20;
constexpr std::size_t BLOCK_LINES = 8192;
constexpr std::size_t CHUNK_LINES = 128;
constexpr std::size_t RING_BLOCKS = 16;
// Rows that arrive slowly (a pipe fed a row at a time, tail -f) are run as
// they come: a block also ends when the input has held whole lines and then
// brought nothing new for PAUSE_MS, and the output is flushed after it.
constexpr int PAUSE_MS = 20;

// One chunk of lines of a block: the text of its cases' outputs.
struct Chunk {
    std::size_t first = 0, last = 0;  // lines of the block
    std::vector<char> text;
    std::size_t cases = 0;
    std::size_t error_line = 0;  // of the block, when `error.kind` is error
    LineResult error{LineKind::skipped, LineError::none, 0, 0, -1, {}};
    bool done = false;  // guarded by the pipeline's mutex
};

// A block of the input: its bytes, its whole lines and their chunks.
struct Block {
    std::vector<char> bytes;  // BLOCK_BYTES + MAX_LINE_LENGTH + 2, on first use
    std::size_t held = 0;       // bytes read into it (after the part carried over)
    std::size_t lines_end = 0;  // bytes of its lines; the rest goes to the next block
    std::vector<std::string_view> lines;
    bool at_end = false;          // the input ends with this block
    bool paused = false;          // it ended at a pause of the input
    std::size_t line_number = 0;  // lines of the input before this block
    std::vector<Chunk> chunks;    // the first chunk_count are this block's
    std::size_t chunk_count = 0;
};

// The reader, the workers and the writer of one run, and what they share.
class Pipeline {
public:
    // `in` is read with read(2): `regular` (a file) without waiting for it.
    Pipeline(int in, bool regular, const char* source, Progress& progress,
             const OutputChoice& choice, std::FILE* out)
        : in_(in), regular_(regular), source_(source), progress_(progress), choice_(choice),
          out_(out), ring_(RING_BLOCKS) {}

    // Runs every case of the input; returns the exit status of the lines
    // (0, or EXIT_BAD_INPUT after a message), counts the cases written, and
    // stops at a whole row when a signal is caught (stop_signal()).
    int run(int threads, std::size_t& cases);

    // errno of a failed read, or 0.
    int read_error() const { return read_errno_; }

private:
    // Blocks handed on by the reader, in order; block s is ring_[s % RING_BLOCKS].
    Block& block(std::size_t s) { return ring_[s % RING_BLOCKS]; }
    bool slot_free() const { return read_blocks_ - written_blocks_ < RING_BLOCKS; }

    // Reading (reading.cpp).
    // Reads the next block into its free place, reads the header on the way,
    // cuts the block into chunks and hands it on; false after the last one.
    bool read_next();
    bool read_next_guarded();  // read_next, a failed allocation stopping the run
    void read_block(const Block* previous, Block& b);
    // Waits for bytes of a pipe or terminal, at most `timeout_ms` (-1: no
    // limit); false at a timeout or a caught signal.
    bool wait_for_input(int timeout_ms);
    void read_ahead();  // the reader thread
    // Reads the header on the first line of `b` that is not blank or a
    // comment, while it is yet to come; returns the first line after it.
    std::size_t read_header_in(const Block& b);

    // Running (running.cpp).
    // Starts the reader and the workers; false when the reader could not be
    // started, so that the writer reads too.
    bool start_threads(int threads);
    // With `lock` held: stops and joins every thread; returns unlocked.
    void stop_threads(std::unique_lock<std::mutex>& lock);
    void work();  // a worker thread
    // With the mutex held: a chunk not yet taken, or null.
    Chunk* take_chunk(const std::vector<std::string_view>*& lines);
    void run_taken(std::unique_lock<std::mutex>& lock, Chunk& ch,
                   const std::vector<std::string_view>& lines);

    // Writing (writing.cpp), on the calling thread, with `lock` held.
    // Writes the chunks in input order until the last, or the first refused
    // line or a failed write; returns the exit status of the lines.
    int write_in_order(std::unique_lock<std::mutex>& lock, bool read_here, std::size_t& cases);
    // Block wb is written: frees its place; false when the output fails.
    bool release_block(std::unique_lock<std::mutex>& lock, std::size_t wb, std::size_t cases);
    // Writes a done chunk; false when it ends in a refused line.
    bool write_chunk(std::unique_lock<std::mutex>& lock, const Block& b, const Chunk& ch,
                     std::size_t& cases);
    // Runs chunk wc of block wb here when no worker has taken it; false when
    // there is none such.
    bool run_untaken(std::unique_lock<std::mutex>& lock, std::size_t wb, std::size_t wc);

    // With the mutex held: a failed allocation ends the run.
    void fail_allocation();
    // Writes the header of the output, once, when the input's is accepted.
    bool write_output_header();

    const int in_;
    const bool regular_;
    const char* const source_;
    Progress& progress_;
    const OutputChoice& choice_;
    std::FILE* const out_;
    int read_errno_ = 0;         // the reader's
    bool header_written_ = false;  // the writer's
    std::vector<Block> ring_;
    std::thread reader_;
    std::vector<std::thread> workers_;
    std::size_t consumed_ = 0;  // bytes of the blocks written (the writer's)

    // Only the reader's until the first chunk is handed on, read only after.
    CaseColumns columns_ = positional_columns();
    bool header_decided_ = false;
    bool header_failed_ = false;
    HeaderResult header_{};
    std::size_t header_line_ = 0;

    std::mutex mutex_;
    std::condition_variable work_ready_, chunk_done_, slot_freed_;
    // Guarded by mutex_ (read_blocks_ written by the reader alone).
    std::size_t read_blocks_ = 0;     // blocks handed on
    std::size_t written_blocks_ = 0;  // blocks written: their places are free
    std::size_t take_block_ = 0, take_index_ = 0;  // the next chunk to run
    bool input_done_ = false;  // the reader has handed on its last block
    bool stop_ = false;
    bool writer_waiting_ = false;
    bool header_accepted_ = false;  // the reader has accepted the header, or found none
    bool out_of_memory_ = false;
};

}  // namespace velmoran::cli
