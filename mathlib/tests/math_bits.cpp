// Digests of the portable maths functions over fixed arguments, one line per
// function ("name count digest"): the same lines from every build and target
// (x86-64 with or without FMA, WebAssembly in node) show that the functions
// give the same bits everywhere. The arguments come from an integer
// generator (xorshift64*), half of them spread over the ranges the model
// uses, half any bit pattern at all (subnormals, huge values, infinities,
// NaN); the digest is FNV-1a over the results' bit patterns, every NaN
// counted as one (x86-64 gives an invalid operation's NaN the sign bit,
// WebAssembly may not: which NaN is not a number the model gives).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "mathlib/math.hpp"

namespace {

std::uint64_t state = 0x9E3779B97F4A7C15ull;

std::uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}

double any_double() {
    const std::uint64_t u = next();
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// Uniform in [a, b): 53 random bits, exact operations.
double uniform(double a, double b) {
    return a + (b - a) * (static_cast<double>(next() >> 11) * 0x1p-53);
}

struct Digest {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void add(double v) {
        std::uint64_t u = 0x7ff8000000000000ull;
        if (v == v) std::memcpy(&u, &v, sizeof u);
        for (int i = 0; i < 8; ++i) {
            h ^= (u >> (8 * i)) & 0xffu;
            h *= 0x100000001b3ull;
        }
    }
};

constexpr int COUNT = 200000;

template <class F>
void one(const char* name, double a, double b, F f) {
    Digest d;
    for (int i = 0; i < COUNT; ++i) d.add(f(i % 2 ? any_double() : uniform(a, b)));
    std::printf("%s %d %016llx\n", name, COUNT, static_cast<unsigned long long>(d.h));
}

template <class F>
void two(const char* name, double a, double b, double c, double e, F f) {
    Digest d;
    for (int i = 0; i < COUNT; ++i) {
        const bool any = i % 2;
        const double x = any ? any_double() : uniform(a, b);
        const double y = any ? any_double() : uniform(c, e);
        d.add(f(x, y));
    }
    std::printf("%s %d %016llx\n", name, COUNT, static_cast<unsigned long long>(d.h));
}

}  // namespace

int main() {
    using namespace velmoran;
    one("exp", -746.0, 710.0, vm_exp);
    one("log", 0.0, 1e6, vm_log);
    one("log10", 0.0, 1e6, vm_log10);
    two("pow", 0.0, 100.0, -8.0, 8.0, [](double x, double y) { return vm_pow(x, y); });
    one("sin", -1e4, 1e4, vm_sin);
    one("cos", -1e4, 1e4, vm_cos);
    one("tan", -1e4, 1e4, vm_tan);
    two("atan2", -10.0, 10.0, -10.0, 10.0, [](double y, double x) { return vm_atan2(y, x); });
    one("acos", -1.0, 1.0, vm_acos);
    one("sinh", -30.0, 30.0, vm_sinh);
    one("tanh", -30.0, 30.0, vm_tanh);
    return 0;
}
