/*
 * Runs the cases of the input on worker threads and settles the exit status. Pipeline::run starts
 * the reader and the workers, writes on the calling thread, then stops and joins them; without a
 * reader thread, the writing side is told to read as well. The workers take chunks in input order
 * under mutex_, run them unlocked into the chunk's own text and mark them done under the lock
 * again. run_cases puts the opening of the output and the catching of signals before this, and the
 * check of the input and finish_output after it.
 */
#include "cli/running.hpp"

#include <cstring>
#include <new>
#include <system_error>

#include "cli/messages.hpp"
#include "cli/model_call.hpp"
#include "cli/pipeline.hpp"
#include "cli/reading.hpp"
#include "cli/signals.hpp"

namespace velmoran::cli {

namespace {

// Parses, runs and formats one chunk. A refused line ends the parsing, but the cases before it
// still run: with three cases and then a bad line, `text` gets three rows and error_line is the
// index of the bad line in the block.
void run_chunk(Chunk& ch, const std::vector<std::string_view>& lines, const CaseColumns& columns,
               const OutputChoice& choice) {
    // The cases and outputs of a chunk are needed only while it runs: one
    // buffer of each per thread, the text alone kept until it is written
    // (the kept fields are views of the block's lines).
    thread_local std::vector<double> input_rows(CHUNK_LINES * CASE_INPUT_COUNT);
    thread_local std::vector<double> out_columns(CHUNK_LINES * (OUT1_SIZE + OUT2_SIZE));
    thread_local std::vector<std::int32_t> code_columns(2 * CHUNK_LINES);
    thread_local std::vector<std::string_view> kept_fields(CHUNK_LINES * MAX_KEPT_COLUMNS);
    ch.cases = 0;
    ch.text.clear();
    ch.error.kind = LineKind::skipped;
    double* const inputs = input_rows.data();
    const bool keeps = !choice.kept.empty();
    for (std::size_t k = ch.first; k < ch.last; ++k) {
        // The row is chosen by ch.cases, not by k, so skipped lines leave no gap between the
        // cases.
        const LineResult r =
            read_case_line(lines[k], columns, inputs + ch.cases * CASE_INPUT_COUNT,
                           keeps ? kept_fields.data() + ch.cases * MAX_KEPT_COLUMNS : nullptr);
        if (r.kind == LineKind::skipped) continue;
        if (r.kind == LineKind::error) {
            ch.error = r;
            ch.error_line = k;
            break;
        }
        ++ch.cases;
    }
    const std::size_t n = ch.cases;
    if (n == 0) return;

    // The rows through the typed call path, one row of CASE_INPUT_COUNT
    // values a case; the inputs that no column gives take their defaults
    // there (the lines refuse the mud options 7 and 10).
    InputColumns in;
    in.count = n;
    // Input c starts at inputs + c and steps a whole row at a time: counted from 0, case 2 has it
    // at c + 2 * CASE_INPUT_COUNT.
    for (int c = 0; c < CASE_INPUT_COUNT; ++c)
        if (columns.given[c]) in.inputs[c] = InputColumn{inputs + c, CASE_INPUT_COUNT};
    double* const out = out_columns.data();
    ResultColumns outputs;
    // Packed by the n cases parsed, not by CHUNK_LINES: with 3 cases output 2 starts at out + 6.
    for (int c = 0; c < CASE_OUTPUT_COUNT; ++c) outputs.outputs[c] = out + c * n;
    if (choice.wants(OutputKind::bedform_code)) outputs.bedform_code = code_columns.data();
    if (choice.wants(OutputKind::quality_flag)) outputs.quality_flag = code_columns.data() + CHUNK_LINES;
    (void)velmoran::run_cases(in, outputs, 1);

    if (!choice.is_default()) {
        const double* numbers[CASE_OUTPUT_COUNT];
        for (int c = 0; c < CASE_OUTPUT_COUNT; ++c) numbers[c] = outputs.outputs[c];
        for (std::size_t r = 0; r < n; ++r)
            append_output_line(ch.text, choice, kept_fields.data() + r * MAX_KEPT_COLUMNS, numbers, r,
                               outputs.bedform_code ? outputs.bedform_code[r] : 0,
                               outputs.quality_flag ? outputs.quality_flag[r] : 0);
        return;
    }
    char line[MAX_OUTPUT_LINE];
    double o1[OUT1_SIZE], o2[OUT2_SIZE];
    for (std::size_t r = 0; r < n; ++r) {
        for (int c = 0; c < OUT1_SIZE; ++c) o1[c] = outputs.outputs[c][r];
        for (int c = 0; c < OUT2_SIZE; ++c) o2[c] = outputs.outputs[OUT1_SIZE + c][r];
        const char* const end = write_output_line(line, o1, o2);
        ch.text.insert(ch.text.end(), static_cast<const char*>(line), end);
    }
}

// Starts `work` on `thread`; false when no thread can be started.
template <class Work>
bool start_thread(std::thread& thread, Work work) {
    try {
        thread = std::thread(work);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

int Pipeline::run(int threads, std::size_t& cases) {
    const bool read_here = !start_threads(threads);
    std::unique_lock<std::mutex> lock(mutex_);
    int status = write_in_order(lock, read_here, cases);
    stop_threads(lock);

    // The threads are joined by now, so the flags are read without the lock. Lack of memory goes
    // before a signal, and a signal before a bad header.
    if (out_of_memory_) {
        progress_.clear();
        report_out_of_memory();
        status = EXIT_BAD_INPUT;
    } else if (stop_signal()) {
        status = EXIT_SIGNAL_BASE + stop_signal();
    } else if (header_failed_) {
        progress_.clear();
        report_header_error(source_, header_line_, header_);
        status = EXIT_BAD_INPUT;
    }
    return status;
}

bool Pipeline::start_threads(int threads) {
    const bool reading = start_thread(reader_, [this] { read_ahead(); });
    // Reserved first, so that push_back allocates nothing while `t` holds a running thread.
    workers_.reserve(static_cast<std::size_t>(threads));
    for (int w = 0; w < threads; ++w) {
        std::thread t;
        if (!start_thread(t, [this] { work(); })) break;  // its share is left to the others
        workers_.push_back(std::move(t));
    }
    return reading;
}

void Pipeline::stop_threads(std::unique_lock<std::mutex>& lock) {
    // Set under the lock, so a thread about to wait cannot miss it. The lock must be released
    // before the joins, since the threads need it to see stop_ and return.
    stop_ = true;
    lock.unlock();
    work_ready_.notify_all();
    slot_freed_.notify_all();
    if (reader_.joinable()) reader_.join();
    for (std::thread& t : workers_) t.join();
}

// Called with mutex_ held; null when no published chunk is left. For blocks of 2, 0 and 1 chunks
// the calls give both chunks of the first, then the one of the third, then null. `lines` is set
// too, as a chunk holds only indices.
Chunk* Pipeline::take_chunk(const std::vector<std::string_view>*& lines) {
    while (take_block_ < read_blocks_) {
        Block& b = block(take_block_);
        if (take_index_ < b.chunk_count) {
            lines = &b.lines;
            Chunk* const ch = &b.chunks[take_index_++];
            // Past a block once its last chunk is taken: its place may be
            // filled again before the cursor next moves.
            if (take_index_ == b.chunk_count) {
                ++take_block_;
                take_index_ = 0;
            }
            return ch;
        }
        ++take_block_;  // a block without chunks
        take_index_ = 0;
    }
    return nullptr;
}

// Entered and left with the lock held. A failed allocation is only noted while unlocked, because
// fail_allocation needs mutex_.
void Pipeline::run_taken(std::unique_lock<std::mutex>& lock, Chunk& ch,
                         const std::vector<std::string_view>& lines) {
    lock.unlock();
    bool ran = true;
    try {
        run_chunk(ch, lines, columns_, choice_);
    } catch (const std::bad_alloc&) {
        ran = false;
    }
    lock.lock();
    if (!ran) {
        fail_allocation();
        return;
    }
    ch.done = true;
    if (writer_waiting_) chunk_done_.notify_one();
}

void Pipeline::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stop_ || out_of_memory_) return;
        const std::vector<std::string_view>* lines = nullptr;
        if (Chunk* ch = take_chunk(lines)) {
            run_taken(lock, *ch, *lines);
            continue;
        }
        // Asked only after take_chunk found nothing, so chunks published before the end of the
        // input are still run.
        if (input_done_) return;
        work_ready_.wait(lock);
    }
}

int run_cases(const Input& input, const OutputChoice& choice, const char* output_path) {
    const ThreadChoice threads = requested_thread_count();
    if (threads.setting_ignored)
        std::fprintf(stderr, "%s: warning: %s\n", PROGRAM, diagnostic(Diagnostic::threads).text);
    Output output;
    if (!open_output(output_path, output)) return EXIT_BAD_INPUT;
    // Comes before the pipeline starts its reader, which polls the pipe made here.
    catch_stop_signals();

    Progress progress(Progress::wanted(output.file), input.size);
    std::size_t cases = 0;
    int status;
    {
        Pipeline pipeline(fileno(input.file), input.regular, input.source, progress, choice,
                          output.file);
        status = pipeline.run(threads.count, cases);
        // A run ended by a signal keeps its status: that no case ran by then says nothing about
        // the input.
        if (status < EXIT_SIGNAL_BASE)
            status = input_status(pipeline.read_error(), input.source, status, cases);
    }
    progress.clear();
    return finish_output(output, status, cases);
}

}  // namespace velmoran::cli
