/*
 * Answers the command-line arguments that ask for information and turns away unknown options.
 * run_option compares one argument with the names it knows, calls the matching printer and hands
 * back an exit status, so ending the program is left to the caller. The name lists in the help and
 * both CSV listings are built from the model's tables and follow them when an entry changes, while
 * the sentences around them are fixed text to be edited by hand. Requested text goes to standard
 * output and the refusal to standard error. Nothing is remembered between calls.
 */
#include "cli/usage.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cli/messages.hpp"
#include "cli/model_call.hpp"

namespace velmoran::cli {

namespace {

// The names a header may hold and the defaults of those it leaves out,
// wrapped, straight from the layout table.
void print_header_names(std::FILE* f) {
    // The count of characters on the current output line; `word` updates it through its capture by
    // reference.
    int column = 1;
    auto word = [&](const char* text, const char* after) {
        // The 1 is the space written before the word. Separators travel in `after` so that a comma
        // is never wrapped away from its word.
        const int width = static_cast<int>(std::strlen(text) + std::strlen(after)) + 1;
        // At column 70, "wave_height" with its comma has width 13, and 83 is over 78, so it starts
        // a new line and leaves column at 13. A word too long for any line is still written whole.
        if (column + width > 78) {
            std::fputs("\n", f);
            column = 0;
        }
        std::fprintf(f, " %s%s", text, after);
        column += width;
    };
    // n counts only the names printed, not the table index, so HEADER_NAME_COUNT has to equal the
    // number of elements header_takes accepts for the last name alone to go without a comma.
    for (int k = 0, n = 0; k < CASE_INPUT_COUNT; ++k)
        if (header_takes(k)) word(CASE_INPUT_ELEMENTS[k].name, ++n < HEADER_NAME_COUNT ? "," : "");
    std::fputs("\n(time_step and ulva_cover only matter to the mud options; a sea's\n"
               "significant_wave_height H_s is read as the wave of H_s / sqrt(2)), each at\n"
               "most once. A column that is not there takes its default:", f);
    // The text above ends in an unfinished line of 56 characters, and the wrapping goes on from
    // about there. Change this number along with that last line, or the first wrapped line comes
    // out too long or too short.
    column = 58;
    char text[64];
    // A first pass, because the punctuation depends on what comes last: `last` ends as the highest
    // index with a default, and required_count as the number of elements whose default is NaN, the
    // mark for having none.
    int last = 0, required_count = 0;
    for (int k = 0; k < CASE_INPUT_COUNT; ++k)
        if (CASE_INPUT_USE[k].feeds_sand != 0) {
            if (std::isnan(CASE_INPUT_USE[k].default_value)) {
                ++required_count;
            } else {
                last = k;
            }
        }
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) {
        const CaseInputUse& u = CASE_INPUT_USE[k];
        // The same test as in the first pass; if the two differed, `last` could be an element
        // skipped here and the list would lose its semicolon.
        if (u.feeds_sand == 0 || std::isnan(u.default_value)) continue;
        // %g shows six significant digits at most, so a longer default appears rounded in the
        // help.
        std::snprintf(text, sizeof text, "%s %g", CASE_INPUT_ELEMENTS[k].name, u.default_value);
        word(text, k == last ? ";" : ",");
    }
    // Counts up as names are printed to pick the joining word. With three required names the first
    // gets a comma, the second " and" and the third nothing; with two, the first already gets "
    // and".
    int required = 0;
    for (int k = 0; k < CASE_INPUT_COUNT; ++k)
        if (CASE_INPUT_USE[k].feeds_sand != 0 && std::isnan(CASE_INPUT_USE[k].default_value))
            word(CASE_INPUT_ELEMENTS[k].name, ++required == required_count       ? ""
                                              : required == required_count - 1 ? " and"
                                                                               : ",");
    // Passed word by word so that the end of the sentence wraps like the lists. No line end
    // follows: the text print_usage writes next begins with one.
    for (const char* w : {"have", "no", "default,", "nor", "has", "wave_period", "where",
                          "wave_height", "is", "given."})
        word(w, "");
}

void print_usage(std::FILE* f) {
    std::fprintf(f,
                 "Usage: %s [--outputs NAME,...] [--keep NAME,...] [-o OUT] [FILE]\n"
                 "       %s --layout | --bedform-codes | --version | --help\n"
                 "\n"
                 "Runs sand cases of the velmoran07m model outside Octave and MATLAB.\n"
                 "Reads one case per line from FILE, or from standard input when FILE is\n"
                 "absent or '-'. The first line that is not blank or a comment may be a\n"
                 "header: the names of the columns, in any order, among\n",
                 PROGRAM, PROGRAM);
    print_header_names(f);
    // This text is a format string: a literal percent sign in it must be doubled, and its one %d
    // takes the sum at the end.
    std::fprintf(
        f,
        "\nWithout a header (a first line with a number in it), a line holds 15 to 17\n"
        "numbers in the order of IN1, as above. Fields are separated by commas; a\n"
        "field in double quotes is read as what the quotes hold.\n"
        "Blank lines and lines that start with '#' are skipped. Numbers are decimal\n"
        "or exponent forms, NaN or Inf. An empty field, NA or NaN is a missing\n"
        "value: the outputs that depend on it are NaN and the quality flag has its\n"
        "input_missing bit (1). IOPT1 may also be a formula name: engelund_hansen,\n"
        "einstein_brown, stream_power, yalin, van_rijn. A ripple_predictor column\n"
        "chooses the geometry of wave ripples: 0 to 6 or model (the default),\n"
        "nielsen_laboratory, nielsen_field, wiberg_harris, soulsby_whitehouse,\n"
        "traykovski, miller_komar.\n"
        "\n"
        "Writes to standard output a header naming the %d outputs of a case (OUT1,\n"
        "then OUT2, of velmoran07m) and one line per case, in input order; every\n"
        "number is written in the shortest form that reads back to the same double.\n"
        "The results are those of velmoran07m(IN1) to the last bit. Nothing is\n"
        "written before the input's header is accepted. The cases run\n"
        "on the worker threads of a matrix call: VELMORAN_THREADS (a whole number\n"
        "from 1 to 1024) sets how many, else as many as the CPUs the process may\n"
        "run on.\n"
        "\n"
        "The mud options (IOPT1 = 7 and 10) need CONC and BEDCHA, which this command\n"
        "does not take: run them through the module.\n"
        "\n"
        "Options:\n"
        "  --outputs NAME,...  write these columns only, in this order: names of\n"
        "             OUT1 and OUT2 (see --layout), quality_flag (the bits of\n"
        "             the quality flag), bedform_code and bedform_name (see\n"
        "             --bedform-codes; -1 and undefined where no bed is described)\n"
        "  --keep NAME,...  pass these columns of the header (identifiers such as\n"
        "             a station or a time) through to the output, first and as\n"
        "             the input has them\n"
        "  -o OUT     write to OUT, through a temporary file beside it renamed to\n"
        "             OUT only when the run ends well (a failed or interrupted run\n"
        "             leaves OUT as it was)\n"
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
        "shows its progress there. Rows that arrive slowly on a pipe are answered\n"
        "as they come (when the input pauses for 20 ms). SIGINT (Ctrl-C) or\n"
        "SIGTERM ends the output after a whole row and says how many were written.\n"
        "\n"
        "Exit status: 0 when every case ran; 1 when the header cannot be used or a\n"
        "line is not a case (the message names the line and the field; the cases\n"
        "before it are written, nothing after it), when the input has no data line,\n"
        "when a file cannot be read or written, or when memory runs out; 2 for a\n"
        "wrong command line; 128 + the signal's number (130, 143) after SIGINT or\n"
        "SIGTERM.\n",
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
            // Positions count from 0 in the table and from 1 in the output. Position 0 with span
            // 21 prints 1:21, the end being included.
            if (e.span > 1)
                std::printf("%s,%d:%d,", a.argument, e.position + 1, e.position + e.span);
            else
                std::printf("%s,%d,", a.argument, e.position + 1);
            // Completes the row begun above: two fields there and six here match the eight of the
            // header line. Only the description is quoted, so a comma in another field would shift
            // the columns after it.
            std::printf("%s,%s,%s,%s,%s,\"%s\"\n", e.name, e.unit, e.udunits, e.standard_name,
                        e.csdms_name, e.description);
        }
}

// The message is quoted as it stands, so a comma in it is harmless but a double quote would end
// the field early.
void print_bedform_codes() {
    std::puts("code,name,message");
    for (const BedformCodeEntry& e : BEDFORM_CODES)
        std::printf("%d,%s,\"%s\"\n", static_cast<int>(e.code), e.name, e.message);
}

}  // namespace

