// Writes the element table as JSON into the file named by its argument: the page's form,
// output table and flag legend are generated from it at build time, so that
// the page cannot drift from the model's names, units and defaults.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "cli/case_lines.hpp"
#include "ground/bedform_codes.hpp"
#include "ground/case_layout.hpp"
#include "ground/quality_flags.hpp"

using namespace velmoran;

namespace {

// Prints one JSON object piece by piece to standard output, which main first redirects to the
// named file. Table text passes through quoted, which adds the quotation marks and escapes, and
// default values and range limits pass through number; element and elements print table entries,
// and main extends each input with its default, rule, readers, choices and plausible range.
// Nothing is held in memory as a tree: commas and brackets are placed by hand, so each piece must
// end exactly where the next one continues.
std::string quoted(const char* s) {
    std::string q = "\"";
    for (; *s; ++s) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the control
        // character test below; as unsigned it is copied unchanged, which keeps UTF-8 text whole.
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c == '"' || c == '\\') {
            q += '\\';
            q += static_cast<char>(c);
        } else if (c < 0x20) {
            char e[8];
            std::snprintf(e, sizeof e, "\\u%04x", c);
            q += e;
        } else {
            q += static_cast<char>(c);
        }
    }
    return q + '"';
}

// Shortest text that reads back to the same double; null for NaN.
std::string number(double v) {
    // JSON has no NaN literal, so an input without a default must appear as null for the output to
    // parse.
    if (std::isnan(v)) return "null";
    // The extra byte is for the terminator, which is put at the position write_number returns.
    char text[MAX_NUMBER_WIDTH + 1];
    *write_number(text, v) = '\0';
    return text;
}

// These names need no escaping, and main prints them between literal quotation marks without
// quoted. A rule added to InputRule comes out as "other" until it gets a case here and in
// rule_text.
const char* rule_name(InputRule r) {
    switch (r) {
        case InputRule::number: return "number";
        case InputRule::positive: return "positive";
        case InputRule::not_negative: return "not_negative";
        case InputRule::positive_under_current: return "positive_under_current";
        case InputRule::positive_under_waves: return "positive_under_waves";
        case InputRule::positive_under_ripple: return "positive_under_ripple";
        default: return "other";
    }
}

// The rule in words, for a message next to its field.
const char* rule_text(InputRule r) {
    // The default text pairs with "other" in rule_name, so the two switches must cover the same
    // rules.
    switch (r) {
        case InputRule::number: return "any number";
        case InputRule::positive: return "above 0";
        case InputRule::not_negative: return "0 or more";
        case InputRule::positive_under_current: return "above 0 where current_speed is not 0";
        case InputRule::positive_under_waves: return "above 0 where wave_height is above 0";
        case InputRule::positive_under_ripple: return "0 or more, and above 0 where ripple_height is above 0";
        default: return "one of its values";
    }
}

// With last_field false the object stays open, and the caller must add its further fields and the
// closing brace. The temporary strings behind c_str() live until printf returns.
void element(const LayoutElement& e, bool last_field = true) {
    std::printf("{\"name\":%s,\"unit\":%s,\"udunits\":%s,\"description\":%s%s", quoted(e.name).c_str(),
                quoted(e.unit).c_str(), quoted(e.udunits).c_str(), quoted(e.description).c_str(),
                last_field ? "}" : "");
}

