#include "callpath/mud_sites.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <new>
#include <string>

#include "callpath/mud_state.hpp"
#include "cohesive/bed_layers.hpp"
#include "driver/case_driver.hpp"
#include "driver/input_check.hpp"
#include "ground/quality_flags.hpp"
#include "callpath/work_chunks.hpp"

namespace velmoran {

namespace {

// Site-steps a worker takes at a time, in whole sites.
constexpr std::size_t STEPS_PER_CHUNK = 64;
// Site-steps below which another thread costs more than it saves.
constexpr std::size_t MIN_STEPS_PER_THREAD = 256;


// The forcing of site n at step s.
void load_site(const InputColumns& f, std::size_t n, std::size_t s, double (&v)[CASE_INPUT_COUNT]) {
    const auto site = static_cast<std::ptrdiff_t>(n);
    const auto step = static_cast<std::ptrdiff_t>(s);
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) {
        const InputColumn& c = f.inputs[k];
        v[k] = c.data ? c.data[site * c.stride + step * c.outer_stride]
                      : CASE_INPUT_USE[k].default_value;
    }
    if (f.inputs[case_input::significant_wave_height].data)
        v[case_input::wave_height] = wave_significant_to_linear(v[case_input::significant_wave_height]);
}

// The checks of one site's step that refuse the call, in order: the
// option, the inputs it must be given. What a site is given beyond them
// is its own: an unusable value is that site's NaN and flag (step_site).
Refused check_site(const InputColumns& f, const double (&v)[CASE_INPUT_COUNT], std::size_t n,
                   std::ptrdiff_t step) {
    const CaseOption option = decode_case_option(v[case_input::IOPT1]);
    if (!f.inputs[case_input::IOPT1].data)
        return site_refusal(refusal_id::missing, n, step,
                      "'IOPT1' must be given: 7 (the mud step after the boundary layer) or 10 "
                      "(under an imposed bed shear stress)");
    if (!is_cohesive(option))
        return site_refusal(refusal_id::sand_option, n, step,
                      "IOPT1 = " + exact_number(v[case_input::IOPT1]) +
                          " is not a mud option; a mud site runs IOPT1 = 7 or 10");
    if (f.inputs[case_input::wave_height].data &&
        f.inputs[case_input::significant_wave_height].data)
        return site_refusal(refusal_id::exclusive, n, step,
                      "'wave_height' and 'significant_wave_height' are both given: give one");
    for (int k = 0; k < CASE_INPUT_COUNT; ++k)
        if (!f.inputs[k].data && option_reads(option, k) &&
            std::isnan(CASE_INPUT_USE[k].default_value))
            return site_refusal(refusal_id::missing, n, step,
                          std::string("'") + CASE_INPUT_ELEMENTS[k].name + "' must be given (" +
                              CASE_INPUT_ELEMENTS[k].unit + "): IOPT1 = " +
                              (option == CaseOption::mud_imposed_stress ? "10" : "7") +
                              " reads it and it has no default");
    return std::nullopt;
}

void write_results(const MudResultColumns& r, std::size_t n, std::size_t s, const CaseOutputs& out) {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(n) * r.site_stride +
                              static_cast<std::ptrdiff_t>(s) * r.step_stride;
    for (int k = 0; k < OUT3_SIZE; ++k)
        if (double* p = r.out3[k]) p[at] = out.OUT3[k];
    for (int k = 0; k < OUT1_SIZE; ++k)
        if (double* p = r.out1[k]) p[at] = out.OUT1[k];
    if (r.quality_flag)
        r.quality_flag[static_cast<std::ptrdiff_t>(n) * r.flag_site_stride +
                       static_cast<std::ptrdiff_t>(s) * r.flag_step_stride] = out.quality_flag;
}

// The flag of a mud forcing the step cannot use, 0 for a usable one: a
// NaN is missing; a negative value (mass made in deposition, a NaN shear
// velocity), an infinite one, and a time step of 0 (a step of no duration
// has no rate: (eroded - deposited) / 0) are impossible.
std::int32_t mud_forcing_flag(double v, bool zero_allowed) {
    if (std::isnan(v)) return quality_input_missing;
    if (!is_usable_mud_forcing(v) || (!zero_allowed && v == 0.0)) return quality_input_impossible;
    return 0;
}

// One step of site n at step s on its state (conc, bed), as the module's
// call runs it. A site whose time step or imposed stress the step cannot
// use is run as with that value NaN: the driver then withholds the mud
// step (NaN results, the state as it was) and the flag says why. A step
// whose state comes out as no later step could take it (a surface density
// rounded to 0, a stress that overflowed) is undone the same way, flagged
// impossible, so that every state a step returns passes the next check.
void step_site(const InputColumns& f, std::size_t n, std::size_t s, double* conc, double* bed,
               const double* in2, const MudResultColumns& r) {
    double v[CASE_INPUT_COUNT];
    load_site(f, n, s, v);
    const bool imposed = decode_case_option(v[case_input::IOPT1]) == CaseOption::mud_imposed_stress;
    const std::int32_t dt_flag = mud_forcing_flag(v[case_input::time_step], false);
    const std::int32_t stress_flag =
        imposed ? mud_forcing_flag(v[case_input::imposed_bed_shear_stress], true) : 0;
    CaseOutputs out;
    std::int32_t flag = dt_flag | stress_flag;
    if (flag == 0) {
        const bool undone = step_keeping_usable_state(conc, bed, [&](bool withhold) {
            if (withhold) {
                flag = out.quality_flag | quality_input_impossible;
                v[case_input::time_step] = std::numeric_limits<double>::quiet_NaN();
            }
            run_case(case_inputs_from(v), conc, bed, in2, out, nullptr);
        });
        if (undone) out.quality_flag = flag;
        write_results(r, n, s, out);
        return;
    }
    // The other inputs' own missing and impossible bits, as the driver's
    // check gives them with these two values usable.
    double usable[CASE_INPUT_COUNT];
    std::copy(v, v + CASE_INPUT_COUNT, usable);
    usable[case_input::time_step] = 1.0;
    usable[case_input::imposed_bed_shear_stress] = 0.0;
    const std::int32_t others = check_case_inputs_in_full(case_inputs_from(usable)).quality_flag;
    if (dt_flag) v[case_input::time_step] = std::numeric_limits<double>::quiet_NaN();
    if (stress_flag) v[case_input::imposed_bed_shear_stress] = std::numeric_limits<double>::quiet_NaN();
    run_case(case_inputs_from(v), conc, bed, in2, out, nullptr);
    out.quality_flag = flag | others | (out.quality_flag & ~quality_input_missing);
    write_results(r, n, s, out);
}

}  // namespace

