// A mud bed advanced through a series of time steps, at many sites in one
// call: the engine of velmoran07m_steps. Host-free; a front end describes its
// arrays as ArgumentArray (with the third dimension) and provides the output
// arrays.
//
//   [OUT3, CONC, BEDCHA, OUT1] = velmoran07m_steps(IN1, CONC0, BEDCHA0, IN2)
//
// Inputs (positions 0 to 3):
//   IN1      S x 17 (one site) or S x 17 x N (N sites): row s of page n is the
//            IN1 of step s at site n; IOPT1 is 7 or 10 in every row.
//   CONC0    the CONC of the first step: 1 x 21 (or 21 x 1) for every site,
//            or N x 21, row n for site n.
//   BEDCHA0  the BEDCHA of the first step: up to 20 x 3 for every site, or
//            up to 20 x 3 x N, page n for site n.
//   IN2      optional, as the module's IN2 (1 x 30 or 30 x 1) for every site,
//            or N x 30 (N > 1), row n for site n.
// Outputs (positions 0 to 3, made as the requested count asks; OUT3 always):
//   OUT3     S x 5 x N, the OUT3 of every step;
//   CONC     N x 21, the CONC after the last step of each site;
//   BEDCHA   20 x 3 x N, the BEDCHA after the last step of each site;
//   OUT1     S x 16 x N, the OUT1 of every step.
//
// Step s of site n is run_case on row s of page n with the CONC and BEDCHA
// that step s - 1 returned, so every number is bit for bit what this loop
// gives (nrhs = 3 leaves IN2 out of the call):
//   for n = 1:N
//     CONC = CONC0 (or CONC0(n, :));  BEDCHA = BEDCHA0 (or BEDCHA0(:, :, n));
//     for s = 1:S
//       [o1, ~, o3, ~, ~, CONC, BEDCHA] = velmoran07m(IN1(s, :, n), CONC, BEDCHA, IN2);
//     end
//   end
// and an input the loop would refuse is refused with the module's own message
// and identifier ("velmoran07m:<name>"): the first step of a site passes
// every check of the module, each later step the checks that can fail on a
// fed-back state (the forcing of its row, and BEDCHA, which a step can leave
// incorrect, e.g. from NaN concentrations). The error reported is the one the
// loop above meets first. The shapes that only the series has get messages
// of their own, with identifiers "velmoran07m_steps:<name>" (SeriesDiagnostic).
//
// Checks run in this order: the input and output counts; per input in turn,
// the module's class checks (double, full, real) then the series shape of
// it; then site by site and step by step the checks of the loop. Sites run
// side by side on worker threads (VELMORAN_THREADS or the CPUs the process
// may run on); the steps of one site run in order on one thread.
//
// Use: call_mud_series with a SeriesOutputStore (one call, as the MEX
// adapter does), or the two halves: check_mud_series, then make the outputs
// at the sizes it gives, then run_mud_series (which can still fail, on a
// row or a state met during the run; the outputs are then to be dropped).
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"
#include "protocol/module_call.hpp"

