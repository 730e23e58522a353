// Mud beds at many sites, each advanced a time step at a time: the typed
// call path's mud object. It owns every site's state (the suspended mud of
// the 21 settling classes, the bed table of 20 layer tops, an IN2 of
// parameter overrides) and steps it from forcing given by name, as the
// module advances CONC and BEDCHA fed back from call to call: every number
// is bit for bit that loop's.
//
//   MudStateColumns first;  first.bed = bed0; first.bed_rows = 3; ...
//   std::unique_ptr<MudSites> mud;
//   if (Refused r = MudSites::create(n, first, mud)) ...
//   InputColumns forcing;  forcing.count = n;  forcing.set("IOPT1", &ten, 0); ...
//   forcing.set("imposed_bed_shear_stress", tau, 1);
//   mud->step(forcing, results, threads);
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "callpath/cases.hpp"
#include "callpath/mud_state.hpp"
#include "callpath/refusal.hpp"
#include "ground/case_layout.hpp"

namespace velmoran {

// Where the first state of site n is (strides in doubles, 0 repeats one
// value for every site):
//   conc[n * conc_site + c * conc_class], class c = 0..20 (kg/m^3); null:
//     no suspended mud;
//   bed[n * bed_site + r * bed_row + j * bed_column], row r < bed_rows of a
//     table of at most 20 rows and columns j = layer_top_depth (m),
//     critical_erosion_stress (Pa), dry_density (kg/m^3); the rows after
//     bed_rows are 0;
//   in2[n * in2_site + e * in2_element], e = 0..29 (the override switch,
//     then the parameters); null: no overrides.
struct MudStateColumns {
    const double* conc = nullptr;
    std::ptrdiff_t conc_site = 0, conc_class = 1;
    const double* bed = nullptr;
    std::ptrdiff_t bed_site = 0, bed_row = 1, bed_column = BED_ROWS;
    std::size_t bed_rows = BED_ROWS;
    const double* in2 = nullptr;
    std::ptrdiff_t in2_site = 0, in2_element = 1;
};

// Where the results of site n at step s go: p[n * site_stride + s *
// step_stride] for each non-null p (the OUT3 and OUT1 elements by name);
// the site's quality flag (bits of ground/quality_flags.hpp) at
// quality_flag[n * flag_site_stride + s * flag_step_stride].
struct MudResultColumns {
    double* out3[OUT3_SIZE] = {};  // by out3::
    double* out1[OUT1_SIZE] = {};  // by out1::
    std::ptrdiff_t site_stride = 1;
    std::ptrdiff_t step_stride = 0;
    std::int32_t* quality_flag = nullptr;
    std::ptrdiff_t flag_site_stride = 1;
    std::ptrdiff_t flag_step_stride = 0;
};

// A mud forcing (a time step, an imposed stress) that the step can use: 0
// or more and finite (-0 is 0). A negative time step would create mass in
// deposition, and a negative or NaN stress turns the suspended mud into NaN.
inline bool is_usable_mud_forcing(double v) { return is_finite_not_negative(v); }

class MudSites {
public:
    // The sites with their first state. Refusals: no site (refusal_id::count),
    // no bed (missing), the first site whose state check_mud_state refuses
    // (concentration, bed, parameter; callpath/mud_state.hpp), out of
    // memory (memory).
    static Refused create(std::size_t sites, const MudStateColumns& first,
                          std::unique_ptr<MudSites>& made);

    std::size_t sites() const { return sites_; }

    // One step at every site: the forcing's column k is site k's value
    // (forcing.count must be sites()). The inputs each site's option reads
    // (inputs_read: IOPT1 7 or 10) take their defaults where not given.
    // Refusals, of the first site in site order that breaks one, before any
    // site runs (a refused step changes no site): an option that is not 7
    // or 10 (sand_option), a required input not given (missing).
    // Everything else a site is given is that site's own: a forcing the
    // step cannot use (a NaN, an impossible value such as a negative depth;
    // a time step that is not finite and positive; under IOPT1 = 10 an
    // imposed stress that is not finite or is negative) gives that site
    // NaN results, its state as it was and its quality flag
    // (quality_input_missing, quality_input_impossible); the other sites
    // step as they would alone. A step whose state would come out failing
    // check_mud_state is undone the same way (flagged impossible), so the
    // state always passes it.
    Refused step(const InputColumns& forcing, const MudResultColumns& results, int threads,
                 RunWatch* watch = nullptr);

    // `steps` steps in turn: the forcing of site n at step s is column
    // data[n * stride + s * outer_stride] (forcing.grid_rows is not used).
    // A refusal names the first site (then step) in that order; the sites
    // are then left as they were and the results are not to be used.
    Refused run_steps(const InputColumns& forcing, std::size_t steps,
                      const MudResultColumns& results, int threads, RunWatch* watch = nullptr);

    // The state of site n: 21 concentrations (kg/m^3), the 20 x 3 bed table
    // column by column, the 30 elements of its IN2.
    const double* conc(std::size_t n) const { return &conc_[n * CLASS_COUNT]; }
    const double* bed(std::size_t n) const { return &bed_[n * BED_SIZE]; }
    const double* in2(std::size_t n) const { return &in2_[n * IN2_SIZE]; }

private:
    MudSites() = default;
    std::size_t sites_ = 0;
    std::vector<double> conc_, bed_, in2_;
};

}  // namespace velmoran