Refused MudSites::create(std::size_t sites, const MudStateColumns& first,
                         std::unique_ptr<MudSites>& made) {
    made.reset();
    if (sites == 0) return Refusal{refusal_id::count, "there are no mud sites (count 0)", -1, -1};
    if (!first.bed)
        return Refusal{refusal_id::missing, "the bed table of the sites must be given", -1, -1};
    if (first.bed_rows > static_cast<std::size_t>(BED_ROWS))
        return Refusal{refusal_id::bed,
                       "a bed table has at most " + std::to_string(BED_ROWS) + " rows, not " +
                           std::to_string(first.bed_rows),
                       -1, -1};
    std::unique_ptr<MudSites> m(new (std::nothrow) MudSites);
    if (!m) return Refusal{refusal_id::memory, "out of memory for the mud sites", -1, -1};
    try {
        m->conc_.assign(sites * CLASS_COUNT, 0.0);
        m->bed_.assign(sites * BED_SIZE, 0.0);
        m->in2_.assign(sites * IN2_SIZE, 0.0);
    } catch (const std::bad_alloc&) {
        return Refusal{refusal_id::memory,
                       "out of memory for " + std::to_string(sites) + " mud sites", -1, -1};
    }
    m->sites_ = sites;
    for (std::size_t n = 0; n < sites; ++n) {
        const auto site = static_cast<std::ptrdiff_t>(n);
        if (first.conc)
            for (int c = 0; c < CLASS_COUNT; ++c)
                m->conc_[n * CLASS_COUNT + c] =
                    first.conc[site * first.conc_site + c * first.conc_class];
        double* bed = &m->bed_[n * BED_SIZE];
        for (int j = 0; j < 3; ++j)
            for (std::size_t r = 0; r < first.bed_rows; ++r)
                bed[r + BED_ROWS * j] = first.bed[site * first.bed_site +
                                                  static_cast<std::ptrdiff_t>(r) * first.bed_row +
                                                  j * first.bed_column];
        if (first.in2)
            for (int e = 0; e < IN2_SIZE; ++e)
                m->in2_[n * IN2_SIZE + e] = first.in2[site * first.in2_site + e * first.in2_element];
        if (Refused r = check_mud_state(&m->conc_[n * CLASS_COUNT], bed, &m->in2_[n * IN2_SIZE], n, -1))
            return r;
    }
    made = std::move(m);
    return std::nullopt;
}

