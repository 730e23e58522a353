// The calculator page's way into the model: a few C functions over the
// typed call path, on buffers that the page allocates in the module's
// memory. The same file builds natively (web_bits, the reference of the
// bit-identity tests) and to WebAssembly (velmoran_web.js), so both sides
// run the same calls in the same order.
#include "web/velmoran_web.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "callpath/cases.hpp"
#include "callpath/mud_sites.hpp"
#include "cli/case_lines.hpp"
#include "cli/messages.hpp"
#include "cli/output_columns.hpp"
#include "driver/case_driver.hpp"
#include "driver/input_check.hpp"

using namespace velmoran;

namespace {

// The last refusal, for vm_refusal_*.
Refusal last_refusal;

int refused(const Refused& r) {
    if (!r) return 0;
    last_refusal = *r;
    return 1;
}

InputColumns columns_of(std::size_t n, const double* rows, const unsigned char* given) {
    InputColumns in;
    in.count = n;
    for (int c = 0; c < CASE_INPUT_COUNT; ++c)
        if (given[c]) in.inputs[c] = InputColumn{rows + c, CASE_INPUT_COUNT};
    return in;
}

// The input whose value decides whether a rule applies, or -1.
int rule_condition(InputRule rule) {
    switch (rule) {
        case InputRule::positive_under_current: return case_input::current_speed;
        case InputRule::positive_under_waves: return case_input::wave_height;
        case InputRule::positive_under_ripple: return case_input::ripple_height;
        default: return -1;
    }
}

// The state of a batch in the command line's format between calls.
struct Batch {
    CaseColumns columns = positional_columns();
    bool header_decided = false;
    std::size_t line_number = 0;
    std::size_t cases = 0;
    std::string text;
    std::vector<double> rows;
};
Batch batch;

}  // namespace

extern "C" {

int vm_input_count() { return CASE_INPUT_COUNT; }
int vm_output_count() { return CASE_OUTPUT_COUNT; }

int vm_run_cases(int n, const double* rows, const unsigned char* given, double* outputs,
                 std::int32_t* code, std::int32_t* flag) {
    const InputColumns in = columns_of(static_cast<std::size_t>(n), rows, given);
    ResultColumns out;
    for (int c = 0; c < CASE_OUTPUT_COUNT; ++c) out.outputs[c] = outputs + static_cast<std::size_t>(c) * n;
    out.bedform_code = code;
    out.quality_flag = flag;
    return refused(run_cases(in, out, 1));
}

const char* vm_refusal_identifier() { return last_refusal.identifier.c_str(); }
const char* vm_refusal_message() { return last_refusal.message.c_str(); }
int vm_refusal_index() { return static_cast<int>(last_refusal.index); }

int vm_case_detail(const double* row, const unsigned char* given, double* out4, char* text) {
    const InputColumns in = columns_of(1, row, given);
    if (refused(check_cases(in))) return 1;
    double values[CASE_INPUT_COUNT];
    load_case(in, 0, values);
    double CONC[CLASS_COUNT] = {};
    double BEDCHA[BED_SIZE] = {};
    static constexpr double NO_OVERRIDES[IN2_SIZE] = {};
    CaseOutputs result;
    DescriptionText description;
    run_case(case_inputs_from(values), CONC, BEDCHA, NO_OVERRIDES, result, &description);
    std::memcpy(out4, result.OUT4, sizeof result.OUT4);
    // Seven lines of 80 characters, each ended by '\n', then a NUL.
    char* p = text;
    for (int l = 0; l < TEXT_LINES; ++l) {
        std::memcpy(p, description.lines[l], TEXT_WIDTH);
        p += TEXT_WIDTH;
        *p++ = '\n';
    }
    *p = '\0';
    return 0;
}

int vm_blame_inputs(const double* row, const unsigned char* given, std::int32_t* bits) {
    const InputColumns in = columns_of(1, row, given);
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) bits[k] = 0;
    if (refused(check_cases(in))) return 1;
    double values[CASE_INPUT_COUNT];
    load_case(in, 0, values);
    const std::int32_t input_bits = quality_input_missing | quality_input_impossible;
    const std::int32_t all = check_case_inputs_in_full(case_inputs_from(values)).quality_flag & input_bits;
    if (all == 0) return 0;
    // An input is to blame for the bits that go when it alone takes a value
    // its rule accepts: its default, or 1 where the rule wants a positive
    // value and the default is none or not positive.
    for (int k = 1; k < CASE_INPUT_COUNT; ++k) {
        if (!given[k]) continue;
        double other[CASE_INPUT_COUNT];
        std::memcpy(other, values, sizeof other);
        const double d = CASE_INPUT_USE[k].default_value;
        const bool positive = CASE_INPUT_USE[k].rule != InputRule::number &&
                              CASE_INPUT_USE[k].rule != InputRule::not_negative;
        other[k] = d == d && (!positive || d > 0.0) ? d : 1.0;
        const std::int32_t left = check_case_inputs_in_full(case_inputs_from(other)).quality_flag & input_bits;
        bits[k] = all & ~left;
    }
    // A rule that holds under a condition blames the input it is about, not
    // the condition's input (a wave period of 0 under waves, not the waves).
    for (int k = 1; k < CASE_INPUT_COUNT; ++k) {
        const int condition = rule_condition(CASE_INPUT_USE[k].rule);
        if (bits[k] && condition >= 0) bits[condition] &= ~bits[k];
    }
    return 0;
}

