// velmoran07: runs the sand cases of the model outside Octave and MATLAB.
// Reads one case per CSV line (columns named by a header, or the IN1
// layout), writes OUT1 and OUT2 of each case as one CSV line. The cases run
// through the row loop of the module's matrix call, on its worker threads,
// so the numbers are those of [OUT1, OUT2] = velmoran07m(IN1) to the last
// bit; reading, running and writing are shared out over the threads too.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/case_lines.hpp"
#include "callpath/call_arguments.hpp"
#include "callpath/matrix_runner.hpp"
#include "callpath/named_cases.hpp"
#include "ground/parameters.hpp"

using namespace velmoran;

namespace {

constexpr const char* PROGRAM = "velmoran07";
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;

void print_usage(std::FILE* f) {
    std::fprintf(f,
                 "Usage: %s [FILE]\n"
                 "       %s --layout | --bedform-codes | --version | --help\n"
                 "\n"
                 "Runs sand cases of the velmoran07m model outside Octave and MATLAB.\n"
                 "Reads one case per line from FILE, or from standard input when FILE is\n"
                 "absent or '-'. The first line that is not blank or a comment may be a\n"
                 "header: the names of the columns, in any order, among\n",
                 PROGRAM, PROGRAM);
    // The element names and the defaults, wrapped, straight from the
    // module's layout and the named call.
    int column = 1;
    auto word = [&](const char* text, const char* after) {
        const int width = static_cast<int>(std::strlen(text) + std::strlen(after)) + 1;
        if (column + width > 78) {
            std::fputs("\n", f);
            column = 0;
        }
        std::fprintf(f, " %s%s", text, after);
        column += width;
    };
    for (int i = 0; i < IN1_SIZE; ++i) word(IN1_ELEMENTS[i].name, i + 1 < IN1_SIZE ? "," : "");
    std::fputs("\n(the last two only matter to the mud options), each at most once. A column\n"
               "that is not there takes the default of velmoran07m_cases:", f);
    column = 58;
    char text[64];
    for (const NamedDefault& d : NAMED_DEFAULTS) {
        if (d.required) continue;
        std::snprintf(text, sizeof text, "%s %g", IN1_ELEMENTS[d.position].name, d.value);
        word(text, d.position == in1::water_temperature ? ";" : ",");
    }
    for (const NamedDefault& d : NAMED_DEFAULTS)
        if (d.required) word(IN1_ELEMENTS[d.position].name, d.position == in1::water_depth ? " and" : "");
    for (const char* w : {"have", "no", "default,", "nor", "has", "wave_period", "where",
                          "wave_height", "is", "given."})
        word(w, "");
    std::fprintf(
        f,
        "\nWithout a header (a first line with a number in it), a line holds 15 to 17\n"
        "numbers in the order of IN1, as above. Fields are separated by commas; a\n"
        "field in double quotes is read as what the quotes hold.\n"
        "Blank lines and lines that start with '#' are skipped. Numbers are decimal\n"
        "or exponent forms, NaN or Inf.\n"
        "\n"
        "Writes to standard output a header naming the %d outputs of a case (OUT1,\n"
        "then OUT2, of velmoran07m) and one line per case, in input order; every\n"
        "number is written in the shortest form that reads back to the same double.\n"
        "The results are those of velmoran07m(IN1) to the last bit. The cases run\n"
        "on the worker threads of a matrix call: VELMORAN_THREADS (a whole number\n"
        "from 1 to 1024) sets how many, else as many as the CPUs the process may\n"
        "run on.\n"
        "\n"
        "The mud options (IOPT1 = 7 and 10) need CONC and BEDCHA, which this command\n"
        "does not take: run them through the module.\n"
        "\n"
        "Options:\n"
        "  --layout   print every argument of velmoran07m, element by element, as\n"
        "             CSV with the header line argument,element,name,unit,udunits,\n"
        "             standard_name,csdms_name,description (the unit for reading,\n"
        "             the UDUNITS-2 unit, the CF standard name, the CSDMS Standard\n"
        "             Name, \"\" where none, and a quoted one-line description) and\n"
        "             exit; the first four columns keep their place; for the\n"
        "             tables BEDCHA, OUT4 and OUT7 the element is the column, and\n"
        "             1:21 (CONC, OUT6) or 1:7 (the lines of OUT5) is one quantity\n"
        "             over those elements\n"
        "  --bedform-codes  print the bedform codes of the classification with the\n"
        "             line of the description each stands for (code,name,message)\n"
        "             and exit\n"
        "  --version  print the model version and exit\n"
        "  --help     print this text and exit\n"
        "\n"
        "When standard error is a terminal and the output goes elsewhere, a long run\n"
        "shows its progress there.\n"
        "\n"
        "Exit status: 0 when every case ran; 1 when the header cannot be used or a\n"
        "line is not a case (the message names the line and the field; the cases\n"
        "before it are written, nothing after it), when the input has no data line,\n"
        "or when a file cannot be read or written; 2 for a wrong command line.\n",
        OUT1_SIZE + OUT2_SIZE);
}

void print_layout() {
    // One row per element; for the tables BEDCHA, OUT4 and OUT7 one row per
    // column; CONC, OUT5 and OUT6 hold one quantity over a range of elements.
    // The columns after the unit came later: readers of the first four keep
    // working. The description is quoted (it may hold commas); no field holds
    // a double quote.
    std::puts("argument,element,name,unit,udunits,standard_name,csdms_name,description");
    for (const ArgumentLayout& a : ARGUMENT_LAYOUTS)
        for (int i = 0; i < a.count; ++i) {
            const LayoutElement& e = a.elements[i];
            if (e.span > 1)
                std::printf("%s,%d:%d,", a.argument, e.position + 1, e.position + e.span);
            else
                std::printf("%s,%d,", a.argument, e.position + 1);
            std::printf("%s,%s,%s,%s,%s,\"%s\"\n", e.name, e.unit, e.udunits, e.standard_name,
                        e.csdms_name, e.description);
        }
}

void print_bedform_codes() {
    std::puts("code,name,message");
    for (const BedformCodeEntry& e : BEDFORM_CODES)
        std::printf("%d,%s,\"%s\"\n", static_cast<int>(e.code), e.name, e.message);
}

// A one-line progress display on standard error, shown only after the run
// has lasted a moment and redrawn a few times a second.
class Progress {
public:
    Progress(bool enabled, std::size_t total_bytes)
        : enabled_(enabled), total_(total_bytes), start_(Clock::now()), last_(start_) {}