Refused MudSites::step(const InputColumns& forcing, const MudResultColumns& results, int threads,
                       RunWatch* watch) {
    // Every site is checked before any runs: a refused step changes nothing.
    double v[CASE_INPUT_COUNT];
    for (std::size_t n = 0; n < sites_; ++n) {
        load_site(forcing, n, 0, v);
        if (Refused r = check_site(forcing, v, n, -1)) return r;
    }
    std::size_t workers = static_cast<std::size_t>(std::max(1, threads));
    workers = std::min({workers, sites_, std::max<std::size_t>(1, sites_ / MIN_STEPS_PER_THREAD)});
    run_in_chunks(sites_, STEPS_PER_CHUNK, static_cast<int>(workers),
                  [&](std::size_t first, std::size_t last) {
                      if (watch && watch->stop.load(std::memory_order_relaxed)) return;
                      for (std::size_t n = first; n < last; ++n)
                          step_site(forcing, n, 0, &conc_[n * CLASS_COUNT], &bed_[n * BED_SIZE],
                                    &in2_[n * IN2_SIZE], results);
                      if (watch) watch->done.fetch_add(last - first, std::memory_order_relaxed);
                  },
                  watch != nullptr);
    return std::nullopt;
}

Refused MudSites::run_steps(const InputColumns& forcing, std::size_t steps,
                            const MudResultColumns& results, int threads, RunWatch* watch) {
    const std::size_t N = sites_, S = steps;
    if (S == 0) return std::nullopt;
    // Each site runs its steps on a copy of its state; the copies replace the
    // state only when every site ran every step.
    std::vector<double> conc, bed;
    try {
        conc = conc_;
        bed = bed_;
    } catch (const std::bad_alloc&) {
        return Refusal{refusal_id::memory, "out of memory for the steps of the mud sites", -1, -1};
    }
    constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();
    // The refusal a loop over the sites, then their steps, meets first: that
    // of the lowest site. Sites above one that failed are not run.
    std::atomic<std::size_t> failed_site{NONE};
    std::mutex lock;
    Refused failure;
    auto run_site = [&](std::size_t n) -> Refused {
        double v[CASE_INPUT_COUNT];
        for (std::size_t s = 0; s < S; ++s) {
            if (watch && s % 1024 == 1023 && watch->stop.load(std::memory_order_relaxed))
                return std::nullopt;
            load_site(forcing, n, s, v);
            if (Refused r = check_site(forcing, v, n, static_cast<std::ptrdiff_t>(s))) return r;
            step_site(forcing, n, s, &conc[n * CLASS_COUNT], &bed[n * BED_SIZE], &in2_[n * IN2_SIZE],
                      results);
        }
        return std::nullopt;
    };
    std::size_t workers = static_cast<std::size_t>(std::max(1, threads));
    workers = std::min({workers, N, std::max<std::size_t>(1, S * N / MIN_STEPS_PER_THREAD)});
    const std::size_t chunk = std::max<std::size_t>(1, STEPS_PER_CHUNK / S);
    run_in_chunks(N, chunk, static_cast<int>(workers), [&](std::size_t first, std::size_t last) {
        for (std::size_t n = first; n < last; ++n) {
            if (n > failed_site.load(std::memory_order_relaxed)) return;
            if (watch && watch->stop.load(std::memory_order_relaxed)) return;
            Refused r = run_site(n);
            if (!r) {
                if (watch) watch->done.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            std::lock_guard<std::mutex> guard(lock);
            if (!failure || r->index < failure->index) failure = std::move(r);
            failed_site.store(std::min(failed_site.load(), n), std::memory_order_relaxed);
            return;
        }
    }, watch != nullptr);
    if (failure) return failure;
    if (watch && watch->stop.load(std::memory_order_relaxed)) return std::nullopt;
    conc_.swap(conc);
    bed_.swap(bed);
    return std::nullopt;
}

}  // namespace velmoran
