// Every number of a set of seeded sand cases, or of a mud series, as the
// hexadecimal of its IEEE bits, one case (one site at one step) a line:
//   web_bits sand SEED COUNT
//   web_bits mud SITES STEPS
//   web_bits time SEED COUNT ROUNDS   (cases per second, best round)
//   web_bits batch < CSV   (the page's batch, three lines a piece: its
//                           output and status as the command line's)
//   web_bits rows < LINES   (a case a line: for each input in the table's
//                            order its bits in hex, or "-" for not given)
// Built natively and to WebAssembly from the same source and the same calls
// of velmoran_web.h, so that two builds agree when their outputs are equal
// byte for byte. The cases spread over the sand inputs (formulas 1 to 5,
// currents and waves alone and together, given ripples, fine to coarse
// grain); the mud sites alternate the two mud options under a tide. The
// inputs are made with arithmetic alone (no maths library), so that both
// sides run the same cases.
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ground/case_layout.hpp"
#include "web/velmoran_web.h"

using namespace velmoran;

namespace {

// splitmix64 (Steele, Lea and Flood 2014): the same stream on every target.
struct Stream {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform(double a, double b) { return a + (b - a) * (static_cast<double>(next() >> 11) * 0x1p-53); }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }
};

void hex(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    std::printf("%016" PRIx64, b);
}

void print_cases(int n, const std::vector<double>& out, const std::vector<std::int32_t>& code,
                 const std::vector<std::int32_t>& flag) {
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < CASE_OUTPUT_COUNT; ++c) {
            hex(out[static_cast<std::size_t>(c) * n + k]);
            std::putchar(' ');
        }
        std::printf("%d %d\n", code[k], flag[k]);
    }
}

int rows() {
    char line[CASE_INPUT_COUNT * 20 + 16];
    while (std::fgets(line, sizeof line, stdin)) {
        double row[CASE_INPUT_COUNT] = {};
        unsigned char given[CASE_INPUT_COUNT] = {};
        char* p = line;
        for (int c = 0; c < CASE_INPUT_COUNT; ++c) {
            while (*p == ' ') ++p;
            if (*p == '-') {
                ++p;
                continue;
            }
            const std::uint64_t b = std::strtoull(p, &p, 16);
            std::memcpy(&row[c], &b, sizeof b);
            given[c] = 1;
        }
        std::vector<double> out(CASE_OUTPUT_COUNT);
        std::vector<std::int32_t> code(1), flag(1);
        if (vm_run_cases(1, row, given, out.data(), code.data(), flag.data()) != 0) {
            std::printf("refused %s\n", vm_refusal_identifier());
            continue;
        }
        print_cases(1, out, code, flag);
    }
    return 0;
}

std::vector<double> make_cases(std::uint64_t seed, int n, unsigned char (&given)[CASE_INPUT_COUNT]) {
    Stream r{seed};
    std::vector<double> rows(static_cast<std::size_t>(n) * CASE_INPUT_COUNT, 0.0);
    for (int c = 0; c < CASE_INPUT_COUNT; ++c) given[c] = c <= case_input::water_temperature;
    for (int k = 0; k < n; ++k) {
        double* v = &rows[static_cast<std::size_t>(k) * CASE_INPUT_COUNT];
        v[case_input::IOPT1] = static_cast<double>(1 + r.next() % 5);
        v[case_input::water_depth] = r.uniform(0.5, 60.0);
        v[case_input::current_speed] = r.chance(0.2) ? 0.0 : r.uniform(0.0, 2.0);
        v[case_input::current_height] = r.uniform(0.2, 5.0);
        v[case_input::current_direction] = r.uniform(0.0, 360.0);
        v[case_input::wave_height] = r.chance(0.2) ? 0.0 : r.uniform(0.0, 4.0);
        v[case_input::wave_period] = r.uniform(2.0, 16.0);
        v[case_input::wave_direction] = r.uniform(0.0, 360.0);
        // Fine sand mostly: a cube spreads the grain over 60 um to 2 mm.
        const double g = r.uniform(0.0, 1.0);
        v[case_input::grain_diameter] = 6e-5 + 1.94e-3 * (g * g * g);
        const bool ripple = r.chance(0.2);
        v[case_input::ripple_height] = ripple ? r.uniform(0.005, 0.1) : 0.0;
        v[case_input::ripple_length] = ripple ? r.uniform(0.05, 1.0) : 0.0;
        v[case_input::bed_slope] = r.uniform(-5.0, 5.0);
        v[case_input::sediment_density] = r.uniform(2500.0, 2800.0);
        v[case_input::salinity] = r.uniform(0.0, 40.0);
        v[case_input::water_temperature] = r.uniform(0.0, 30.0);
    }
    return rows;
}

int batch() {
    std::vector<std::string> lines;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, stdin)) lines.emplace_back(buffer);
    vm_batch_begin();
    for (std::size_t first = 0; first < lines.size(); first += 3) {
        std::string piece;
        for (std::size_t k = first; k < lines.size() && k < first + 3; ++k) piece += lines[k];
        const int n = vm_batch_lines(piece.data(), static_cast<int>(piece.size()), "batch.csv");
        std::fwrite(vm_batch_text(), 1, static_cast<std::size_t>(vm_batch_text_length()), stdout);
        if (n < 0) return 1;
    }
    return vm_batch_end("batch.csv");
}

