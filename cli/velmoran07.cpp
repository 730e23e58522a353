// velmoran07: runs the sand cases of the model outside Octave and MATLAB.
// Reads one case per CSV line (the IN1 layout), writes OUT1 and OUT2 of each
// case as one CSV line. Every line is one call of the module's own call path
// (checks, case driver, output assembly), as [OUT1, OUT2] = velmoran07m(IN1)
// is, so the numbers are the module's to the last bit.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "cli/case_lines.hpp"
#include "gateway/module_call.hpp"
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
                 "absent or '-': 15 to 17 comma-separated numbers in the order of IN1:\n",
                 PROGRAM, PROGRAM);
    // The element names, wrapped, straight from the module's layout.
    int column = 2;
    std::fputs(" ", f);
    for (int i = 0; i < IN1_SIZE; ++i) {
        const int width = static_cast<int>(std::strlen(IN1_ELEMENTS[i].name)) + 2;
        if (column + width > 78) {
            std::fputs("\n ", f);
            column = 2;
        }
        std::fprintf(f, " %s%s", IN1_ELEMENTS[i].name, i + 1 < IN1_SIZE ? "," : "");
        column += width;
    }
    std::fprintf(
        f,
        "\n(the last two only matter to the mud options). A first line of 15 to 17\n"
        "names and no number is a header and is skipped, as are blank lines and\n"
        "lines that start with '#'. Numbers are decimal or exponent forms, NaN or Inf.\n"
        "\n"
        "Writes to standard output a header naming the %d outputs of a case (OUT1,\n"
        "then OUT2, of velmoran07m) and one line per case, in input order; every\n"
        "number is written in the shortest form that reads back to the same double.\n"
        "The results are those of velmoran07m(IN1) to the last bit.\n"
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
        "Exit status: 0 when every case ran; 1 when a line is not a case (the message\n"
        "names the line and the field; the cases before it are written, nothing after\n"
        "it) or a file cannot be read or written; 2 for a wrong command line.\n",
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

// OUT1 and OUT2 of one case in fixed buffers: no allocation per line.
class CaseLineOutputs final : public OutputStore {
public:
    double OUT1[OUT1_SIZE];
    double OUT2[OUT2_SIZE];

    double* make_matrix(int position, std::size_t rows, std::size_t cols) override {
        if (position == 0 && rows == 1 && cols == OUT1_SIZE) return OUT1;
        if (position == 1 && rows == 1 && cols == OUT2_SIZE) return OUT2;
        std::abort();  // a one-case call with two outputs makes nothing else
    }
    void make_text(int, int, const char* const*) override { std::abort(); }
};

// Reads lines through a fixed buffer: no allocation, whatever the input.
class LineReader {
public:
    explicit LineReader(std::FILE* f) : file_(f) {}

    // Next line without its '\n'; false at the end of the input or on a read
    // error (see failed()). A line longer than MAX_LINE_LENGTH is returned
    // cut, with too_long set; the rest of it is skipped.
    bool next(std::string_view& line, bool& too_long) {
        too_long = false;
        for (;;) {
            const char* const start = buffer_ + begin_;
            const std::size_t held = end_ - begin_;
            if (const void* nl = std::memchr(start, '\n', held)) {
                const std::size_t n = static_cast<const char*>(nl) - start;
                begin_ += n + 1;
                consumed_ += n + 1;
                if (skipping_) {
                    skipping_ = false;
                    continue;
                }
                line = std::string_view(start, n);
                too_long = n > MAX_LINE_LENGTH;
                if (too_long) line = line.substr(0, MAX_LINE_LENGTH);
                return true;
            }
            if (held > MAX_LINE_LENGTH && !skipping_) {
                // Report the line now and drop the rest of it as it comes.
                line = std::string_view(start, MAX_LINE_LENGTH);
                too_long = true;
                skipping_ = true;
                consumed_ += held;
                begin_ = end_ = 0;
                return true;
            }
            if (skipping_) {
                consumed_ += held;
                begin_ = end_ = 0;
            }
            if (eof_) {
                if (end_ == begin_) return false;
                line = std::string_view(buffer_ + begin_, end_ - begin_);  // no final '\n'
                consumed_ += end_ - begin_;
                begin_ = end_;
                return true;
            }
            std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
            const std::size_t got = std::fread(buffer_ + end_, 1, sizeof buffer_ - end_, file_);
            end_ += got;
            if (got == 0) {
                eof_ = true;
                failed_ = std::ferror(file_) != 0;
                if (failed_) return false;
            }
        }
    }

    bool failed() const { return failed_; }
    std::size_t consumed() const { return consumed_; }

private:
    std::FILE* file_;
    char buffer_[1 << 16];
    std::size_t begin_ = 0, end_ = 0;
    std::size_t consumed_ = 0;
    bool eof_ = false, failed_ = false, skipping_ = false;
};

// A one-line progress display on standard error, shown only after the run
// has lasted a moment and redrawn a few times a second.
class Progress {
public:
    Progress(bool enabled, std::size_t total_bytes)
        : enabled_(enabled), total_(total_bytes), start_(Clock::now()), last_(start_) {}

    void update(std::size_t cases, std::size_t bytes) {
        if (!enabled_ || (cases & 63) != 0) return;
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

void report_line_error(const char* source, std::size_t line_number, const LineResult& r) {
    print_place(source, line_number);
    switch (r.error) {
        case LineError::field_count:
            std::fprintf(stderr,
                         "%d field%s; a case has %d to %d comma-separated numbers (IN1 "
                         "elements %s to %s)\n",
                         r.field_count, r.field_count == 1 ? "" : "s", MIN_CASE_FIELDS,
                         MAX_CASE_FIELDS, IN1_ELEMENTS[0].name, IN1_ELEMENTS[MAX_CASE_FIELDS - 1].name);
            break;
        case LineError::not_a_number:
        case LineError::out_of_range:
            std::fprintf(stderr, "field %d (%s): ", r.field, IN1_ELEMENTS[r.field - 1].name);
            if (r.text.empty()) {
                std::fputs("empty, not a number\n", stderr);
            } else {
                print_field(r.text);
                std::fputs(r.error == LineError::out_of_range ? " is beyond the range of a double\n"
                                                              : " is not a number\n",
                           stderr);
            }
            break;
        case LineError::mud_option:
            std::fprintf(stderr, "field 1 (%s): ", IN1_ELEMENTS[0].name);
            print_field(r.text);
            std::fputs(
                " selects a mud option (7 or 10), which needs CONC and BEDCHA; this command "
                "runs the sand options only (run mud cases through velmoran07m)\n",
                stderr);
            break;
        case LineError::none:
            break;
    }
}

int run(std::FILE* in, const char* source, std::size_t total_bytes) {
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);

    for (const LayoutElement& e : OUT1_ELEMENTS) std::printf("%s,", e.name);
    for (int i = 0; i < OUT2_SIZE; ++i)
        std::printf("%s%c", OUT2_ELEMENTS[i].name, i + 1 < OUT2_SIZE ? ',' : '\n');

    Progress progress(isatty(STDERR_FILENO) && !isatty(STDOUT_FILENO), total_bytes);
    LineReader reader(in);
    CaseLineOutputs out;
    char text[MAX_OUTPUT_LINE];
    double fields[IN1_SIZE];
    std::string_view line;
    bool too_long = false;
    bool header_allowed = true;
    std::size_t line_number = 0, cases = 0;
    int status = 0;

    while (reader.next(line, too_long)) {
        ++line_number;
        if (line_number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        if (too_long) {
            progress.clear();
            print_place(source, line_number);
            std::fprintf(stderr, "longer than %zu characters\n", MAX_LINE_LENGTH);
            status = EXIT_BAD_INPUT;
            break;
        }
        const LineResult r = read_case_line(line, header_allowed, fields);
        if (r.kind == LineKind::skipped) continue;
        header_allowed = false;
        if (r.kind == LineKind::header) continue;
        if (r.kind == LineKind::error) {
            progress.clear();
            report_line_error(source, line_number, r);
            status = EXIT_BAD_INPUT;
            break;
        }

        // The module's call [OUT1, OUT2] = velmoran07m(IN1) with a 1 x n IN1.
        const ArgumentArray arg{true, 1, static_cast<std::size_t>(r.field_count), fields};
        if (const CallMessage* message = call_module(2, 1, &arg, out).error) {
            progress.clear();
            print_place(source, line_number);
            std::fprintf(stderr, "%s\n", message->text);
            status = EXIT_BAD_INPUT;
            break;
        }
        const char* const end = write_output_line(text, out.OUT1, out.OUT2);
        std::fwrite(text, 1, end - text, stdout);
        ++cases;
        progress.update(cases, reader.consumed());
    }
    progress.clear();

    if (reader.failed()) {
        std::fprintf(stderr, "%s: %s: read error: %s\n", PROGRAM, source, std::strerror(errno));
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
