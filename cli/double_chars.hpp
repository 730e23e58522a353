// Doubles to and from text as std::from_chars and std::to_chars (general
// format, shortest round trip) do. A standard library without them for
// floating point (libc++ before 17: the WebAssembly build) gets the same
// results here from strtod and snprintf, both correctly rounded in the
// libc of that build (musl).
#pragma once

#include <charconv>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#endif

namespace velmoran {

#if defined(__cpp_lib_to_chars)

inline std::from_chars_result read_double(const char* first, const char* last, double& v) {
    return std::from_chars(first, last, v);
}
inline char* write_double(char* first, char* last, double v) { return std::to_chars(first, last, v).ptr; }

#else

namespace double_chars_detail {
inline bool letter(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }
inline bool word(const char* p, const char* last, const char* w) {
    for (; *w; ++w, ++p)
        if (p == last || !letter(*p, *w)) return false;
    return true;
}
}  // namespace double_chars_detail

// The general format: an optional '-', then digits with an optional point
// and exponent, or inf, infinity, nan, nan(...) in any case. A finite text
// whose value overflows, or that rounds to zero from a nonzero digit, is
// out of range and leaves v as it was.
inline std::from_chars_result read_double(const char* first, const char* last, double& v) {
    using namespace double_chars_detail;
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* const body = p;
    if (word(p, last, "infinity")) p += 8;
    else if (word(p, last, "inf")) p += 3;
    else if (word(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
    }
    if (p != body) {
        const bool negative = body != first;
        v = letter(*body, 'n') ? (negative ? -NAN : NAN) : (negative ? -INFINITY : INFINITY);
        return {p, std::errc()};
    }
    bool nonzero = false;
    int digits = 0;
    for (; p != last && *p >= '0' && *p <= '9'; ++p, ++digits) nonzero |= *p != '0';
    if (p != last && *p == '.')
        for (++p; p != last && *p >= '0' && *p <= '9'; ++p, ++digits) nonzero |= *p != '0';
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (p != last && letter(*p, 'e')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && *q >= '0' && *q <= '9') {
            while (q != last && *q >= '0' && *q <= '9') ++q;
            p = q;
        }
    }
    char text[512];
    const std::size_t n = static_cast<std::size_t>(p - first);
    if (n >= sizeof text) return {first, std::errc::invalid_argument};
    std::memcpy(text, first, n);
    text[n] = '\0';
    const double x = std::strtod(text, nullptr);
    if (std::isinf(x) || (x == 0.0 && nonzero)) return {p, std::errc::result_out_of_range};
    v = x;
    return {p, std::errc()};
}

// A finite nonzero v: the fewest significant digits that read back to v
// (the nearest of that many), in fixed or scientific notation, whichever
// is shorter (fixed on a tie), as to_chars(first, last, v) writes them.
inline char* write_double(char* first, char* last, double v) {
    char sci[40];
    int precision = 1;
    for (; precision < 17; ++precision) {
        std::snprintf(sci, sizeof sci, "%.*e", precision - 1, v);
        if (std::strtod(sci, nullptr) == v) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", precision - 1, v);
    // sci: [-]d[.ddd]e(+|-)XX; its digits and decimal exponent.
    const char* s = sci;
    const bool negative = *s == '-';
    if (negative) ++s;
    char digits[20];
    int count = 0;
    for (; *s != 'e'; ++s)
        if (*s != '.') digits[count++] = *s;
    const int exponent = std::atoi(s + 1);
    // Scientific: d[.ddd]e+XX, at least two exponent digits.
    char scientific[40];
    int sn = 0;
    if (negative) scientific[sn++] = '-';
    scientific[sn++] = digits[0];
    if (count > 1) {
        scientific[sn++] = '.';
        for (int k = 1; k < count; ++k) scientific[sn++] = digits[k];
    }
    sn += std::snprintf(scientific + sn, sizeof scientific - sn, "e%c%02d", exponent < 0 ? '-' : '+',
                        exponent < 0 ? -exponent : exponent);
    // Fixed: the digits with the point moved, zeros added where needed.
    char fixed[400];
    int fn = 0;
    if (negative) fixed[fn++] = '-';
    if (exponent < 0) {
        fixed[fn++] = '0';
        fixed[fn++] = '.';
        for (int k = 1; k < -exponent; ++k) fixed[fn++] = '0';
        for (int k = 0; k < count; ++k) fixed[fn++] = digits[k];
    } else if (exponent + 1 >= count) {
        // A whole number: its exact digits, as to_chars writes them (the
        // same count as the shortest digits with zeros after them).
        fn = std::snprintf(fixed, sizeof fixed, "%.0f", v);
    } else {
        for (int k = 0; k < count; ++k) {
            if (k == exponent + 1) fixed[fn++] = '.';
            fixed[fn++] = digits[k];
        }
    }
    const char* text = fn <= sn ? fixed : scientific;
    const int length = fn <= sn ? fn : sn;
    if (last - first < length) return last;
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return first + length;
}

#endif

}  // namespace velmoran