int sand(std::uint64_t seed, int n) {
    unsigned char given[CASE_INPUT_COUNT];
    const std::vector<double> rows = make_cases(seed, n, given);
    std::vector<double> out(static_cast<std::size_t>(n) * CASE_OUTPUT_COUNT);
    std::vector<std::int32_t> code(n), flag(n);
    if (vm_run_cases(n, rows.data(), given, out.data(), code.data(), flag.data()) != 0) {
        std::fprintf(stderr, "web_bits: %s\n", vm_refusal_message());
        return 1;
    }
    print_cases(n, out, code, flag);
    return 0;
}

// The cases of one seed on one thread, `rounds` times: the best round's
// cases per second (the generation of the cases not counted).
int time_cases(std::uint64_t seed, int n, int rounds) {
    unsigned char given[CASE_INPUT_COUNT];
    const std::vector<double> rows = make_cases(seed, n, given);
    std::vector<double> out(static_cast<std::size_t>(n) * CASE_OUTPUT_COUNT);
    std::vector<std::int32_t> code(n), flag(n);
    double best = 0.0;
    for (int k = 0; k < rounds; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        vm_run_cases(n, rows.data(), given, out.data(), code.data(), flag.data());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s > 0.0 && n / s > best) best = n / s;
    }
    std::printf("%.0f cases/s\n", best);
    return 0;
}

int mud(int sites, int steps) {
    // A bed that consolidates with depth: layer tops (m), critical stresses
    // (Pa), dry densities (kg/m^3).
    const double bed[] = {0, 0.005, 0.02, 0.05, 0.20, 0.15, 0.25, 0.40, 0.80, 2.00,
                          80, 150, 250, 350, 450};
    const double dt = 900.0, tide = 12.42 * 3600.0;
    std::vector<double> forcing(static_cast<std::size_t>(sites) * steps * CASE_INPUT_COUNT, 0.0);
    unsigned char given[CASE_INPUT_COUNT] = {};
    for (int c = 0; c < CASE_INPUT_COUNT; ++c) given[c] = c != case_input::significant_wave_height;
    for (int s = 0; s < steps; ++s)
        for (int n = 0; n < sites; ++n) {
            double* v = &forcing[(static_cast<std::size_t>(s) * sites + n) * CASE_INPUT_COUNT];
            // A triangular tide, -1 to 1: arithmetic alone, so that the
            // forcing is the same on every target whatever its maths library.
            const double x = (s + 1) * dt / tide;
            const double phase = 1.0 - 4.0 * std::fabs(x - std::floor(x + 0.5));
            const bool imposed = n % 2 == 0;
            v[case_input::IOPT1] = imposed ? 10.0 : 7.0;
            v[case_input::water_depth] = 10.0;
            v[case_input::current_speed] = (0.2 + 0.6 * n / sites) * std::fabs(phase);
            v[case_input::current_height] = 1.0;
            v[case_input::wave_height] = 0.3;
            v[case_input::wave_period] = 5.0;
            v[case_input::grain_diameter] = 3e-5;
            v[case_input::sediment_density] = 2650.0;
            v[case_input::salinity] = 35.0;
            v[case_input::water_temperature] = 12.0;
            v[case_input::time_step] = dt;
            v[case_input::imposed_bed_shear_stress] = (0.2 + 0.5 * n / sites) * phase * phase;
        }
    const int out3_size = vm_mud_sizes(0), state = vm_mud_sizes(1) + vm_mud_sizes(3);
    std::vector<double> out3(static_cast<std::size_t>(out3_size) * sites * steps);
    std::vector<double> final_state(static_cast<std::size_t>(sites) * state);
    if (vm_mud_series(sites, steps, bed, 5, forcing.data(), given, out3.data(), final_state.data()) != 0) {
        std::fprintf(stderr, "web_bits: %s\n", vm_refusal_message());
        return 1;
    }
    for (int s = 0; s < steps; ++s)
        for (int n = 0; n < sites; ++n) {
            for (int e = 0; e < out3_size; ++e) {
                if (e) std::putchar(' ');
                hex(out3[(static_cast<std::size_t>(e) * steps + s) * sites + n]);
            }
            std::putchar('\n');
        }
    for (int n = 0; n < sites; ++n) {
        for (int e = 0; e < state; ++e) {
            if (e) std::putchar(' ');
            hex(final_state[static_cast<std::size_t>(n) * state + e]);
        }
        std::putchar('\n');
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "sand") == 0)
        return sand(std::strtoull(argv[2], nullptr, 10), std::atoi(argv[3]));
    if (argc == 2 && std::strcmp(argv[1], "rows") == 0) return rows();
    if (argc == 2 && std::strcmp(argv[1], "batch") == 0) return batch();
    if (argc == 5 && std::strcmp(argv[1], "time") == 0)
        return time_cases(std::strtoull(argv[2], nullptr, 10), std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "mud") == 0) return mud(std::atoi(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr, "usage: web_bits sand SEED COUNT | web_bits mud SITES STEPS | web_bits time SEED COUNT ROUNDS | web_bits rows | web_bits batch\n");
    return 2;
}