// N comes from the array itself, so a longer table needs no change here. Pass comma as false only
// for the last member of the enclosing object.
template <std::size_t N>
void elements(const char* key, const LayoutElement (&list)[N], bool comma = true) {
    std::printf("\"%s\":[", key);
    for (std::size_t k = 0; k < N; ++k) {
        if (k) std::printf(",");
        element(list[k]);
    }
    std::printf("]%s\n", comma ? "," : "");
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count is caught before freopen runs, so no file is truncated then. A file
    // that cannot be opened gives the same usage message.
    if (argc != 2 || !std::freopen(argv[1], "w", stdout)) {
        std::fprintf(stderr, "usage: velmoran_table_json FILE\n");
        return 1;
    }
    std::printf("{\"inputs\":[");
    // The same k indexes the element table, the use table, header_takes and option_reads, so all
    // of them must keep one input order.
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) {
        if (k) std::printf(",\n");
        const CaseInputUse& u = CASE_INPUT_USE[k];
        // Left open here; the brace at the end of the loop body closes it after the optional
        // fields.
        element(CASE_INPUT_ELEMENTS[k], false);
        std::printf(",\"default\":%s,\"rule\":\"%s\",\"rule_text\":%s,\"column\":%s",
                    number(u.default_value).c_str(), rule_name(u.rule), quoted(rule_text(u.rule)).c_str(),
                    header_takes(k) ? "true" : "false");
        // The options that read it: a sand formula, the mud step after the
        // flow (IOPT1 = 7), under an imposed stress (IOPT1 = 10).
        std::printf(",\"read_by\":{\"sand\":%s,\"mud_with_flow\":%s,\"mud_imposed_stress\":%s}",
                    option_reads(CaseOption::engelund_hansen, k) ? "true" : "false",
                    option_reads(CaseOption::mud_with_flow, k) ? "true" : "false",
                    option_reads(CaseOption::mud_imposed_stress, k) ? "true" : "false");
        // The values of an input that names a choice: IOPT1's formulas (1 to
        // 5), the ripple predictors (0 onwards).
        const std::string name = CASE_INPUT_ELEMENTS[k].name;
        if (name == "IOPT1") {
            std::printf(",\"choices\":[");
            // The value is the index plus 1, so the first formula is 1; the ripple predictors
            // below use the index itself and start at 0.
            for (int f = 0; f < TRANSPORT_FORMULA_COUNT; ++f)
                std::printf("%s{\"value\":%d,\"name\":%s}", f ? "," : "", f + 1,
                            quoted(TRANSPORT_FORMULA_NAMES[f]).c_str());
            std::printf("]");
        }
        if (name == "ripple_predictor") {
            std::printf(",\"choices\":[");
            for (int f = 0; f < RIPPLE_PREDICTOR_COUNT; ++f)
                std::printf("%s{\"value\":%d,\"name\":%s}", f ? "," : "", f,
                            quoted(RIPPLE_PREDICTOR_NAMES[f]).c_str());
            std::printf("]");
        }
        // The comparison is by text, not by pointer. An input without an entry gets no plausible
        // field, and the loop does not stop at a match, so a name listed twice would repeat the
        // keys.
        for (const PlausibleRange& r : PLAUSIBLE_RANGES)
            if (std::string(r.name) == CASE_INPUT_ELEMENTS[k].name)
                std::printf(",\"plausible\":[%s,%s],\"plausible_source\":%s", number(r.low).c_str(),
                            number(r.high).c_str(), quoted(r.source).c_str());
        std::printf("}");
    }
    std::printf("],\n\"formulas\":[");
    // The same names as the choices of IOPT1, as a bare array: position 0 holds formula 1.
    for (int k = 0; k < TRANSPORT_FORMULA_COUNT; ++k)
        std::printf("%s%s", k ? "," : "", quoted(TRANSPORT_FORMULA_NAMES[k]).c_str());
    std::printf("],\n");
    elements("outputs", CASE_OUTPUT_ELEMENTS);
    elements("profile", OUT4_COLUMNS);
    elements("mud_outputs", OUT3_ELEMENTS);
    elements("bed_columns", BEDCHA_COLUMNS);
    std::printf("\"out1_size\":%d,\"out2_size\":%d,\"profile_levels\":%d,\"classes\":%d,\"bed_rows\":%d,\n",
                OUT1_SIZE, OUT2_SIZE, PROFILE_LEVELS, CLASS_COUNT, BED_ROWS);
    std::printf("\"quality_bits\":[");
    // The mask is cast because %d takes an int from the variable arguments.
    for (int k = 0; k < QUALITY_BIT_COUNT; ++k)
        std::printf("%s{\"mask\":%d,\"name\":%s,\"description\":%s}", k ? "," : "",
                    static_cast<int>(QUALITY_BITS[k].mask), quoted(QUALITY_BITS[k].name).c_str(),
                    quoted(QUALITY_BITS[k].description).c_str());
    std::printf("],\n\"bedform_codes\":[");
    // The range loop has no index, so this flag tells whether a comma is due.
    bool first = true;
    for (const BedformCodeEntry& e : BEDFORM_CODES) {
        std::printf("%s{\"code\":%d,\"name\":%s,\"message\":%s}", first ? "" : ",",
                    static_cast<int>(e.code), quoted(e.name).c_str(), quoted(e.message).c_str());
        first = false;
    }
    // The undefined code is added by hand after the table, with an empty message. Its leading
    // comma relies on BEDFORM_CODES having at least one entry, and the last brace closes the whole
    // object.
    std::printf(",{\"code\":%d,\"name\":%s,\"message\":\"\"}]}\n", BEDFORM_CODE_UNDEFINED,
                quoted(BEDFORM_CODE_UNDEFINED_NAME).c_str());
}
