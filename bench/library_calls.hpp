// The math-library calls of a case: a trace of every call (function and
// arguments) in the order the case makes them, written by the traced build
// (library_call_trace.cpp) and replayed by the benchmark
// (bench_library_calls.cpp) to time the library's share of a case.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mathlib/math.hpp"

namespace velmoran::bench {

// The math functions the core calls (`nm -u` of its libraries).
#define VELMORAN_LIBRARY_FUNCTIONS(X) \
    X(acos) X(atan2) X(cos) X(exp) X(fmod) X(frexp) X(ldexp) X(log) X(log10) X(pow) X(sin) \
    X(sincos) X(sinh) X(sqrt) X(tan) X(tanh)

enum class LibraryFunction : std::uint8_t {
#define VELMORAN_LIBRARY_ENUM(name) name,
    VELMORAN_LIBRARY_FUNCTIONS(VELMORAN_LIBRARY_ENUM)
#undef VELMORAN_LIBRARY_ENUM
    count
};

inline constexpr const char* LIBRARY_FUNCTION_NAMES[] = {
#define VELMORAN_LIBRARY_NAME(name) #name,
    VELMORAN_LIBRARY_FUNCTIONS(VELMORAN_LIBRARY_NAME)
#undef VELMORAN_LIBRARY_NAME
};

struct LibraryCall {
    LibraryFunction function;
    double a;  // the first argument
    double b;  // the second (pow, atan2, fmod), or the integer of ldexp
};

// The calls of a trace grouped by function, in trace order within each
// function: replayed one function after another, so that no dispatch between
// calls stands in the time of the calls themselves.
struct GroupedCalls {
    std::vector<LibraryCall> by_function[static_cast<int>(LibraryFunction::count)];
};

inline GroupedCalls group_library_calls(const std::vector<LibraryCall>& calls) {
    GroupedCalls g;
    for (const LibraryCall& c : calls) g.by_function[static_cast<int>(c.function)].push_back(c);
    return g;
}

// Makes every call of the trace (the transcendental ones to the portable
// functions the case calls) and returns the sum of the results, so that
// none can be left out.
inline double replay_library_calls(const GroupedCalls& g) {
    using F = LibraryFunction;
    const auto calls = [&](F f) -> const std::vector<LibraryCall>& {
        return g.by_function[static_cast<int>(f)];
    };
    double sum = 0.0;
    for (const LibraryCall& c : calls(F::acos)) sum += vm_acos(c.a);
    for (const LibraryCall& c : calls(F::atan2)) sum += vm_atan2(c.a, c.b);
    for (const LibraryCall& c : calls(F::cos)) sum += vm_cos(c.a);
    for (const LibraryCall& c : calls(F::exp)) sum += vm_exp(c.a);
    for (const LibraryCall& c : calls(F::fmod)) sum += std::fmod(c.a, c.b);
    for (const LibraryCall& c : calls(F::frexp)) {
        int e = 0;
        sum += std::frexp(c.a, &e) + e;
    }
    for (const LibraryCall& c : calls(F::ldexp)) sum += std::ldexp(c.a, static_cast<int>(c.b));
    for (const LibraryCall& c : calls(F::log)) sum += vm_log(c.a);
    for (const LibraryCall& c : calls(F::log10)) sum += vm_log10(c.a);
    for (const LibraryCall& c : calls(F::pow)) sum += vm_pow(c.a, c.b);
    for (const LibraryCall& c : calls(F::sin)) sum += vm_sin(c.a);
    for (const LibraryCall& c : calls(F::sincos)) {
        double s = 0.0, co = 0.0;
        ::sincos(c.a, &s, &co);
        sum += s + co;
    }
    for (const LibraryCall& c : calls(F::sinh)) sum += vm_sinh(c.a);
    for (const LibraryCall& c : calls(F::sqrt)) sum += std::sqrt(c.a);
    for (const LibraryCall& c : calls(F::tan)) sum += vm_tan(c.a);
    for (const LibraryCall& c : calls(F::tanh)) sum += vm_tanh(c.a);
    return sum;
}

// One trace per line of the file: the regime's name, the number of calls,
// then each call as function number and the two arguments' bit patterns.
inline void write_trace(std::FILE* f, const char* regime, const std::vector<LibraryCall>& calls) {
    std::fprintf(f, "%s %zu", regime, calls.size());
    for (const LibraryCall& c : calls) {
        std::uint64_t a, b;
        static_assert(sizeof a == sizeof c.a);
        __builtin_memcpy(&a, &c.a, sizeof a);
        __builtin_memcpy(&b, &c.b, sizeof b);
        std::fprintf(f, " %u %llx %llx", static_cast<unsigned>(c.function),
                     static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    }
    std::fprintf(f, "\n");
}

inline bool read_trace(std::FILE* f, std::string& regime, std::vector<LibraryCall>& calls) {
    char name[64];
    std::size_t n = 0;
    if (std::fscanf(f, "%63s %zu", name, &n) != 2) return false;
    regime = name;
    calls.assign(n, LibraryCall{});
    for (LibraryCall& c : calls) {
        unsigned function = 0;
        unsigned long long a = 0, b = 0;
        if (std::fscanf(f, "%u %llx %llx", &function, &a, &b) != 3 ||
            function >= static_cast<unsigned>(LibraryFunction::count))
            return false;
        c.function = static_cast<LibraryFunction>(function);
        __builtin_memcpy(&c.a, &a, sizeof a);
        __builtin_memcpy(&c.b, &b, sizeof b);
    }
    return true;
}

}  // namespace velmoran::bench
