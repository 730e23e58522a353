#include "cli/case_lines.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "cli/double_chars.hpp"
#include "protocol/named_cases.hpp"
#include "ground/parameters.hpp"

namespace velmoran {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

enum class NumberRead { ok, not_a_number, out_of_range };

// The whole field must be one number; from_chars takes no '+' and no
// hexadecimal form in its general format, and ignores the locale.
NumberRead read_number(std::string_view s, double& v) {
    if (s.size() >= 2 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    if (s.empty()) return NumberRead::not_a_number;
    const char* const end = s.data() + s.size();
    const auto r = read_double(s.data(), end, v);
    if (r.ec == std::errc::result_out_of_range && r.ptr == end) return NumberRead::out_of_range;
    if (r.ec != std::errc() || r.ptr != end) return NumberRead::not_a_number;
    return NumberRead::ok;
}

// A missing value as spreadsheets and pandas write one: an empty field or NA
// (NaN itself is a number to from_chars).
bool is_missing(std::string_view s) { return s.empty() || s == "NA"; }

bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// A field that stands for a value: a number, a missing value, a formula or
// ripple predictor name (which a header never holds).
bool is_value(std::string_view s) {
    double v;
    return read_number(s, v) != NumberRead::not_a_number || s == "NA" ||
           transport_formula_option(s) > 0 || ripple_predictor_code(s) >= 0;
}

enum class FieldStatus { ok, unclosed_quote, text_after_quote };

// The comma-separated fields of a line, one after the other. A field that
// starts (after blanks) with a double quote runs to the closing quote, so
// that it may hold commas; a doubled quote inside is kept as it is.
class FieldReader {
public:
    explicit FieldReader(std::string_view line) : rest_(line) {}

    // `raw` (when given) is the field as the line has it, quotes and all.
    bool next(std::string_view& field, FieldStatus& status, std::string_view* raw = nullptr) {
        if (done_) return false;
        status = FieldStatus::ok;
        std::size_t i = 0;
        while (i < rest_.size() && is_blank(rest_[i])) ++i;
        if (i < rest_.size() && rest_[i] == '"') {
            std::size_t q = i + 1;
            for (;;) {
                q = rest_.find('"', q);
                if (q == std::string_view::npos) {
                    status = FieldStatus::unclosed_quote;
                    field = trim(rest_.substr(i));
                    done_ = true;
                    return true;
                }
                if (q + 1 < rest_.size() && rest_[q + 1] == '"') {
                    q += 2;
                    continue;
                }
                break;
            }
            std::size_t k = q + 1;
            while (k < rest_.size() && is_blank(rest_[k])) ++k;
            if (k == rest_.size() || rest_[k] == ',') {
                field = trim(rest_.substr(i + 1, q - i - 1));
                if (raw) *raw = rest_.substr(i, q - i + 1);
                take(k);
                return true;
            }
            status = FieldStatus::text_after_quote;
            take_to_comma(field, i);
            return true;
        }
        take_to_comma(field, 0);
        if (raw) *raw = field;
        return true;
    }

private:
    // Drops up to and including the comma at `comma` (or the rest, at the end).
    void take(std::size_t comma) {
        if (comma >= rest_.size()) {
            done_ = true;
        } else {
            rest_.remove_prefix(comma + 1);
        }
    }
    void take_to_comma(std::string_view& field, std::size_t from) {
        const std::size_t comma = rest_.find(',', from);
        field = trim(rest_.substr(from, comma == std::string_view::npos ? comma : comma - from));
        take(comma);
    }

    std::string_view rest_;
    bool done_ = false;
};

// The case input a header field names, or -1 (a name with a NUL in it is
// refused before it comes here).
int input_by_name(std::string_view name) {
    for (int k = 0; k < CASE_INPUT_COUNT; ++k)
        if (name == CASE_INPUT_ELEMENTS[k].name) return k;
    return -1;
}

}  // namespace

CaseColumns positional_columns() {
    CaseColumns c;
    for (int i = 0; i < IN1_SIZE; ++i) c.element_of_field[i] = static_cast<std::int8_t>(i);
    for (int i = 0; i < MATRIX_IN1_COLUMNS; ++i) c.given[i] = true;
    return c;
}

LineResult read_case_line(std::string_view line, const CaseColumns& columns,
                          double IN1[CASE_INPUT_COUNT], std::string_view* kept) {
    LineResult res{LineKind::skipped, LineError::none, 0, 0, -1, {}};
    if (line.size() > MAX_LINE_LENGTH) {
        res.kind = LineKind::error;
        res.error = LineError::too_long;
        return res;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view whole = trim(line);
    if (whole.empty() || whole.front() == '#') return res;

    std::memcpy(IN1, columns.defaults, CASE_INPUT_COUNT * sizeof(double));
    LineError first_error = LineError::none;
    int first_bad = 0;
    std::string_view bad_text, option_text;
    int option_field = 0;
    FieldReader fields(line);
    std::string_view field, raw;
    FieldStatus status;
    while (fields.next(field, status, &raw)) {
        const int f = ++res.field_count;
        if (f > columns.max_fields) continue;  // only counted
        const int element = columns.element_of_field[f - 1];
        LineError e = LineError::none;
        double v = 0.0;
        if (element < 0) {  // a kept column: any text
            if (status != FieldStatus::ok)
                e = status == FieldStatus::unclosed_quote ? LineError::unclosed_quote
                                                          : LineError::text_after_quote;
            else if (kept)
                kept[columns.kept_of_field[f - 1]] = raw;
        } else if (status == FieldStatus::unclosed_quote) {
            e = LineError::unclosed_quote;
        } else if (status == FieldStatus::text_after_quote) {
            e = LineError::text_after_quote;
        } else {
            const NumberRead r = read_number(field, v);
            if (r == NumberRead::ok) {
                IN1[element] = v;
                if (element == in1::IOPT1) {
                    option_field = f;
                    option_text = field;
                }
            } else if (r == NumberRead::out_of_range) {
                e = LineError::out_of_range;
            } else if (is_missing(field)) {
                IN1[element] = std::numeric_limits<double>::quiet_NaN();
            } else if (const int formula = element == in1::IOPT1 ? transport_formula_option(field) : 0;
                       formula > 0) {
                IN1[element] = formula;
            } else if (const int code = element == case_input::ripple_predictor ? ripple_predictor_code(field) : -1;
                       code >= 0) {
                IN1[element] = code;
            } else {
                e = has_nul(field) ? LineError::nul_byte : LineError::not_a_number;
            }
        }
        if (e != LineError::none && first_error == LineError::none) {
            first_error = e;
            first_bad = f;
            bad_text = field;
        }
    }

    res.kind = LineKind::error;
    // A quote left open takes the rest of the line into one field, so the
    // count would mislead.
    if (first_error != LineError::unclosed_quote &&
        (res.field_count < columns.min_fields || res.field_count > columns.max_fields)) {
        res.error = LineError::field_count;
        return res;
    }
    if (first_error != LineError::none) {
        res.error = first_error;
        res.field = first_bad;
        res.element = columns.element_of_field[first_bad - 1];  // -1 for a kept column
        res.text = bad_text;
        return res;
    }
    const std::int32_t option = truncate_to_int32(IN1[in1::IOPT1]);
    if (option == 7 || option == 10) {  // only ever from a field: the default is 1
        res.error = LineError::mud_option;
        res.field = option_field;
        res.element = in1::IOPT1;
        res.text = option_text;
        return res;
    }
    res.kind = LineKind::values;
    return res;
}

HeaderResult read_header(std::string_view line, CaseColumns& columns, KeptNames kept) {
    HeaderResult res{HeaderKind::skipped, HeaderError::none, 0, 0, 0, -1, {}, nullptr};
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view whole = trim(line);
    if (whole.empty() || whole.front() == '#') return res;

    // A header when no field is a value and some field is not empty; else
    // the first case.
    {
        FieldReader fields(line);
        std::string_view field;
        FieldStatus status;
        bool named = false, valued = false;
        while (fields.next(field, status) && !valued) {
            if (status == FieldStatus::ok && is_value(field)) valued = true;
            if (!field.empty()) named = true;
        }
        if (valued || !named) {
            res.kind = kept.count > 0 ? HeaderKind::error : HeaderKind::not_header;
            if (kept.count > 0) res.error = HeaderError::no_header;
            return res;
        }
    }

    res.kind = HeaderKind::error;
    CaseColumns c;
    c.from_header = true;
    int field_of_element[CASE_INPUT_COUNT];
    std::fill(std::begin(field_of_element), std::end(field_of_element), 0);
    int field_of_kept[MAX_KEPT_COLUMNS] = {};
    FieldReader fields(line);
    std::string_view field;
    FieldStatus status;
    while (fields.next(field, status)) {
        const int f = ++res.field_count;
        if (res.error != HeaderError::none) continue;  // count the rest
        res.field = f;
        res.text = field;
        int k = 0;
        while (k < kept.count && kept.names[k] != field) ++k;
        if (status != FieldStatus::ok) {
            res.error = HeaderError::quote;
        } else if (f > HEADER_NAME_COUNT + kept.count) {
            res.error = HeaderError::field_count;
        } else if (field.empty()) {
            res.error = HeaderError::empty_name;
        } else if (has_nul(field)) {
            res.error = HeaderError::nul_byte;
        } else if (k < kept.count) {
            if (field_of_kept[k] != 0) {
                res.error = HeaderError::repeated_name;
                res.other_field = field_of_kept[k];
            } else {
                field_of_kept[k] = f;
                c.element_of_field[f - 1] = -1;
                c.kept_of_field[f - 1] = static_cast<std::int8_t>(k);
            }
        } else if (const int e = input_by_name(field); e < 0 || !header_takes(e)) {
            res.error = HeaderError::unknown_name;
            res.nearest = nearest_element_name(SAND_INPUTS.element, SAND_INPUT_COUNT, field);
        } else if (const int other = e == case_input::wave_height ? case_input::significant_wave_height
                                     : e == case_input::significant_wave_height ? case_input::wave_height
                                                                                : -1;
                   other >= 0 && field_of_element[other] != 0) {
            res.error = HeaderError::exclusive;
            res.other_field = field_of_element[other];
        } else if (field_of_element[e] != 0) {
            res.error = HeaderError::repeated_name;
            res.other_field = field_of_element[e];
        } else {
            field_of_element[e] = f;
            c.element_of_field[f - 1] = static_cast<std::int8_t>(e);
            c.given[e] = CASE_INPUT_USE[e].feeds_sand != 0;
        }
    }
    if (res.error != HeaderError::none) return res;
    res.field = 0;
    res.text = {};
    for (int k = 0; k < kept.count; ++k)
        if (field_of_kept[k] == 0) {
            res.error = HeaderError::kept_missing;
            res.text = kept.names[k];
            return res;
        }

    // The inputs without a column: the table's defaults; the mud forcing
    // (time step, ULVA cover) is never read by a sand case.
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) {
        const double d = CASE_INPUT_USE[k].default_value;
        if (field_of_element[k] == 0 && CASE_INPUT_USE[k].feeds_sand != 0 && std::isnan(d)) {
            res.error = HeaderError::missing;
            res.element = k;
            return res;
        }
        c.defaults[k] = std::isnan(d) ? 0.0 : d;
    }
    if ((field_of_element[case_input::wave_height] != 0 ||
         field_of_element[case_input::significant_wave_height] != 0) &&
        field_of_element[case_input::wave_period] == 0) {
        res.error = HeaderError::wave_period;
        res.element = case_input::wave_period;
        return res;
    }
    c.min_fields = c.max_fields = res.field_count;
    columns = c;
    res.kind = HeaderKind::header;
    return res;
}


char* write_number(char* out, double v) {
    if (std::isnan(v)) {
        std::memcpy(out, "NaN", 3);
        return out + 3;
    }
    if (std::isinf(v)) {
        if (v < 0) *out++ = '-';
        std::memcpy(out, "Inf", 3);
        return out + 3;
    }
    // Zero, common among the outputs of a case without waves or current, as
    // to_chars writes it ("0", "-0") at a fraction of the cost.
    if (v == 0.0) {
        if (std::signbit(v)) *out++ = '-';
        *out = '0';
        return out + 1;
    }
    // The shortest form that reads back exactly: at most 24 characters
    // ("-2.2250738585072014e-308").
    return write_double(out, out + MAX_NUMBER_WIDTH, v);
}

char* write_output_line(char* out, const double OUT1[OUT1_SIZE], const double OUT2[OUT2_SIZE]) {
    for (int i = 0; i < OUT1_SIZE; ++i) {
        out = write_number(out, OUT1[i]);
        *out++ = ',';
    }
    for (int i = 0; i < OUT2_SIZE; ++i) {
        out = write_number(out, OUT2[i]);
        *out++ = i + 1 < OUT2_SIZE ? ',' : '\n';
    }
    return out;
}

char* write_output_line(char* out, const CaseOutputs& o) { return write_output_line(out, o.OUT1, o.OUT2); }

}  // namespace velmoran
