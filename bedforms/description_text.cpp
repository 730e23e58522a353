#include "bedforms/description_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace velmoran {

void clear_description(DescriptionText& text) {
    std::memset(text.lines, ' ', sizeof text.lines);
    text.line_count = 0;
}

namespace {

// Next line to write, blanked; nullptr once all seven lines are taken.
char* next_line(DescriptionText& text) {
    if (text.line_count < 0 || text.line_count >= TEXT_LINES) return nullptr;
    char* line = text.lines[text.line_count++];
    std::memset(line, ' ', TEXT_WIDTH);
    return line;
}

// Copies at most the columns left from `column` (0-based); returns the
// column after the copied text.
int put(char* line, int column, const char* s) {
    const std::size_t room = column < TEXT_WIDTH ? TEXT_WIDTH - column : 0;
    std::size_t n = std::strlen(s);
    if (n > room) n = room;
    std::memcpy(line + column, s, n);
    return column + static_cast<int>(n);
}

int put_field(char* line, int column, double x, int width) {
    char field[16];
    write_fixed_field(x, width, field);
    field[width] = '\0';
    return put(line, column, field);
}

// |x| rounded to thousandths, correctly and with ties to even: |x| = m*2^-s
// exactly, with m below 2^53, so 1000*m below 2^63 fits in 64 bits. Needs
// |x| < 2^30 (then s >= 23).
std::uint64_t thousandths(double ax) {
    int e = 0;
    const double f = std::frexp(ax, &e);  // ax = f*2^e, 0.5 <= f < 1
    const std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    const int s = 53 - e;
    if (s >= 64) return 0;  // 1000*|x| < 2^63*2^-64 = 0.5
    const std::uint64_t p = m * 1000u;
    std::uint64_t q = p >> s;
    const std::uint64_t r = p & ((std::uint64_t{1} << s) - 1);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    if (r > half || (r == half && (q & 1u))) ++q;
    return q;
}

}  // namespace

void append_message(DescriptionText& text, const char* message) {
    if (char* line = next_line(text)) put(line, 0, message);
}

void write_fixed_field(double x, int width, char* field) {
    std::memset(field, '*', static_cast<std::size_t>(width));
    const double ax = std::fabs(x);
    if (!(ax < 1e9)) return;  // NaN, infinity, or far too wide for any field
    const std::uint64_t q = thousandths(ax);

    // Digits from the right: three decimals, the point, then the integer part.
    char digits[24];
    int n = 0;
    std::uint64_t v = q;
    for (int k = 0; k < 3; ++k, v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
    digits[n++] = '.';
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    const bool negative = x < 0 && q != 0;

    int length = n + (negative ? 1 : 0);
    if (length > width) {
        if (length != width + 1 || digits[n - 1] != '0') return;
        --n;  // Fortran may omit the optional leading zero
        --length;
    }
    char* out = field + (width - length);
    std::memset(field, ' ', static_cast<std::size_t>(width - length));
    if (negative) *out++ = '-';
    while (n > 0) *out++ = digits[--n];
}

namespace {

// A dimension line: the prefix, the value as F6.3, then " m".
void append_dimension_line(DescriptionText& text, const char* prefix, double value) {
    char* line = next_line(text);
    if (!line) return;
    const int c = put_field(line, put(line, 0, prefix), value, 6);
    put(line, c, " m");
}

}  // namespace

void append_wave_ripple_length(DescriptionText& text, double ripple_length) {
    append_dimension_line(text, "wave ripple length from Boyd et al (1988) =", ripple_length);
}

void append_wave_ripple_height(DescriptionText& text, double ripple_height) {
    append_dimension_line(text, "wave ripple height from Allen (1970)      =", ripple_height);
}

void append_wave_ripple_length(DescriptionText& text, double ripple_length, const char* source) {
    char prefix[TEXT_WIDTH];
    std::snprintf(prefix, sizeof prefix, "wave ripple length from %s =", source);
    append_dimension_line(text, prefix, ripple_length);
}

void append_wave_ripple_height(DescriptionText& text, double ripple_height, const char* source) {
    char prefix[TEXT_WIDTH];
    std::snprintf(prefix, sizeof prefix, "wave ripple height from %s =", source);
    append_dimension_line(text, prefix, ripple_height);
}

void append_wave_ripple_source(DescriptionText& text, const char* source) {
    char message[TEXT_WIDTH];
    std::snprintf(message, sizeof message, "wave ripple geometry from %s", source);
    append_message(text, message);
}

void append_current_ripple_length(DescriptionText& text, double ripple_length) {
    append_dimension_line(text, "current ripple length from Yalin (1964) =", ripple_length);
}

void append_current_ripple_height(DescriptionText& text, double ripple_height) {
    append_dimension_line(text, "ripple height from Allen (1970)         =", ripple_height);
}

void append_ripple_dimensions(DescriptionText& text, double ripple_height, double ripple_length) {
    char* line = next_line(text);
    if (!line) return;
    int c = put(line, 0, "ripple height= ");
    c = put_field(line, c, ripple_height, 7);
    c = put(line, c, " m   ripple length= ");
    c = put_field(line, c, ripple_length, 7);
    put(line, c, " m");
}

}  // namespace velmoran
