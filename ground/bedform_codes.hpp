// The bedform types of the classification, as integer codes: one code per
// distinct bedform message of the description text (OUT5), so that a map of
// bedform types needs no reading of text. The messages here are the one
// definition of their texts; the description writes them from this table.
//
// Which line is "the bedform line" of a description:
//  - sand under waves only or a current only: the line of the wave or
//    current table (after the grain-size heading, and "Wave induced
//    bedforms:" or "Current induced bedforms:" where there is one);
//  - medium and finer sand under waves and a current (Qo and Orvo 1998):
//    the ripple type line ("No transport", "upper flat bed and sediment in
//    suspension", "equilibrium ripples", "break-off ripples" or
//    "weak-transport ripples"); the dominance line under equilibrium and
//    break-off ripples is not part of the code (it follows from
//    u*w'/u*c' = OUT2(11)/OUT2(10): below 0.75 current-dominated, above
//    1.25 wave-dominated, otherwise wave-current ripples);
//  - coarse and very coarse sand under waves and a current: the last line,
//    the bedform of the dominant flow from its table (whether the current
//    or the waves dominate is the line above it, "Current-dominated
//    bedforms" when u*w'/u*c' < 1);
//  - gravel, silt or clay, and the mud option 7: the line that names them;
//  - medium and coarser sand with neither waves nor current: no bedform
//    line (code none). Fine sand without waves is read from its current
//    table, and gives "No transport" then.
#pragma once

#include <cstdint>
#include <iterator>

namespace velmoran {

enum class BedformCode : std::int32_t {
    none = 0,
    no_transport,
    current_ripples,
    wave_ripples,
    wave_ripples_or_upper_flat_bed,
    wave_upper_flat_bed,
    lower_flat_bed,
    lower_flat_bed_or_2d_megaripples,
    lower_flat_bed_or_2d_megaripples_or_sand_waves,
    megaripples_2d,
    megaripples_2d_or_sand_waves,
    sand_waves,
    sand_waves_or_3d_megaripples,
    megaripples_3d,
    upper_flat_bed_sand_ribbons,
    upper_flat_bed_suspension,
    equilibrium_ripples,
    breakoff_ripples,
    weak_transport_ripples,
    gravel_ripples,
    silt_or_clay,
    cohesive_no_estimate,
};

struct BedformCodeEntry {
    BedformCode code;
    const char* name;     // identifier-like name of the type
    const char* message;  // the bedform line of the description, as written
};

// Indexed by the code. The message of `none` is empty: no line is written.
inline constexpr BedformCodeEntry BEDFORM_CODES[] = {
    {BedformCode::none, "none", ""},
    {BedformCode::no_transport, "no_transport", "No transport"},
    {BedformCode::current_ripples, "current_ripples", "current ripples"},
    {BedformCode::wave_ripples, "wave_ripples", "wave ripples"},
    {BedformCode::wave_ripples_or_upper_flat_bed, "wave_ripples_or_upper_flat_bed",
     "wave ripples or wave-induced (upper) flat bed"},
    {BedformCode::wave_upper_flat_bed, "wave_upper_flat_bed", "wave-induced (upper) flat bed"},
    {BedformCode::lower_flat_bed, "lower_flat_bed", "flat bed (lower)"},
    {BedformCode::lower_flat_bed_or_2d_megaripples, "lower_flat_bed_or_2d_megaripples",
     "flat bed (lower) or 2-d megaripples"},
    {BedformCode::lower_flat_bed_or_2d_megaripples_or_sand_waves,
     "lower_flat_bed_or_2d_megaripples_or_sand_waves",
     "flat bed (lower) or 2-d megaripples or sand waves"},
    {BedformCode::megaripples_2d, "megaripples_2d", "2-D megaripples"},
    {BedformCode::megaripples_2d_or_sand_waves, "megaripples_2d_or_sand_waves",
     "2-D megaripples or sand waves"},
    {BedformCode::sand_waves, "sand_waves", "sand waves"},
    {BedformCode::sand_waves_or_3d_megaripples, "sand_waves_or_3d_megaripples",
     "sand waves or 3-d megaripples"},
    {BedformCode::megaripples_3d, "megaripples_3d", "3-D megaripples"},
    {BedformCode::upper_flat_bed_sand_ribbons, "upper_flat_bed_sand_ribbons",
     "flat bed (upper) and sand ribbons"},
    {BedformCode::upper_flat_bed_suspension, "upper_flat_bed_suspension",
     "upper flat bed and sediment in suspension"},
    {BedformCode::equilibrium_ripples, "equilibrium_ripples", "equilibrium ripples"},
    {BedformCode::breakoff_ripples, "breakoff_ripples", "break-off ripples"},
    {BedformCode::weak_transport_ripples, "weak_transport_ripples", "weak-transport ripples"},
    {BedformCode::gravel_ripples, "gravel_ripples",
     "possible gravel ripples (e.g. .2 m high & 2 m long)"},
    {BedformCode::silt_or_clay, "silt_or_clay", "No bedform data available"},
    {BedformCode::cohesive_no_estimate, "cohesive_no_estimate",
     "No bedform estimates for cohesive sediments "},
};
constexpr int BEDFORM_CODE_COUNT = static_cast<int>(std::size(BEDFORM_CODES));

constexpr bool bedform_codes_in_order() {
    for (int i = 0; i < BEDFORM_CODE_COUNT; ++i)
        if (static_cast<int>(BEDFORM_CODES[i].code) != i) return false;
    return true;
}
static_assert(bedform_codes_in_order() &&
                  BEDFORM_CODES[BEDFORM_CODE_COUNT - 1].code == BedformCode::cohesive_no_estimate,
              "BEDFORM_CODES is indexed by the code");

// The code of a case whose bed could not be described (an input is missing
// or impossible, or the boundary layer did not converge): none of the codes
// above; the _FillValue of the code in the named interfaces.
constexpr std::int32_t BEDFORM_CODE_UNDEFINED = -1;
inline constexpr const char* BEDFORM_CODE_UNDEFINED_NAME = "undefined";

constexpr const BedformCodeEntry& bedform_entry(BedformCode code) {
    return BEDFORM_CODES[static_cast<int>(code)];
}
constexpr const char* bedform_message(BedformCode code) { return bedform_entry(code).message; }

}  // namespace velmoran
