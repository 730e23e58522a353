// velmoran07: runs the sand cases of the model outside Octave and MATLAB.
// Reads one case per CSV line (columns named by a header, or the IN1
// layout), writes OUT1 and OUT2 of each case as one CSV line. The cases run
// through the row loop of the module's matrix call, on its worker threads,
// so the numbers are those of [OUT1, OUT2] = velmoran07m(IN1) to the last
// bit; reading, running and writing are shared out over the threads too.
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/messages.hpp"
#include "cli/reading.hpp"
#include "cli/running.hpp"
#include "cli/usage.hpp"

using namespace velmoran::cli;

int main(int argc, char** argv) {
    const char* path = nullptr;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (!options_done && a == "--") {
            options_done = true;
            continue;
        }
        if (!options_done)
            if (const std::optional<int> status = run_option(a)) return *status;
        if (path) {
            std::fprintf(stderr, "%s: one input file at most (see %s --help)\n", PROGRAM, PROGRAM);
            return EXIT_USAGE;
        }
        path = argv[i];
    }

    const Input input = open_input(path);
    if (!input.file) return EXIT_BAD_INPUT;
    const int status = run_cases(input.file, input.source, input.size);
    close_input(input);
    return status;
}
