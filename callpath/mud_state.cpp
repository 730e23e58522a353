/*
 * Decides whether the state of a mud site can be stepped, and words the refusal when it cannot.
 * check_mud_state goes through concentrations, bed table and parameter overrides in that order and
 * stops at the first failure, which it reports with site, step and offending value. state_usable
 * judges concentrations and bed alike but answers only yes or no and leaves the overrides out.
 */
#include "callpath/mud_state.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "cohesive/bed_layers.hpp"

namespace velmoran {

const char* const BED_CHECK_TEXT =
    "the bed table fails the bed check (layer_top_depth 0 in the first row, then not "
    "decreasing; critical_erosion_stress > 0 and dry_density in (0, 4000) in every layer; the "
    "rows after the last layer all 0)";

// Seventeen significant digits read back as the same double, so a value just past a limit does not
// print as the limit itself; 0.1 gives 0.10000000000000001.
std::string exact_number(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.17g", v);
    return s;
}

// A negative step is left out of the text but still stored. MudSites::run_steps compares the
// stored site index to keep the refusal of the lowest site.
Refusal site_refusal(const char* identifier, std::size_t site, std::ptrdiff_t step, std::string text) {
    std::string p = "site " + std::to_string(site);
    if (step >= 0) p += ", step " + std::to_string(step);
    return Refusal{identifier, p + ": " + text, static_cast<std::ptrdiff_t>(site), step};
}

const char* parameter_range_text(ParameterRange range) {
    switch (range) {
        case ParameterRange::finite: return "finite";
        case ParameterRange::not_negative: return "finite and not negative";
        case ParameterRange::positive: return "finite and positive";
        case ParameterRange::fraction: return "in 0 to 1";
        case ParameterRange::bed_density: return "in (0, 4000) kg/m^3";
        case ParameterRange::int32: return "finite and within the 32-bit integers";
    }
    return "";
}

bool parameter_in_range(ParameterRange range, double v) {
    switch (range) {
        case ParameterRange::finite: return std::isfinite(v);
        case ParameterRange::not_negative: return is_finite_not_negative(v);
        // Infinity would pass v > 0 alone, hence isfinite; the two-sided ranges below shut it out
        // themselves, and NaN fails every comparison.
        case ParameterRange::positive: return std::isfinite(v) && v > 0.0;
        case ParameterRange::fraction: return v >= 0.0 && v <= 1.0;
        case ParameterRange::bed_density: return v > 0.0 && v < 4000.0;
        // Truncation toward 0 keeps (-2^31 - 1, 2^31) in range.
        case ParameterRange::int32: return v > -2147483649.0 && v < 2147483648.0;
    }
    return false;
}

Refused check_mud_state(const double* conc, const double* bed, const double* in2,
                        std::size_t site, std::ptrdiff_t step) {
    if (conc)
        for (int c = 0; c < CLASS_COUNT; ++c)
            if (!is_finite_not_negative(conc[c]))
                return site_refusal(refusal_id::concentration, site, step,
                              "suspended_mud_concentration of class " + std::to_string(c) +
                                  " must be finite and not negative (kg/m^3), not " +
                                  exact_number(conc[c]));
    // Elements go before the layer check so that a bad number is refused by column, row and value.
    // Unlike conc and in2, bed must not be null.
    for (int j = 0; j < 3; ++j)
        for (int r = 0; r < BED_ROWS; ++r)
            if (!is_finite_not_negative(bed[r + BED_ROWS * j]))
                return site_refusal(refusal_id::bed, site, step,
                              std::string(BEDCHA_COLUMNS[j].name) + " of row " + std::to_string(r) +
                                  " of the bed table must be finite and not negative (" +
                                  BEDCHA_COLUMNS[j].unit + "), not " +
                                  exact_number(bed[r + BED_ROWS * j]));
    if (!check_bed_layers(bed, BED_ROWS)) return site_refusal(refusal_id::bed, site, step, BED_CHECK_TEXT);
    if (const int p = in2 ? first_parameter_out_of_range(in2) : -1; p >= 0)
        return site_refusal(refusal_id::parameter, site, step,
                            std::string("the IN2 override of ") + IN2_ELEMENTS[1 + p].name + " must be " +
                                parameter_range_text(IN2_RULES[p].range) + " (" + IN2_RULES[p].reason +
                                "), or -999 for its default, not " + exact_number(in2[1 + p]));
    return std::nullopt;
}

// The index returned leaves out the switch: parameter p is in2[1 + p]. With the switch at 0 the
// parameters are not looked at, even a NaN.
int first_parameter_out_of_range(const double* in2) {
    if (in2[0] == 0.0) return -1;
    for (int p = 0; p < COHESIVE_PARAMETER_COUNT; ++p) {
        const double v = in2[1 + p];
        if (v != -999.0 && !parameter_in_range(IN2_RULES[p].range, v)) return p;
    }
    return -1;
}

// Rows below keep what the state check saw.
int rows_a_step_writes(const double* bed) {
    // Row 0 counts as a layer although its depth is 0; below it, a depth of 0 ends the layers.
    // Depths 0, 0.1, 0.3, 0 give K = 3, so 5 rows.
    int K = 1;
    while (K < BED_ROWS && bed[K] != 0.0) ++K;
    return std::min(BED_ROWS, K + 2);
}

bool state_usable(const double* conc, const double* bed, int rows) {
    for (int c = 0; c < CLASS_COUNT; ++c)
        if (!is_finite_not_negative(conc[c])) return false;
    for (int j = 0; j < 3; ++j)
        for (int r = 0; r < rows; ++r)
            if (!is_finite_not_negative(bed[r + BED_ROWS * j])) return false;
    // The layer check covers the whole table, whatever `rows` is.
    return check_bed_layers(bed, BED_ROWS);
}

}  // namespace velmoran
