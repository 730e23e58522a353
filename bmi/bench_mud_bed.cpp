// MudBed::Update against one MudSites::step of the same sites and forcing
// (the typed call path alone), per site, as the ratio within one run; both
// options. Usage: bench_mud_bed [SITES_Y SITES_X] (default 100 x 100).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bmi/velmoran_bmi.hpp"
#include "callpath/threads.hpp"

using namespace velmoran;

namespace {

// Times `repeats` calls of f one by one and returns the shortest, in seconds. The start value
// 1e300 lies above any real time, so the first call replaces it; with no repeats it is returned as
// it stands.
double seconds_of(auto&& f, int repeats) {
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    // Both sizes are taken from the command line or neither is: any other number of arguments
    // gives the default grid.
    const int ny = argc == 3 ? std::atoi(argv[1]) : 100, nx = argc == 3 ? std::atoi(argv[2]) : 100;
    const int threads = requested_thread_count().count;
    for (int option : {7, 10}) {
        // Each option rewrites the same file. The unnamed stream is destroyed at the end of its
        // statement, so the text is flushed and closed before Initialize reads it.
        const std::string path = "bench_mud_bed.yaml";
        std::ofstream(path) << "grid: {shape: [" << ny << ", " << nx << "]}\ntime_step: 600\nIOPT1: " << option
                            << "\nwater_depth: 3\ngrain_diameter: 3.0e-5\n"
                            << (option == 10 ? "imposed_bed_shear_stress: 0.3\n" : "current_speed: 0.4\nwave_height: 0.3\nwave_period: 4\n")
                            << "bed: [[0, 0.15, 150], [0.002, 0.3, 250], [0.01, 0.5, 400]]\n"
                               "concentration: [0, 0, 0, 0, 0, 0, 0, 0, 0.02, 0.04, 0.04, 0.02, 0, 0, 0, 0, 0, 0, 0, 0, 0]\n";
        MudBed bmi;
        bmi.Initialize(path);
        // The same sites and forcing on the typed call path.
        const std::size_t n = static_cast<std::size_t>(ny) * nx;
        std::vector<double> table(BED_SIZE, 0.0), conc(CLASS_COUNT, 0.0);
        const double layers[3][3] = {{0, 0.15, 150}, {0.002, 0.3, 250}, {0.01, 0.5, 400}};
        // The bed is stored column by column: the 250 of row 1, column 2 goes to table[1 +
        // BED_ROWS * 2]. Rows from the fourth on stay zero.
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 3; ++j) table[r + BED_ROWS * j] = layers[r][j];
        // The same four classes as in the configuration's concentration list, where eight zeros
        // come first.
        conc[8] = 0.02, conc[9] = 0.04, conc[10] = 0.04, conc[11] = 0.02;
        MudStateColumns first;
        first.bed = table.data();
        first.conc = conc.data();
        std::unique_ptr<MudSites> sites;
        if (MudSites::create(n, first, sites)) return 1;
        InputColumns forcing;
        forcing.count = n;
        // Handed over by address, so they must outlive every step of the timing loop.
        const double iopt1 = option, dt = 600;
        forcing.set("IOPT1", &iopt1, 0);
        forcing.set("time_step", &dt, 0);
        // Takes the other inputs straight from the component's own arrays, matched by CSDMS name,
        // so both sides run on the same values. The time step is left out because it was set
        // above.
        for (const std::string& name : bmi.GetInputVarNames())
            for (const LayoutElement& e : CASE_INPUT_ELEMENTS)
                if (name == e.csdms_name && e.position != case_input::time_step)
                    forcing.inputs[e.position] = InputColumn{static_cast<const double*>(bmi.GetValuePtr(name)), 1, 0};
        std::vector<std::vector<double>> out3(OUT3_SIZE, std::vector<double>(n));
        MudResultColumns results;
        for (int c = 0; c < OUT3_SIZE; ++c) results.out3[c] = out3[c].data();
        // Interleaved, best of 7 each.
        double typed = 1e300, component = 1e300;
        // One call of each in turn, so a slow change in the machine's load touches both figures
        // alike.
        for (int round = 0; round < 7; ++round) {
            typed = std::min(typed, seconds_of([&] { if (sites->step(forcing, results, threads)) std::abort(); }, 1));
            component = std::min(component, seconds_of([&] { bmi.Update(); }, 1));
        }
        // Seconds to microseconds per site: 0.01 s over 10000 sites prints 1.000. A ratio above 1
        // means Update took longer.
        std::printf("IOPT1 = %2d, %zu sites, %d threads: MudSites::step %.3f us/site, MudBed::Update %.3f us/site, "
                    "ratio %.3f\n",
                    option, n, threads, 1e6 * typed / n, 1e6 * component / n, component / typed);
    }
}
