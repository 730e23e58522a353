#include "ground/case_layout.hpp"

namespace velmoran {

const ArgumentLayout* find_argument_layout(const char* argument) {
    for (const ArgumentLayout& a : ARGUMENT_LAYOUTS)
        if (layout_checks::same_text(a.argument, argument)) return &a;
    return nullptr;
}

int find_element(const ArgumentLayout& layout, const char* name) {
    for (int i = 0; i < layout.count; ++i)
        if (layout_checks::same_text(layout.elements[i].name, name)) return layout.elements[i].position;
    return -1;
}

CaseOption decode_case_option(double IOPT1) {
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
    CaseInputs c;
    c.option = decode_case_option(IN1[in1::IOPT1]);
    c.water_depth = IN1[in1::water_depth];
    c.current_speed = IN1[in1::current_speed];
    c.current_height = IN1[in1::current_height];
    c.current_direction = IN1[in1::current_direction];
    c.wave_height = IN1[in1::wave_height];
    c.wave_period = IN1[in1::wave_period];
    c.wave_direction = IN1[in1::wave_direction];
    c.grain_diameter = IN1[in1::grain_diameter];
    c.ripple_height = IN1[in1::ripple_height];
    c.ripple_length = IN1[in1::ripple_length];
    c.bed_slope = IN1[in1::bed_slope];
    c.sediment_density = IN1[in1::sediment_density];
    c.salinity = IN1[in1::salinity];
    c.water_temperature = IN1[in1::water_temperature];
    c.time_step = IN1[in1::time_step];
    c.ulva_cover = IN1[in1::ulva_cover];
    return c;
}

}  // namespace velmoran
