#include "protocol/mud_series.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>

#include "callpath/mud_sites.hpp"
#include "callpath/mud_state.hpp"
#include "driver/case_driver.hpp"
#include "driver/input_check.hpp"
#include "ground/quality_flags.hpp"
#include "protocol/matrix_runner.hpp"
#include "callpath/work_chunks.hpp"
#include "cohesive/bed_layers.hpp"

namespace velmoran {

namespace {

// The flag of an IN1 row's mud forcing that the step cannot use: missing
// (a NaN) or impossible (negative or infinite), as withheld; 0 if usable.
std::int32_t unusable_mud_forcing_flag(const double row[IN1_SIZE]) {
    std::int32_t flag = 0;
    const auto rule = [&](double v) {
        if (std::isnan(v)) flag |= quality_input_missing;
        else if (!is_usable_mud_forcing(v)) flag |= quality_input_impossible;
    };
    if (truncate_to_int32(row[0]) == 10) rule(row[in1::current_speed]);
    rule(row[in1::time_step]);
    return (flag & quality_input_missing) ? quality_input_missing : flag;
}

// The missing and impossible bits of the row's other inputs (a withheld
// forcing read as usable).
std::int32_t others_flag(const double row[IN1_SIZE]) {
    double usable[IN1_SIZE];
    std::copy(row, row + IN1_SIZE, usable);
    usable[in1::time_step] = 1.0;
    if (truncate_to_int32(row[0]) == 10) usable[in1::current_speed] = 0.0;
    return check_case_inputs_in_full(decode_case_inputs(usable)).quality_flag;
}


#define SERIES_ID(name) "velmoran07m_steps:" #name
const CallMessage MESSAGES[] = {
    {SERIES_ID(inputCount), "VELMORAN07M_STEPS requires 3 or 4 input arguments"},
    {SERIES_ID(outputCount),
     "VELMORAN07M_STEPS returns at most 5 output arguments (OUT3, CONC, BEDCHA, OUT1 and FLAG)"},
    {SERIES_ID(IN1size),
     "IN1 must be S x 17 (one site) or S x 17 x N (N sites), one row per time step"},
    {SERIES_ID(IN1option),
     "With VELMORAN07M_STEPS every row of IN1 must have IOPT1=7 or 10 (cohesive sediment "
     "algorithm)"},
    {SERIES_ID(CONC0size),
     "CONC0 must be a 1 x 21 matrix (for every site) or N x 21 (one row per site)"},
    {SERIES_ID(BEDCHA0size),
     "BEDCHA0 must have at most 3 dimensions and, with 3, one page per site (N pages)"},
};
#undef SERIES_ID
static_assert(sizeof MESSAGES / sizeof MESSAGES[0] == SERIES_DIAGNOSTIC_COUNT,
              "one message per diagnostic, in its order");

const CallMessage* fail(SeriesDiagnostic d) { return &MESSAGES[static_cast<int>(d)]; }

// Steps a worker takes at a time, in whole sites: a site of many steps is
// a chunk of its own.
constexpr std::size_t STEPS_PER_CHUNK = 64;
// Steps below which another thread costs more than it saves.
constexpr std::size_t MIN_STEPS_PER_THREAD = 256;

bool is_mud_option(double first_element) { return is_cohesive(decode_case_option(first_element)); }

// The array as the module sees it: rows x (every other dimension).
ArgumentArray module_view(const ArgumentArray& a) {
    ArgumentArray v = a;
    v.cols = a.cols * a.pages;
    v.pages = 1;
    v.dimensions = 2;
    return v;
}

// Runs the steps of site n; returns the first check it fails (0-based step
// in `step`), or nullptr (also when `control` stops it).
const CallMessage* run_site(const MudSeries& m, std::size_t n, const MudSeriesOutputs& o,
                            std::size_t& step, const SeriesControl* control) {
    const std::size_t S = m.steps, N = m.sites;
    const SeriesForcing& f = m.forcing;
    const double* at[IN1_SIZE];  // element c of step s of this site: at[c][s * step_stride[c]]
    for (int c = 0; c < IN1_SIZE; ++c) at[c] = f.columns[c] + static_cast<std::ptrdiff_t>(n) * f.site_stride[c];
    double row[IN1_SIZE];
    double conc_row[CLASS_COUNT];
    double in2_row[IN2_SIZE];

    // The first step's arguments, as the loop passes them.
    ArgumentArray args[SERIES_MAX_INPUTS];
    args[0] = ArgumentArray{true, 1, IN1_SIZE, row};
    const ArgumentArray& conc0 = m.inputs[1];
    if (m.conc_per_site) {
        for (int k = 0; k < CLASS_COUNT; ++k) conc_row[k] = conc0.data[n + N * k];
        args[1] = ArgumentArray{true, 1, CLASS_COUNT, conc_row};
    } else {
        args[1] = module_view(conc0);
    }
    const ArgumentArray& bed0 = m.inputs[2];
    if (m.bed_per_site)
        args[2] = ArgumentArray{true, bed0.rows, bed0.cols, bed0.data + bed0.rows * bed0.cols * n};
    else
        args[2] = module_view(bed0);
    if (m.nrhs == 4) {
        const ArgumentArray& in2 = m.inputs[3];
        if (m.in2_per_site) {
            for (int k = 0; k < IN2_SIZE; ++k) in2_row[k] = in2.data[n + N * k];
            args[3] = ArgumentArray{true, 1, IN2_SIZE, in2_row};
        } else {
            args[3] = module_view(in2);
        }
    }

    CallBuffers b;
    CaseOutputs out;
    for (std::size_t s = 0; s < S; ++s) {
        step = s;
        // A stop leaves the site unfinished: its outputs are dropped.
        if (control && s % 1024 == 1023 && control->stop.load(std::memory_order_relaxed)) return nullptr;
        for (int c = 0; c < IN1_SIZE; ++c) row[c] = at[c][static_cast<std::ptrdiff_t>(s) * f.step_stride[c]];
        if (!is_mud_option(row[0])) return fail(SeriesDiagnostic::IN1option);
        // The module's checks at the first step. Later steps take the OUT6
        // and OUT7 of the step before and the same IN2: a step keeps its
        // state only when it passes those checks (step_keeping_usable_state),
        // so they are not made again.
        if (s == 0)
            if (const CallMessage* e = check_call_arguments(MAX_OUTPUTS, m.nrhs, args, b)) return e;
        const std::int32_t forced = unusable_mud_forcing_flag(row);
        withhold_unusable_mud_forcing(row);
        // A step whose state no later step could take is withheld, as in
        // the module's call: NaN results, the state as it was.
        std::int32_t spoilt = 0;
        step_keeping_usable_state(b.CONC, b.BEDCHA, [&](bool withhold) {
            if (withhold) {
                spoilt = out.quality_flag | quality_input_impossible;
                row[in1::time_step] = std::numeric_limits<double>::quiet_NaN();
            }
            run_case(row, b.CONC, b.BEDCHA, b.IN2, out, nullptr);
        });
        if (o.FLAG) {
            // A forcing withheld as impossible is flagged so, not as missing.
            std::int32_t flag = spoilt ? spoilt : out.quality_flag;
            if (forced == quality_input_impossible)
                flag = (flag & ~quality_input_missing) | forced | others_flag(row);
            o.FLAG[S * n + s] = static_cast<double>(flag);
        }
        if (o.OUT3) {
            double* p = o.OUT3 + S * OUT3_SIZE * n + s;
            for (int k = 0; k < OUT3_SIZE; ++k) p[S * k] = out.OUT3[k];
        }
        if (o.OUT1) {
            double* p = o.OUT1 + S * OUT1_SIZE * n + s;
            for (int k = 0; k < OUT1_SIZE; ++k) p[S * k] = out.OUT1[k];
        }
    }
    if (o.CONC)
        for (int k = 0; k < CLASS_COUNT; ++k) o.CONC[n + N * k] = b.CONC[k];
    if (o.BEDCHA) std::memcpy(o.BEDCHA + BED_SIZE * n, b.BEDCHA, sizeof b.BEDCHA);
    return nullptr;
}

}  // namespace

const CallMessage& series_diagnostic(SeriesDiagnostic d) { return MESSAGES[static_cast<int>(d)]; }

namespace {

// CONC0, BEDCHA0 and IN2 of a series of m.sites sites (inputs 1 to 3).
const CallMessage* check_states(const ArgumentArray* inputs, MudSeries& m) {
    const std::size_t N = m.sites;
    for (int i = 1; i < m.nrhs; ++i) m.inputs[i] = inputs[i];
    // One site: CONC0 and BEDCHA0 are the module's, with its checks.
    const ArgumentArray& conc = inputs[1];
    if (const CallMessage* e = check_argument_class(conc, 1)) return e;
    if (N > 1) {
        const bool one = conc.dimensions == 2 && std::min(conc.rows, conc.cols) == 1 &&
                         std::max(conc.rows, conc.cols) == static_cast<std::size_t>(CLASS_COUNT);
        m.conc_per_site = conc.dimensions == 2 && conc.rows == N &&
                          conc.cols == static_cast<std::size_t>(CLASS_COUNT);
        if (!one && !m.conc_per_site) return fail(SeriesDiagnostic::CONC0size);
    }

    const ArgumentArray& bed = inputs[2];
    if (const CallMessage* e = check_argument_class(bed, 2)) return e;
    if (bed.dimensions > 3 || (bed.dimensions == 3 && bed.pages != N))
        return fail(SeriesDiagnostic::BEDCHA0size);
    m.bed_per_site = bed.dimensions == 3;

    if (m.nrhs == 4) {
        const ArgumentArray& in2 = inputs[3];
        if (const CallMessage* e = check_argument_class(in2, 3)) return e;
        // N x 30, one row per site; any other shape is the module's IN2,
        // checked by the module's rules at the first step.
        m.in2_per_site = N > 1 && in2.dimensions == 2 && in2.rows == N &&
                         in2.cols == static_cast<std::size_t>(IN2_SIZE);
    }
    return nullptr;
}

}  // namespace

const CallMessage* check_mud_series(int nlhs, int nrhs, const ArgumentArray* inputs,
                                    MudSeries& m) {
    m = MudSeries{};
    if (nrhs != 3 && nrhs != 4) return fail(SeriesDiagnostic::inputCount);
    if (nlhs > SERIES_MAX_OUTPUTS) return fail(SeriesDiagnostic::outputCount);
    m.nrhs = nrhs;
    m.inputs[0] = inputs[0];

    const ArgumentArray& in1 = inputs[0];
    if (const CallMessage* e = check_argument_class(in1, 0)) return e;
    if (in1.dimensions > 3 || in1.cols != IN1_SIZE || in1.rows < 1 || in1.pages < 1)
        return fail(SeriesDiagnostic::IN1size);
    m.steps = in1.rows;
    m.sites = in1.pages;
    const std::size_t S = m.steps;
    for (int c = 0; c < IN1_SIZE; ++c) {
        m.forcing.columns[c] = in1.data + S * c;
        m.forcing.step_stride[c] = 1;
        m.forcing.site_stride[c] = static_cast<std::ptrdiff_t>(S * IN1_SIZE);
    }
    return check_states(inputs, m);
}

const CallMessage* check_mud_series_forcing(int nlhs, int nrhs, const SeriesForcing& forcing,
                                            std::size_t steps, std::size_t sites,
                                            const ArgumentArray* inputs, MudSeries& m) {
    m = MudSeries{};
    if (nrhs != 3 && nrhs != 4) return fail(SeriesDiagnostic::inputCount);
    if (nlhs > SERIES_MAX_OUTPUTS) return fail(SeriesDiagnostic::outputCount);
    if (steps < 1 || sites < 1) return fail(SeriesDiagnostic::IN1size);
    m.nrhs = nrhs;
    m.steps = steps;
    m.sites = sites;
    m.forcing = forcing;
    return check_states(inputs, m);
}

SeriesFailure run_mud_series(const MudSeries& m, const MudSeriesOutputs& o, int threads,
                             SeriesControl* control) {
    const std::size_t N = m.sites, S = m.steps;
    constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();
    // The failure the loop meets first: that of the lowest site. Sites above
    // one that failed are not run.
    std::atomic<std::size_t> failed_site{NONE};
    std::mutex lock;
    SeriesFailure failure;

    auto run_sites = [&](std::size_t first, std::size_t last) {
        for (std::size_t n = first; n < last; ++n) {
            if (n > failed_site.load(std::memory_order_relaxed)) return;
            if (control && control->stop.load(std::memory_order_relaxed)) return;
            std::size_t step = 0;
            const CallMessage* e = run_site(m, n, o, step, control);
            if (!e) {
                if (control) control->sites_done.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            std::lock_guard<std::mutex> guard(lock);
            if (!failure.error || n < failure.site - 1) failure = {e, n + 1, step + 1};
            failed_site.store(std::min(failed_site.load(), n), std::memory_order_relaxed);
            return;
        }
    };
    std::size_t workers = static_cast<std::size_t>(std::max(1, threads));
    workers = std::min({workers, N, std::max<std::size_t>(1, S * N / MIN_STEPS_PER_THREAD)});
    const std::size_t chunk = std::max<std::size_t>(1, STEPS_PER_CHUNK / S);
    run_in_chunks(N, chunk, static_cast<int>(workers), run_sites);
    return failure;
}

CallResult call_mud_series(int nlhs, int nrhs, const ArgumentArray* inputs,
                           SeriesOutputStore& outputs, int threads, SeriesFailure* where,
                           const InterruptibleRun& run_long) {
    CallResult result;
    MudSeries m;
    if ((result.error = check_mud_series(nlhs, nrhs, inputs, m))) return result;
    return call_checked_mud_series(nlhs, m, outputs, threads, where, nullptr, run_long);
}

CallResult call_checked_mud_series(int nlhs, const MudSeries& m, SeriesOutputStore& outputs,
                                   int threads, SeriesFailure* where, SeriesControl* control,
                                   const InterruptibleRun& run_long) {
    CallResult result;
    if (threads <= 0) {
        const ThreadChoice choice = requested_thread_count();
        threads = choice.count;
        if (choice.setting_ignored) result.warning = &diagnostic(Diagnostic::threads);
    }
    const std::size_t S = m.steps, N = m.sites;
    MudSeriesOutputs o;
    o.OUT3 = outputs.make_array(0, S, OUT3_SIZE, N);  // also when no output is requested
    if (nlhs >= 2) o.CONC = outputs.make_array(1, N, CLASS_COUNT, 1);
    if (nlhs >= 3) o.BEDCHA = outputs.make_array(2, BED_ROWS, 3, N);
    if (nlhs >= 4) o.OUT1 = outputs.make_array(3, S, OUT1_SIZE, N);
    if (nlhs >= 5) o.FLAG = outputs.make_array(4, S, N, 1);
    SeriesFailure f;
    if (!run_long || S * N < INTERRUPTIBLE_MIN_STEPS) {
        f = run_mud_series(m, o, threads, control);
    } else {
        SeriesControl own;
        SeriesControl* c = control ? control : &own;
        if (run_long([&] { f = run_mud_series(m, o, threads, c); }, c->stop)) {
            outputs.drop_arrays();
            result.interrupted = true;
            result.warning = nullptr;
            return result;
        }
    }
    if (where) *where = f;
    if (f.error) {
        outputs.drop_arrays();
        result.error = f.error;
        result.warning = nullptr;
    }
    return result;
}

double* HeldSeriesOutputs::make_array(int position, std::size_t d0, std::size_t d1,
                                      std::size_t d2) {
    Array& a = arrays[position];
    a.made = true;
    a.dims[0] = d0;
    a.dims[1] = d1;
    a.dims[2] = d2;
    a.values.assign(d0 * d1 * d2, 0.0);
    return a.values.data();
}

void HeldSeriesOutputs::drop_arrays() {
    for (Array& a : arrays) a = Array{};
}

}  // namespace velmoran
