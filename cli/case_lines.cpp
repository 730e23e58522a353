#include "cli/case_lines.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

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
    const auto r = std::from_chars(s.data(), end, v);
    if (r.ec == std::errc::result_out_of_range && r.ptr == end) return NumberRead::out_of_range;
    if (r.ec != std::errc() || r.ptr != end) return NumberRead::not_a_number;
    return NumberRead::ok;
}

}  // namespace

LineResult read_case_line(std::string_view line, bool header_allowed, double IN1[IN1_SIZE]) {
    LineResult res{LineKind::skipped, LineError::none, 0, 0, {}};
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view whole = trim(line);
    if (whole.empty() || whole.front() == '#') return res;

    for (int i = 0; i < IN1_SIZE; ++i) IN1[i] = 0.0;
    int numbers = 0;
    LineError first_error = LineError::none;
    int first_bad = 0;
    std::string_view bad_text;
    std::string_view rest = line;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view field = trim(rest.substr(0, comma));
        ++res.field_count;
        double v = 0.0;
        const NumberRead r = read_number(field, v);
        if (r == NumberRead::ok) {
            ++numbers;
            if (res.field_count <= IN1_SIZE) IN1[res.field_count - 1] = v;
        } else if (first_error == LineError::none) {
            first_error = r == NumberRead::out_of_range ? LineError::out_of_range
                                                        : LineError::not_a_number;
            first_bad = res.field_count;
            bad_text = field;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }

    const bool count_ok = res.field_count >= MIN_CASE_FIELDS && res.field_count <= MAX_CASE_FIELDS;
    if (header_allowed && numbers == 0 && count_ok) {
        res.kind = LineKind::header;
        return res;
    }
    res.kind = LineKind::error;
    if (!count_ok) {
        res.error = LineError::field_count;
        return res;
    }
    if (first_error != LineError::none) {
        res.error = first_error;
        res.field = first_bad;
        res.text = bad_text;
        return res;
    }
    const std::int32_t option = truncate_to_int32(IN1[0]);
    if (option == 7 || option == 10) {
        res.error = LineError::mud_option;
        res.field = 1;
        res.text = trim(line.substr(0, line.find(',')));
        return res;
    }
    res.kind = LineKind::values;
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
    // The shortest form that reads back exactly: at most 24 characters
    // ("-2.2250738585072014e-308").
    return std::to_chars(out, out + MAX_NUMBER_WIDTH, v).ptr;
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