// The known names must be tested before the general dash test, which would refuse them. That test
// also refuses -o, --outputs and --keep, so a caller that accepts these has to take them first,
// and must not pass file names that follow "--".
std::optional<int> run_option(std::string_view arg) {
    if (arg == "--help" || arg == "-h") {
        print_usage(stdout);
        return 0;
    }
    if (arg == "--version") {
        std::printf("%s %s\n", PROGRAM, VERSION_TEXT);
        return 0;
    }
    if (arg == "--layout") {
        print_layout();
        // Output is buffered, so a full disk may show only at the flush; doing it here lets the
        // exit status report it.
        return std::fflush(stdout) == 0 ? 0 : EXIT_BAD_INPUT;
    }
    if (arg == "--bedform-codes") {
        print_bedform_codes();
        return std::fflush(stdout) == 0 ? 0 : EXIT_BAD_INPUT;
    }
    // The size test lets "-" through and keeps arg[0] from being read on an empty argument.
    if (arg != "--" && arg.size() > 1 && arg[0] == '-') {
        std::fprintf(stderr, "%s: unknown option ", PROGRAM);
        // A string_view need not end in a null character, so it is not given to %s.
        print_field(arg);
        std::fprintf(stderr, " (see %s --help)\n", PROGRAM);
        return EXIT_USAGE;
    }
    // Empty rather than 0, since 0 means an option was answered; the caller must test for a value,
    // not for a nonzero one.
    return std::nullopt;
}

}  // namespace velmoran::cli