int vm_mud_series(int sites, int steps, const double* bed, int bed_rows, const double* forcing,
                  const unsigned char* given, double* out3, double* conc_bed) {
    MudStateColumns first;
    first.bed = bed;
    first.bed_rows = static_cast<std::size_t>(bed_rows);
    first.bed_column = bed_rows;
    std::unique_ptr<MudSites> mud;
    if (refused(MudSites::create(static_cast<std::size_t>(sites), first, mud))) return 1;
    // forcing: steps x sites rows of CASE_INPUT_COUNT values, step-major.
    InputColumns in;
    in.count = static_cast<std::size_t>(sites);
    for (int c = 0; c < CASE_INPUT_COUNT; ++c)
        if (given[c])
            in.inputs[c] = InputColumn{forcing + c, CASE_INPUT_COUNT,
                                       static_cast<std::ptrdiff_t>(CASE_INPUT_COUNT) * sites};
    MudResultColumns results;
    for (int e = 0; e < OUT3_SIZE; ++e)
        results.out3[e] = out3 + static_cast<std::ptrdiff_t>(e) * sites * steps;
    results.site_stride = 1;
    results.step_stride = sites;
    if (refused(mud->run_steps(in, static_cast<std::size_t>(steps), results, 1))) return 1;
    // The final state: 21 concentrations and the bed table of each site.
    for (int s = 0; s < sites; ++s) {
        double* p = conc_bed + static_cast<std::ptrdiff_t>(s) * (CLASS_COUNT + BED_SIZE);
        std::memcpy(p, mud->conc(s), CLASS_COUNT * sizeof(double));
        std::memcpy(p + CLASS_COUNT, mud->bed(s), BED_SIZE * sizeof(double));
    }
    return 0;
}

int vm_mud_sizes(int which) {
    return which == 0 ? OUT3_SIZE : which == 1 ? CLASS_COUNT : which == 2 ? BED_ROWS : BED_SIZE;
}

void vm_batch_begin() { batch = Batch{}; }

int vm_batch_lines(const char* data, int length, const char* source) {
    batch.text.clear();
    std::string_view all(data, static_cast<std::size_t>(length));
    std::vector<std::string_view> lines;
    while (!all.empty()) {
        const std::size_t end = all.find('\n');
        lines.push_back(all.substr(0, end));
        all = end == std::string_view::npos ? std::string_view{} : all.substr(end + 1);
    }
    batch.rows.resize(lines.size() * CASE_INPUT_COUNT);
    std::size_t n = 0;
    int status = 0;
    for (std::string_view line : lines) {
        ++batch.line_number;
        if (!batch.header_decided) {
            CaseColumns columns;
            const HeaderResult h = read_header(line, columns);
            if (h.kind == HeaderKind::skipped) continue;
            batch.header_decided = true;
            if (h.kind == HeaderKind::error) {
                cli::report_header_error(source, batch.line_number, h);
                return -1;
            }
            // The output's header comes first whether the input has one or
            // is in IN1's order, as the command line writes it.
            batch.text += output_header(OutputChoice{});
            if (h.kind == HeaderKind::header) {
                batch.columns = columns;
                continue;
            }
        }
        const LineResult r = read_case_line(line, batch.columns, batch.rows.data() + n * CASE_INPUT_COUNT);
        if (r.kind == LineKind::skipped) continue;
        if (r.kind == LineKind::error) {
            cli::report_line_error(source, batch.line_number, r, batch.columns, KeptNames{});
            status = -1;
            break;
        }
        ++n;
    }
    if (n > 0) {
        InputColumns in;
        in.count = n;
        for (int c = 0; c < CASE_INPUT_COUNT; ++c)
            if (batch.columns.given[c]) in.inputs[c] = InputColumn{batch.rows.data() + c, CASE_INPUT_COUNT};
        std::vector<double> out(n * CASE_OUTPUT_COUNT);
        ResultColumns results;
        for (int c = 0; c < CASE_OUTPUT_COUNT; ++c) results.outputs[c] = out.data() + c * n;
        (void)run_cases(in, results, 1);
        char line[MAX_OUTPUT_LINE];
        double o1[OUT1_SIZE], o2[OUT2_SIZE];
        for (std::size_t r = 0; r < n; ++r) {
            for (int c = 0; c < OUT1_SIZE; ++c) o1[c] = results.outputs[c][r];
            for (int c = 0; c < OUT2_SIZE; ++c) o2[c] = results.outputs[OUT1_SIZE + c][r];
            batch.text.append(line, write_output_line(line, o1, o2));
        }
    }
    batch.cases += n;
    return status < 0 ? status : static_cast<int>(n);
}

// The end of a batch that ran to its last line: an input without a case is
// refused as the command line refuses it (1, the message on standard error).
int vm_batch_end(const char* source) {
    if (batch.cases > 0) return 0;
    cli::report_no_case(source);
    return 1;
}
const char* vm_batch_text() { return batch.text.c_str(); }
int vm_batch_text_length() { return static_cast<int>(batch.text.size()); }

}  // extern "C"
