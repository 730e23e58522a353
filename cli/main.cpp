// velmoran07: runs the sand cases of the model outside Octave and MATLAB.
// Reads one case per CSV line (columns named by a header, or the IN1
// layout), writes OUT1 and OUT2 of each case (or the results --outputs
// names) as one CSV line. The cases run through the row loop of the
// module's matrix call, on its worker threads, so the numbers are those of
// [OUT1, OUT2] = velmoran07m(IN1) to the last bit; reading, running and
// writing are shared out over the threads too.
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli/messages.hpp"
#include "cli/output_columns.hpp"
#include "cli/reading.hpp"
#include "cli/running.hpp"
#include "cli/usage.hpp"

using namespace velmoran;
using namespace velmoran::cli;

namespace {

// The value of option `name` given as "NAME VALUE" or "NAME=VALUE" at
// argv[i] (moving i past it), or null when argv[i] is not that option;
// `missing` is set when the value is not there.
const char* option_value(int argc, char** argv, int& i, std::string_view name, bool& missing) {
    const std::string_view a = argv[i];
    if (a == name) {
        if (i + 1 >= argc) {
            missing = true;
            return nullptr;
        }
        return argv[++i];
    }
    if (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=')
        return argv[i] + name.size() + 1;
    return nullptr;
}

int usage_error(const std::string& message) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", PROGRAM, message.c_str(), PROGRAM);
    return EXIT_USAGE;
}

int run(int argc, char** argv) {
    const char* path = nullptr;
    const char* output_path = nullptr;
    OutputChoice choice;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (!options_done && a == "--") {
            options_done = true;
            continue;
        }
        if (!options_done) {
            bool missing = false;
            std::string message;
            if (const char* v = option_value(argc, argv, i, "--outputs", missing)) {
                if (!add_outputs(choice, v, message)) return usage_error(message);
                continue;
            }
            if (const char* v = option_value(argc, argv, i, "--keep", missing)) {
                if (!add_kept(choice, v, message)) return usage_error(message);
                continue;
            }
            const char* o = option_value(argc, argv, i, "-o", missing);
            if (!o && !missing) o = option_value(argc, argv, i, "--output", missing);
            if (o) {
                if (output_path) return usage_error("one output file at most");
                output_path = o;
                continue;
            }
            if (missing) return usage_error(std::string(a) + " needs a value");
            if (const std::optional<int> status = run_option(a)) return *status;
        }
        if (path) return usage_error("one input file at most");
        path = argv[i];
    }

    const Input input = open_input(path);
    if (!input.file) return EXIT_BAD_INPUT;
    const int status = run_cases(input, choice, output_path);
    close_input(input);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Every allocation of a run is caught where it is made; this is the
    // last resort for those of the command line and the set-up.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        return EXIT_BAD_INPUT;
    }
}
