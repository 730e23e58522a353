#include "ground/case_layout.hpp"

#include <algorithm>

namespace velmoran {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edit distance (insertions, deletions, substitutions), blind to case; both
// lengths are at most 63.
int edit_distance(std::string_view a, std::string_view b) {
    // One row of the distance table is reused for each prefix of a; b.size() indexes it, so b must
    // not exceed 63 characters.
    int row[64];
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value at j - 1, which row[j - 1] no longer holds once
        // overwritten.
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            const int cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool contains(std::string_view outer, std::string_view inner) {
    if (inner.size() > outer.size()) return false;
    for (std::size_t i = 0; i + inner.size() <= outer.size(); ++i) {
        std::size_t k = 0;
        while (k < inner.size() && lower(outer[i + k]) == lower(inner[k])) ++k;
        if (k == inner.size()) return true;
    }
    return false;
}

}  // namespace


const ArgumentLayout* find_argument_layout(const char* argument) {
    for (const ArgumentLayout& a : ARGUMENT_LAYOUTS)
        if (layout_checks::same_text(a.argument, argument)) return &a;
    return nullptr;
}

// Returns the stored position, which for a table is a column, not an offset into the flat array.
int find_element(const ArgumentLayout& layout, const char* name) {
    for (int i = 0; i < layout.count; ++i)
        if (layout_checks::same_text(layout.elements[i].name, name)) return layout.elements[i].position;
    return -1;
}

CaseOption decode_case_option(double IOPT1) {
    // The case labels are IOPT1 codes, not enum values: 7 maps to the sixth enumerator, so a cast
    // would not do. 6, 8 and 9 run formula 1.
    switch (truncate_to_int32(IOPT1)) {
        case 2: return CaseOption::einstein_brown;
        case 3: return CaseOption::stream_power;
        case 4: return CaseOption::yalin;
        case 5: return CaseOption::van_rijn;
        case 7: return CaseOption::mud_with_flow;
        case 10: return CaseOption::mud_imposed_stress;
        default: return CaseOption::engelund_hansen;  // 1 and every unlisted value
    }
}

CaseInputs decode_case_inputs(const double IN1[IN1_SIZE]) {
    // IN1's elements, then the defaults of the inputs IN1 does not hold;
    // IN1 element 3 is also the imposed stress (the option reads one).
    double v[CASE_INPUT_COUNT];
    for (int k = 0; k < CASE_INPUT_COUNT; ++k)
        v[k] = k < IN1_SIZE ? IN1[k] : CASE_INPUT_USE[k].default_value;
    v[case_input::imposed_bed_shear_stress] = IN1[in1::current_speed];
    v[case_input::significant_wave_height] = 0.0;  // the wave is IN1's wave_height
    v[case_input::ripple_predictor] = 0.0;         // IN1 takes the model's own predictor
    return case_inputs_from(v);
}

int ripple_predictor_code(std::string_view name) {
    for (int k = 0; k < RIPPLE_PREDICTOR_COUNT; ++k)
        if (name == RIPPLE_PREDICTOR_NAMES[k]) return k;
    return -1;
}

int transport_formula_option(std::string_view name) {
    for (int k = 0; k < TRANSPORT_FORMULA_COUNT; ++k)
        if (name == TRANSPORT_FORMULA_NAMES[k]) return k + 1;
    return 0;
}

const char* nearest_element_name(const LayoutElement* elements, int count, std::string_view name) {
    if (name.empty() || name.size() >= 64) return nullptr;
    // The closest by edit distance, if it is close (a slip or two of the
    // keyboard) and no other is as close.
    const int limit = std::max<int>(2, static_cast<int>(name.size()) / 4);
    int best = limit + 1;
    const char* found = nullptr;
    bool tie = false;
    for (int i = 0; i < count; ++i) {
        const char* e = elements[i].name;
        const int d = edit_distance(name, e);
        if (d < best) {
            best = d;
            found = e;
            tie = false;
        } else if (d == best) {
            tie = true;
        }
    }
    if (found && !tie) return found;
    // Else the one element whose name holds it or is held in it ("depth").
    if (name.size() < 3) return nullptr;
    found = nullptr;
    for (int i = 0; i < count; ++i)
        if (const char* e = elements[i].name; contains(e, name) || contains(name, e)) {
            if (found) return nullptr;
            found = e;
        }
    return found;
}

}  // namespace velmoran