namespace velmoran {

constexpr int SERIES_MAX_INPUTS = 4;
constexpr int SERIES_MAX_OUTPUTS = 5;

// The series' own messages, in the order of the checks.
enum class SeriesDiagnostic : int {
    inputCount,   // nrhs not 3 or 4
    outputCount,  // more than 5 outputs
    IN1size,      // not S x 17 or S x 17 x N with S, N >= 1
    IN1option,    // a row whose IOPT1 (truncated) is not 7 or 10
    CONC0size,    // N > 1 and CONC0 neither one CONC nor N x 21
    BEDCHA0size,  // a 3-d BEDCHA0 without one page per site, or more dimensions
    count
};
constexpr int SERIES_DIAGNOSTIC_COUNT = static_cast<int>(SeriesDiagnostic::count);

const CallMessage& series_diagnostic(SeriesDiagnostic d);

// Where the forcing is read: element c of step s at site n is
// columns[c][s * step_stride[c] + n * site_stride[c]] (strides in doubles;
// 0 repeats one value over the steps or the sites). An S x 17 x N IN1 is
// columns[c] = IN1 + S c, step stride 1, site stride 17 S; a front end with
// named arrays points at them where they are.
struct SeriesForcing {
    const double* columns[IN1_SIZE] = {};
    std::ptrdiff_t step_stride[IN1_SIZE] = {};
    std::ptrdiff_t site_stride[IN1_SIZE] = {};
};

// A checked call: the inputs as given (their data is read, never written)
// and the sizes of the series.
struct MudSeries {
    int nrhs = 0;
    std::size_t steps = 0;  // S
    std::size_t sites = 0;  // N
    ArgumentArray inputs[SERIES_MAX_INPUTS] = {};
    SeriesForcing forcing;
    bool conc_per_site = false;  // CONC0 is N x 21
    bool bed_per_site = false;   // BEDCHA0 is R x 3 x N
    bool in2_per_site = false;   // IN2 is N x 30
};

// Output buffers, column by column as the host stores arrays; a null pointer
// is an output not wanted. Every element of a given buffer is written.
struct MudSeriesOutputs {
    double* OUT3 = nullptr;    // S x 5 x N
    double* CONC = nullptr;    // N x 21
    double* BEDCHA = nullptr;  // 20 x 3 x N
    double* OUT1 = nullptr;    // S x 16 x N
    double* FLAG = nullptr;    // S x N: the quality flag of every step (its bits as a number)
};

// Where the run stopped on a module check (1-based, as the user counts;
// a front end that counts from 0 subtracts 1).
struct SeriesFailure {
    const CallMessage* error = nullptr;
    std::size_t site = 0;
    std::size_t step = 0;
};

// The counts and the shapes of the whole arrays. nullptr when the series can
// run; `series` is then filled.
const CallMessage* check_mud_series(int nlhs, int nrhs, const ArgumentArray* inputs,
                                    MudSeries& series);

// The same checks for a forcing given by element (S steps at N sites, both
// at least 1), and the inputs CONC0, BEDCHA0 and IN2 at positions 1 to 3 of
// `inputs` (position 0 is not read); nrhs counts IN1 as for
// check_mud_series. The forcing's rows are checked during the run, as those
// of an IN1.
const CallMessage* check_mud_series_forcing(int nlhs, int nrhs, const SeriesForcing& forcing,
                                            std::size_t steps, std::size_t sites,
                                            const ArgumentArray* inputs, MudSeries& series);

// A front end's hold on a running series, from another thread: setting
// `stop` leaves the sites not yet begun unrun (the outputs are then
// incomplete, to be dropped); `sites_done` counts the sites finished.
struct SeriesControl {
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> sites_done{0};
};

// Runs every site on `threads` threads (at least 1). On a failure no output
// is complete and the front end is to drop them.
SeriesFailure run_mud_series(const MudSeries& series, const MudSeriesOutputs& outputs, int threads,
                             SeriesControl* control = nullptr);

// Makes the output arrays of a series call; from the calling thread only.
class SeriesOutputStore {
public:
    // Output `position` (0-based) as a d0 x d1 x d2 real double array (d2 = 1:
    // a matrix); returns its data, which the call writes entirely.
    virtual double* make_array(int position, std::size_t d0, std::size_t d1, std::size_t d2) = 0;
    // The call failed after making its arrays: none of them is returned.
    virtual void drop_arrays() = 0;

protected:
    ~SeriesOutputStore() = default;
};

// One call of velmoran07m_steps with nrhs inputs and nlhs requested outputs.
// `threads` > 0 sets the thread count; 0 takes it as the module does (and
// may return the module's warning Diagnostic::threads). `failure`, when not
// null, receives the site and step of a failure met during the run.
CallResult call_mud_series(int nlhs, int nrhs, const ArgumentArray* inputs,
                           SeriesOutputStore& outputs, int threads = 0,
                           SeriesFailure* failure = nullptr, const InterruptibleRun& run_long = {});

// The same for a checked series (check_mud_series or
// check_mud_series_forcing): makes the outputs, runs, and drops the outputs
// on a failure. With `run_long`, the sites run through it (a front end that
// lets the user interrupt them); an interrupted run drops the outputs.
CallResult call_checked_mud_series(int nlhs, const MudSeries& series, SeriesOutputStore& outputs,
                                   int threads = 0, SeriesFailure* failure = nullptr,
                                   SeriesControl* control = nullptr,
                                   const InterruptibleRun& run_long = {});

// Output arrays in plain memory, for front ends without a host and tests.
class HeldSeriesOutputs final : public SeriesOutputStore {
public:
    struct Array {
        bool made = false;
        std::size_t dims[3] = {0, 0, 0};
        std::vector<double> values;
    };
    double* make_array(int position, std::size_t d0, std::size_t d1, std::size_t d2) override;
    void drop_arrays() override;

    Array arrays[SERIES_MAX_OUTPUTS];
};

}  // namespace velmoran