    void update(std::size_t cases, std::size_t bytes) {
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

    // Erases the display so that a message or the shell prompt starts clean.
    void clear() {
        if (!shown_) return;
        std::fputc('\r', stderr);
        for (int i = 1; i < width_; ++i) std::fputc(' ', stderr);
        std::fputc('\r', stderr);
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    std::size_t total_;
    Clock::time_point start_, last_;
    bool shown_ = false;
    int width_ = 0;
};

// Prints a field of the input in a message: printable ASCII as it is, any
// other byte as \xNN, and at most 40 characters.
void print_field(std::string_view s) {
    constexpr std::size_t SHOWN = 40;
    std::fputc('\'', stderr);
    for (std::size_t i = 0; i < s.size() && i < SHOWN; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7f)
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02x", c);
    }
    if (s.size() > SHOWN) std::fputs("...", stderr);
    std::fputc('\'', stderr);
}

// "velmoran07: FILE, line N: " before every message about the input.
void print_place(const char* source, std::size_t line) {
    std::fprintf(stderr, "%s: %s, line %zu: ", PROGRAM, source, line);
}

void report_line_error(const char* source, std::size_t line_number, const LineResult& r,
                       const CaseColumns& columns) {
    print_place(source, line_number);
    switch (r.error) {
        case LineError::field_count:
            if (columns.from_header)
                std::fprintf(stderr, "%d field%s; the header has %d columns\n", r.field_count,
                             r.field_count == 1 ? "" : "s", columns.min_fields);
            else
                std::fprintf(stderr,
                             "%d field%s; a case has %d to %d comma-separated numbers (IN1 "
                             "elements %s to %s)\n",
                             r.field_count, r.field_count == 1 ? "" : "s", MIN_CASE_FIELDS,
                             MAX_CASE_FIELDS, IN1_ELEMENTS[0].name,
                             IN1_ELEMENTS[MAX_CASE_FIELDS - 1].name);
            break;
        case LineError::not_a_number:
        case LineError::out_of_range:
            std::fprintf(stderr, "field %d (%s): ", r.field, IN1_ELEMENTS[r.element].name);
            if (r.text.empty()) {
                std::fputs("empty, not a number\n", stderr);
            } else {
                print_field(r.text);
                std::fputs(r.error == LineError::out_of_range ? " is beyond the range of a double\n"
                                                              : " is not a number\n",
                           stderr);
            }
            break;
        case LineError::unclosed_quote:
        case LineError::text_after_quote:
            std::fprintf(stderr, "field %d (%s): ", r.field, IN1_ELEMENTS[r.element].name);
            print_field(r.text);
            std::fputs(r.error == LineError::unclosed_quote
                           ? " opens a quote that the line does not close\n"
                           : " has text after its closing quote\n",
                       stderr);
            break;
        case LineError::mud_option:
            std::fprintf(stderr, "field %d (%s): ", r.field, IN1_ELEMENTS[in1::IOPT1].name);
            print_field(r.text);
            std::fputs(
                " selects a mud option (7 or 10), which needs CONC and BEDCHA; this command "
                "runs the sand options only (run mud cases through velmoran07m)\n",
                stderr);
            break;
        case LineError::too_long:
            std::fprintf(stderr, "longer than %zu characters\n", MAX_LINE_LENGTH);
            break;
        case LineError::none:
            break;
    }
}

// "velmoran07: FILE, line N, column C: ..." for a header that cannot be used.
void report_header_error(const char* source, std::size_t line_number, const HeaderResult& h) {
    print_place(source, line_number);
    if (h.field > 0) std::fprintf(stderr, "column %d: ", h.field);
    switch (h.error) {
        case HeaderError::unknown_name:
            print_field(h.text);
            std::fputs(" is not the name of an input", stderr);
            if (h.nearest) std::fprintf(stderr, " (did you mean '%s'?)", h.nearest);
            if (h.text.find_first_of(";\t") != std::string_view::npos)
                std::fputs(" (fields are separated by commas)", stderr);
            std::fputs("; the names are", stderr);
            for (int i = 0; i < IN1_SIZE; ++i)
                std::fprintf(stderr, " %s%s", IN1_ELEMENTS[i].name, i + 1 < IN1_SIZE ? "," : "\n");
            break;
        case HeaderError::repeated_name:
            print_field(h.text);
            std::fprintf(stderr, " is also column %d; each input has one column at most\n",
                         h.other_field);
            break;
        case HeaderError::empty_name:
            std::fputs("no name; a header names every column\n", stderr);
            break;
        case HeaderError::quote:
            print_field(h.text);
            std::fputs(" is a quoted name that is not closed, or has text after its quote\n", stderr);
            break;
        case HeaderError::field_count:
            std::fprintf(stderr, "the header has %d columns; there are %d inputs\n", h.field_count,
                         IN1_SIZE);
            break;
        case HeaderError::missing:
            std::fprintf(stderr, "no column '%s', which has no default; the header must name it\n",
                         IN1_ELEMENTS[h.element].name);
            break;
        case HeaderError::wave_period:
            std::fputs("a column 'wave_height' but none 'wave_period'; the period of the waves "
                       "has no default\n", stderr);
            break;
        case HeaderError::none:
            break;
    }
}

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

// One chunk of lines of a block: the text of its cases' outputs.
struct Chunk {
    std::size_t first = 0, last = 0;  // lines of the block
    std::vector<char> text;
    std::size_t cases = 0;
    std::size_t error_line = 0;  // of the block, when `error.kind` is error
    LineResult error{LineKind::skipped, LineError::none, 0, 0, -1, {}};
    bool done = false;  // guarded by the pipeline's mutex
};

void run_chunk(Chunk& ch, const std::vector<std::string_view>& lines, const CaseColumns& columns) {
    // The cases and outputs of a chunk are needed only while it runs: one
    // buffer of each per thread, the text alone kept until it is written.
    thread_local std::vector<double> in1_rows(CHUNK_LINES * IN1_SIZE);
    thread_local std::vector<double> out_columns(CHUNK_LINES * (OUT1_SIZE + OUT2_SIZE));
    ch.cases = 0;
    ch.text.clear();
    ch.error.kind = LineKind::skipped;
    double* const in1 = in1_rows.data();
    for (std::size_t k = ch.first; k < ch.last; ++k) {
        const LineResult r = read_case_line(lines[k], columns, in1 + ch.cases * IN1_SIZE);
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

    // The rows through the matrix call's own row loop, as a matrix IN1 of
    // these rows would run (no mud row: the lines refuse options 7 and 10).
    CallBuffers buffers;
    std::memset(&buffers, 0, sizeof buffers);  // CONC, BEDCHA and IN2 0, as a call of IN1 alone
    buffers.matrix = true;
    buffers.case_count = n;
    RowInputs rows;
    for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) {
        rows.columns[c] = in1 + c;
        rows.steps[c] = IN1_SIZE;
    }
    double* const out = out_columns.data();
    const RowOutputs outputs = matrix_row_outputs(n, out, out + n * OUT1_SIZE);
    run_case_rows(buffers, rows, n, outputs, 1);

    char line[MAX_OUTPUT_LINE];
    double o1[OUT1_SIZE], o2[OUT2_SIZE];
    for (std::size_t r = 0; r < n; ++r) {
        for (int c = 0; c < OUT1_SIZE; ++c) o1[c] = outputs.out1[c][r];
        for (int c = 0; c < OUT2_SIZE; ++c) o2[c] = outputs.out2[c][r];
        const char* const end = write_output_line(line, o1, o2);
        ch.text.insert(ch.text.end(), static_cast<const char*>(line), end);
    }
}

// A block of the input: its bytes, its whole lines and their chunks.
struct Block {
    std::vector<char> bytes;  // BLOCK_BYTES + MAX_LINE_LENGTH + 2, on first use
    std::size_t held = 0;       // bytes read into it (after the part carried over)
    std::size_t lines_end = 0;  // bytes of its lines; the rest goes to the next block
    std::vector<std::string_view> lines;
    bool at_end = false;          // the input ends with this block
    std::size_t line_number = 0;  // lines of the input before this block
    std::vector<Chunk> chunks;    // the first chunk_count are this block's
    std::size_t chunk_count = 0;
};

// Reads the next block after `previous` (what it left unsplit first) and
// splits it into at most BLOCK_LINES lines: whole lines, the last line
// without a line end at the end of the input, and an unfinished line longer
// than any line accepted, taken as it is to be refused.
void read_block(std::FILE* in, const Block* previous, Block& b) {
    if (b.bytes.empty()) b.bytes.resize(BLOCK_BYTES + MAX_LINE_LENGTH + 2);
    std::size_t held = 0;
    if (previous) {
        held = previous->held - previous->lines_end;
        std::memcpy(b.bytes.data(), previous->bytes.data() + previous->lines_end, held);
    }
    b.at_end = previous && previous->at_end;
    while (held < b.bytes.size() && !b.at_end) {
        const std::size_t got = std::fread(b.bytes.data() + held, 1, b.bytes.size() - held, in);
        held += got;
        if (got == 0) b.at_end = true;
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
    if (start < held && b.lines.size() < BLOCK_LINES && (b.at_end || held - start > MAX_LINE_LENGTH)) {
        b.lines.emplace_back(base + start, held - start);
        start = held;
    }
    b.lines_end = start;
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

// The reader, the workers and the writer of one run, and what they share.
class Pipeline {
public:
    Pipeline(std::FILE* in, const char* source, Progress& progress)
        : in_(in), source_(source), progress_(progress), ring_(RING_BLOCKS) {}

    // Runs every case of the input; returns the exit status of the lines
    // (0, or EXIT_BAD_INPUT after a message) and counts the cases run.
    int run(int threads, std::size_t& cases);

private:
    // Blocks handed on by the reader, in order; block s is ring_[s % RING_BLOCKS].
    Block& block(std::size_t s) { return ring_[s % RING_BLOCKS]; }

    // Reads the next block into its free place, reads the header on the way,
    // cuts the block into chunks and hands it on; false after the last one.
    bool read_next();
    void read_ahead();  // the reader thread
    void work();        // a worker thread

    // With the mutex held: a chunk not yet taken, or null.
    Chunk* take_chunk(const std::vector<std::string_view>*& lines);
    void run_taken(std::unique_lock<std::mutex>& lock, Chunk& ch,
                   const std::vector<std::string_view>& lines);
    bool slot_free() const { return read_blocks_ - written_blocks_ < RING_BLOCKS; }

    std::FILE* const in_;
    const char* const source_;
    Progress& progress_;
    std::vector<Block> ring_;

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
};

bool Pipeline::read_next() {
    const std::size_t s = read_blocks_;  // written by this thread alone
    Block& b = block(s);
    const Block* previous = s > 0 ? &block(s - 1) : nullptr;
    bool more = !previous || !previous->at_end || previous->lines_end < previous->held;
    if (more) {
        read_block(in_, previous, b);
        if (s == 0 && !b.lines.empty() && b.lines[0].substr(0, 3) == "\xEF\xBB\xBF")
            b.lines[0].remove_prefix(3);
        more = !b.lines.empty();
    }
    if (more) {
        b.line_number = previous ? previous->line_number + previous->lines.size() : 0;
        // The header, on the first line that is not blank or a comment.
        std::size_t first = 0;
        const std::vector<std::string_view>& lines = b.lines;
        while (!header_decided_ && first < lines.size()) {
            if (lines[first].size() > MAX_LINE_LENGTH) {
                header_decided_ = true;  // refused as a case
                break;
            }
            const HeaderResult h = read_header(lines[first], columns_);
            if (h.kind == HeaderKind::skipped) {
                ++first;
                continue;
            }
            header_decided_ = true;
            if (h.kind == HeaderKind::error) {
                header_failed_ = true;
                header_ = h;
                header_line_ = b.line_number + first + 1;
                more = false;
            }
            if (h.kind == HeaderKind::header) ++first;
        }
        const std::size_t n_chunks = (lines.size() - first + CHUNK_LINES - 1) / CHUNK_LINES;
        if (b.chunks.size() < n_chunks) b.chunks.resize(n_chunks);
        for (std::size_t i = 0; i < n_chunks; ++i) {
            b.chunks[i].first = first + i * CHUNK_LINES;
            b.chunks[i].last = std::min(lines.size(), b.chunks[i].first + CHUNK_LINES);
            b.chunks[i].done = false;
        }
        b.chunk_count = n_chunks;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (more)
            read_blocks_ = s + 1;
        else
            input_done_ = true;
    }
    work_ready_.notify_all();
    chunk_done_.notify_one();
    return more;
}

void Pipeline::read_ahead() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            slot_freed_.wait(lock, [this] { return stop_ || slot_free(); });
            if (stop_) return;
        }
        if (!read_next()) return;
    }
}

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

void Pipeline::run_taken(std::unique_lock<std::mutex>& lock, Chunk& ch,
                         const std::vector<std::string_view>& lines) {
    lock.unlock();
    run_chunk(ch, lines, columns_);
    lock.lock();
    ch.done = true;
    if (writer_waiting_) chunk_done_.notify_one();
}

void Pipeline::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stop_) return;
        const std::vector<std::string_view>* lines = nullptr;
        if (Chunk* ch = take_chunk(lines)) {
            run_taken(lock, *ch, *lines);
            continue;
        }
        if (input_done_) return;
        work_ready_.wait(lock);
    }
}

