/*
 * Runs a set of sand cases held in caller-supplied columns. Callers bind input and result arrays
 * by name, and run_cases then checks the whole set, decides on workers and chunk size, and hands
 * ranges of cases to run_range. Each range loads a case's inputs into a local array, runs it and
 * scatters the results into the bound columns. An unbound input falls back to its default and an
 * unbound result is skipped. Checking comes before any computing, so a refused set leaves the
 * result columns untouched.
 */
#include "callpath/cases.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "driver/case_driver.hpp"
#include "callpath/output_selection.hpp"
#include "callpath/work_chunks.hpp"

namespace velmoran {

namespace {

// Cases below which another thread costs more than it saves.
constexpr std::size_t MIN_CASES_PER_THREAD = 256;
// Cases a worker takes at a time. At most 512: one 4 KiB page of each result
// column, so that a chunk's writes fault in pages no other thread touches
// (threads writing into the same fresh page wait on each other's page
// faults). At least 64 (about 0.2 ms of work, so the shared counter is not
// contended), and otherwise eight chunks a worker, so that a small set
// still evens out across the threads.
constexpr std::size_t MAX_CASES_PER_CHUNK = 512;
constexpr std::size_t MIN_CASES_PER_CHUNK = 64;
constexpr std::size_t CHUNKS_PER_WORKER = 8;

// Divides the cases into eight chunks a worker, then clamps: 10000 cases on 4 workers give 10000 /
// 32 = 312, while 1000 on 3 give 41, raised to 64. `workers` must be at least 1, or this divides
// by zero.
std::size_t cases_per_chunk(std::size_t cases, std::size_t workers) {
    return std::clamp(cases / (CHUNKS_PER_WORKER * workers), MIN_CASES_PER_CHUNK,
                      MAX_CASES_PER_CHUNK);
}

int find_name(const LayoutElement* elements, int count, std::string_view name) {
    for (int k = 0; k < count; ++k)
        if (name == elements[k].name) return k;
    return -1;
}

bool reads_any_sand_option(int k) { return CASE_INPUT_USE[k].feeds_sand != 0; }

// One input of one case, for checks that don't need the whole case loaded. Its indexing must stay
// the same as load_case's, or the checks would look at other values than the run uses. It returns
// the column as given, without load_case's conversion of the significant wave height.
double value_at(const InputColumns& in, int k, std::size_t c) {
    const InputColumn& col = in.inputs[k];
    if (!col.data) return CASE_INPUT_USE[k].default_value;
    if (in.grid_rows == 0) return col.data[static_cast<std::ptrdiff_t>(c) * col.stride];
    const auto i = static_cast<std::ptrdiff_t>(c % in.grid_rows);
    const auto j = static_cast<std::ptrdiff_t>(c / in.grid_rows);
    return col.data[i * col.stride + j * col.outer_stride];
}

std::string quoted(const char* name) { return std::string("'") + name + "'"; }

// An index of -1 marks a refusal of the set as a whole; check_cases passes the case number when a
// single case is to blame.
Refusal refuse(const char* identifier, std::string message, std::ptrdiff_t index = -1) {
    return Refusal{identifier, std::move(message), index, -1};
}

// Holds references to the caller's columns, so it must not outlive the run_cases call that builds
// it.
struct CaseJob {
    const InputColumns& in;
    const ResultColumns& out;
    CaseRunOptions options;
};

// Computes cases first to last - 1. Its working arrays are local and it writes only elements k of
// its own range, so calls on disjoint ranges can run at the same time.
void run_range(const CaseJob& job, std::size_t first, std::size_t last) {
    CaseOutputs result;
    // Sand cases pass CONC and BEDCHA through untouched and have no IN2
    // overrides.
    double CONC[CLASS_COUNT] = {};
    double BEDCHA[BED_SIZE] = {};
    static constexpr double NO_OVERRIDES[IN2_SIZE] = {};
    double values[CASE_INPUT_COUNT];
    const ResultColumns& o = job.out;
    for (std::size_t k = first; k < last; ++k) {
        load_case(job.in, k, values);
        run_case(case_inputs_from(values), CONC, BEDCHA, NO_OVERRIDES, result, nullptr,
                 job.options);
        for (int c = 0; c < OUT1_SIZE; ++c)
            if (double* p = o.outputs[c]) p[k] = result.OUT1[c];
        // The OUT2 columns follow the OUT1 columns in `outputs`, so the element table that
        // ResultColumns::set searches has to keep that order.
        for (int c = 0; c < OUT2_SIZE; ++c)
            if (double* p = o.outputs[OUT1_SIZE + c]) p[k] = result.OUT2[c];
        if (o.bedform_code) o.bedform_code[k] = static_cast<std::int32_t>(result.bedform_code);
        if (o.quality_flag) o.quality_flag[k] = result.quality_flag;
    }
}

}  // namespace

// Binds a column to a case input; an unknown name returns false and changes nothing. Strides count
// doubles, not bytes, and a stride of 0 repeats one value for every case. Null data puts the input
// back on its default.
bool InputColumns::set(std::string_view name, const double* data, std::ptrdiff_t stride,
                      std::ptrdiff_t outer) {
    const int k = find_name(CASE_INPUT_ELEMENTS, CASE_INPUT_COUNT, name);
    if (k < 0) return false;
    inputs[k] = InputColumn{data, stride, outer};
    return true;
}

bool ResultColumns::set(std::string_view name, double* data) {
    const int k = find_name(CASE_OUTPUT_ELEMENTS, CASE_OUTPUT_COUNT, name);
    if (k < 0) return false;
    outputs[k] = data;
    return true;
}

// The two int32 results have their own setter because `set` takes only double columns; any other
// name returns false.
bool ResultColumns::set_code(std::string_view name, std::int32_t* data) {
    if (name == "bedform_code") {
        bedform_code = data;
    } else if (name == "quality_flag") {
        quality_flag = data;
    } else {
        return false;
    }
    return true;
}

void load_case(const InputColumns& in, std::size_t k, double (&values)[CASE_INPUT_COUNT]) {
    if (in.grid_rows == 0) {
        const auto s = static_cast<std::ptrdiff_t>(k);
        for (int c = 0; c < CASE_INPUT_COUNT; ++c) {
            const InputColumn& col = in.inputs[c];
            values[c] = col.data ? col.data[s * col.stride] : CASE_INPUT_USE[c].default_value;
        }
    } else {
        // Row i and column j of the grid, once for every input.
        const auto i = static_cast<std::ptrdiff_t>(k % in.grid_rows);
        const auto j = static_cast<std::ptrdiff_t>(k / in.grid_rows);
        for (int c = 0; c < CASE_INPUT_COUNT; ++c) {
            const InputColumn& col = in.inputs[c];
            values[c] = col.data ? col.data[i * col.stride + j * col.outer_stride]
                                 : CASE_INPUT_USE[c].default_value;
        }
    }
    // A sea state given as its significant height: the model's one wave.
    if (in.inputs[case_input::significant_wave_height].data)
        values[case_input::wave_height] =
            wave_significant_to_linear(values[case_input::significant_wave_height]);
}

// Looks only at which columns are bound, not at their values. A wave period without a height
// passes.
Refused check_sea_state(const InputColumns& in) {
    const bool height = in.inputs[case_input::wave_height].data != nullptr;
    const bool significant = in.inputs[case_input::significant_wave_height].data != nullptr;
    if (height && significant)
        return refuse(refusal_id::exclusive,
                      "'wave_height' and 'significant_wave_height' are both given: give one (the "
                      "linear wave, or the significant height H_s of a sea, taken as the wave of "
                      "height H_s / sqrt(2))");
    if ((height || significant) && !in.inputs[case_input::wave_period].data)
        return refuse(refusal_id::wave_period,
                      std::string(significant ? "'significant_wave_height'" : "'wave_height'") +
                          " is given without 'wave_period' (s): a wave needs both");
    return std::nullopt;
}

// Writes the indices in ascending order and returns how many there are; entries past that count
// are left as they were.
int inputs_read(CaseOption option, int (&inputs)[CASE_INPUT_COUNT]) {
    int n = 0;
    for (int k = 0; k < CASE_INPUT_COUNT; ++k)
        if (option_reads(option, k)) inputs[n++] = k;
    return n;
}

// Returns the first refusal found, going from the set as a whole to the single cases, or nullopt
// when the set can run.
Refused check_cases(const InputColumns& in) {
    if (in.count == 0) return refuse(refusal_id::count, "there are no cases (count 0)");
    // A NaN default marks an input that has none, so it must be bound if some sand option reads
    // it, even when no case here uses that option.
    for (int k = 0; k < CASE_INPUT_COUNT; ++k)
        if (!in.inputs[k].data && reads_any_sand_option(k) &&
            std::isnan(CASE_INPUT_USE[k].default_value))
            return refuse(refusal_id::missing,
                          quoted(CASE_INPUT_ELEMENTS[k].name) + " must be given (" +
                              CASE_INPUT_ELEMENTS[k].unit + "): it has no default");
    if (Refused refused = check_sea_state(in)) return refused;
    for (std::size_t c = 0; c < in.count; ++c) {
        const double option = value_at(in, case_input::IOPT1, c);
        // Tested before the formula range so that a mud option gets the message that explains it
        // rather than the general one.
        if (is_cohesive(decode_case_option(option)))
            return refuse(refusal_id::mud_option,
                          "case " + std::to_string(c) + ": IOPT1 = " + std::to_string(truncate_to_int32(option)) +
                              " is the mud algorithm, which runs at mud sites with a bed; these "
                              "are sand cases (IOPT1 1 to " +
                              std::to_string(TRANSPORT_FORMULA_COUNT) + ")",
                          static_cast<std::ptrdiff_t>(c));
        // The range test is negated as a whole so that a NaN, which fails every comparison, is
        // refused too; 2.5 is refused for not being whole.
        if (in.formulas_only && !(option >= 1.0 && option <= TRANSPORT_FORMULA_COUNT &&
                                  option == std::trunc(option)))
            return refuse(refusal_id::formula,
                          "case " + std::to_string(c) +
                              ": IOPT1 must be a transport formula, 1 to " +
                              std::to_string(TRANSPORT_FORMULA_COUNT),
                          static_cast<std::ptrdiff_t>(c));
    }
    return std::nullopt;
}

Refused run_cases(const InputColumns& in, const ResultColumns& out, int threads, RunWatch* watch) {
    if (Refused refused = check_cases(in)) return refused;
    // The classification only when its code or the flag (whose bit of the
    // description reads it) is wanted, the sand chain's steps only as the
    // results wanted read them.
    const CaseJob job{in, out,
                      CaseRunOptions{
                          .bedform_code = out.bedform_code != nullptr || out.quality_flag != nullptr,
                          .steps = sand_chain_steps_for(out),
                      }};
    const std::size_t n = in.count;
    std::size_t workers = static_cast<std::size_t>(std::max(1, threads));
    // Allows one worker per 256 full cases, and at least one: 1000 cases with 8 threads asked for
    // use 3 workers, 200 cases use 1. A thread count of zero or below also counts as 1.
    workers = std::min(workers, std::max<std::size_t>(1, n / MIN_CASES_PER_THREAD));
    run_in_chunks(n, cases_per_chunk(n, workers), static_cast<int>(workers),
                  [&](std::size_t first, std::size_t last) {
                      // The stop flag is read once per chunk, so a chunk already started runs to
                      // its end. Chunks skipped after a stop leave their results unwritten and are
                      // not added to `done`, yet run_cases still returns nullopt; a caller that
                      // stops a run has to account for that itself.
                      if (watch && watch->stop.load(std::memory_order_relaxed)) return;
                      run_range(job, first, last);
                      // Relaxed order is enough for a progress count, but a thread that reads
                      // `done` during the run must not take it as a sign that the results are
                      // visible to it.
                      if (watch) watch->done.fetch_add(last - first, std::memory_order_relaxed);
                  },
                  watch != nullptr);
    return std::nullopt;
}

}  // namespace velmoran