int Pipeline::run(int threads, std::size_t& cases) {
    std::thread reader;
    const bool read_here = !start_thread(reader, [this] { read_ahead(); });
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int w = 0; w < threads; ++w) {
        std::thread t;
        if (!start_thread(t, [this] { work(); })) break;  // its share is left to the others
        workers.push_back(std::move(t));
    }

    int status = 0;
    std::size_t consumed = 0;
    std::size_t wb = 0, wc = 0;  // the next chunk to write
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (wb < read_blocks_) {
            Block& b = block(wb);
            if (wc == b.chunk_count) {
                // The block is written: its place is free for the reader
                // (every chunk of it taken, even when it has none).
                consumed += b.lines_end;
                written_blocks_ = wb + 1;
                if (take_block_ <= wb) {
                    take_block_ = wb + 1;
                    take_index_ = 0;
                }
                lock.unlock();
                slot_freed_.notify_one();
                progress_.update(cases, consumed);
                const bool write_failed = std::ferror(stdout) != 0;  // reported by the caller
                lock.lock();
                if (write_failed) break;
                ++wb;
                wc = 0;
                continue;
            }
            Chunk& ch = b.chunks[wc];
            if (ch.done) {
                lock.unlock();
                if (!ch.text.empty()) std::fwrite(ch.text.data(), 1, ch.text.size(), stdout);
                cases += ch.cases;
                if (ch.error.kind == LineKind::error) {
                    // The first refused line ends the run: the cases before
                    // it are written, nothing after it.
                    progress_.clear();
                    report_line_error(source_, b.line_number + ch.error_line + 1, ch.error, columns_);
                    status = EXIT_BAD_INPUT;
                    lock.lock();
                    break;
                }
                lock.lock();
                ++wc;
                continue;
            }
        } else if (input_done_) {
            break;
        }
        if (read_here && !input_done_ && slot_free()) {
            lock.unlock();
            read_next();
            lock.lock();
            continue;
        }
        // The next chunk to write, when no worker has taken it yet (none
        // could be started, or they are all held up), is run here.
        const bool next_untaken = take_block_ < wb || (take_block_ == wb && take_index_ <= wc);
        const std::vector<std::string_view>* lines = nullptr;
        if (wb < read_blocks_ && next_untaken)
            if (Chunk* ch = take_chunk(lines)) {
                run_taken(lock, *ch, *lines);
                continue;
            }
        writer_waiting_ = true;
        chunk_done_.wait(lock);
        writer_waiting_ = false;
    }
    stop_ = true;
    lock.unlock();
    work_ready_.notify_all();
    slot_freed_.notify_all();
    if (reader.joinable()) reader.join();
    for (std::thread& t : workers) t.join();

    if (header_failed_) {
        progress_.clear();
        report_header_error(source_, header_line_, header_);
        status = EXIT_BAD_INPUT;
    }
    return status;
}

int run(std::FILE* in, const char* source, std::size_t total_bytes) {
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);

    const ThreadChoice threads = requested_thread_count();
    if (threads.setting_ignored)
        std::fprintf(stderr, "%s: warning: %s\n", PROGRAM, diagnostic(Diagnostic::threads).text);

    for (const LayoutElement& e : OUT1_ELEMENTS) std::printf("%s,", e.name);
    for (int i = 0; i < OUT2_SIZE; ++i)
        std::printf("%s%c", OUT2_ELEMENTS[i].name, i + 1 < OUT2_SIZE ? ',' : '\n');

    Progress progress(isatty(STDERR_FILENO) && !isatty(STDOUT_FILENO), total_bytes);
    std::size_t cases = 0;
    int status;
    {
        Pipeline pipeline(in, source, progress);
        status = pipeline.run(threads.count, cases);
    }
    progress.clear();

    if (std::ferror(in)) {
        std::fprintf(stderr, "%s: %s: read error: %s\n", PROGRAM, source, std::strerror(errno));
        status = EXIT_BAD_INPUT;
    } else if (status == 0 && cases == 0) {
        std::fprintf(stderr, "%s: %s: no data line, so no case to run\n", PROGRAM, source);
        status = EXIT_BAD_INPUT;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", PROGRAM, std::strerror(errno));
        status = EXIT_BAD_INPUT;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (!options_done && (a == "--help" || a == "-h")) {
            print_usage(stdout);
            return 0;
        }
        if (!options_done && a == "--version") {
            std::printf("%s %s\n", PROGRAM, VERSION_TEXT);
            return 0;
        }
        if (!options_done && a == "--layout") {
            print_layout();
            return std::fflush(stdout) == 0 ? 0 : EXIT_BAD_INPUT;
        }
        if (!options_done && a == "--bedform-codes") {
            print_bedform_codes();
            return std::fflush(stdout) == 0 ? 0 : EXIT_BAD_INPUT;
        }
        if (!options_done && a == "--") {
            options_done = true;
            continue;
        }
        if (!options_done && a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "%s: unknown option ", PROGRAM);
            print_field(a);
            std::fprintf(stderr, " (see %s --help)\n", PROGRAM);
            return EXIT_USAGE;
        }
        if (path) {
            std::fprintf(stderr, "%s: one input file at most (see %s --help)\n", PROGRAM, PROGRAM);
            return EXIT_USAGE;
        }
        path = argv[i];
    }

    if (!path || std::strcmp(path, "-") == 0) {
        if (isatty(STDIN_FILENO))
            std::fprintf(stderr, "%s: reading cases from the terminal (end with Ctrl-D; %s --help "
                                 "for usage)\n", PROGRAM, PROGRAM);
        return run(stdin, "standard input", 0);
    }

    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot open ", PROGRAM);
        print_field(path);
        std::fprintf(stderr, ": %s\n", std::strerror(errno));
        return EXIT_BAD_INPUT;
    }
    struct stat st;
    std::size_t size = 0;
    if (fstat(fileno(f), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "%s: ", PROGRAM);
            print_field(path);
            std::fputs(" is a directory\n", stderr);
            std::fclose(f);
            return EXIT_BAD_INPUT;
        }
        if (S_ISREG(st.st_mode)) size = static_cast<std::size_t>(st.st_size);
    }
    const int status = run(f, path, size);
    std::fclose(f);
    return status;
}
