// Writes the math-library calls of each benchmark case (library_calls.hpp).
// Linked with --wrap for every function of the list, so that each call of the
// core reaches the recorder first and then the library.
//
//   velmoran_library_call_trace FILE
#include <cstdio>
#include <vector>

#include "bench/bench_case_inputs.hpp"
#include "bench/library_calls.hpp"
#include "driver/case_driver.hpp"

using namespace velmoran;
using namespace velmoran::bench;

namespace {
// Where the wrappers below put their calls: main points it at a fresh vector just for the run of a
// case and then sets it back to null, so calls made while filling the inputs or writing the file
// are passed on but not recorded. Access is unsynchronised, so a traced case must stay on one
// thread.
std::vector<LibraryCall>* trace = nullptr;
void record(LibraryFunction f, double a, double b = 0.0) {
    if (trace) trace->push_back({f, a, b});
}
}  // namespace

extern "C" {
// The linker's --wrap sends references to name to __wrap_name, and __real_name to the library.
// These are matched as plain symbol names, hence the C linkage.
#define VELMORAN_WRAP_1(name)                           \
    double __real_##name(double);                       \
    double __wrap_##name(double x) {                    \
        record(LibraryFunction::name, x);               \
        return __real_##name(x);                        \
    }
#define VELMORAN_WRAP_2(name)                           \
    double __real_##name(double, double);               \
    double __wrap_##name(double x, double y) {          \
        record(LibraryFunction::name, x, y);            \
        return __real_##name(x, y);                     \
    }
VELMORAN_WRAP_1(acos)
VELMORAN_WRAP_2(atan2)
VELMORAN_WRAP_1(cos)
VELMORAN_WRAP_1(exp)
VELMORAN_WRAP_2(fmod)
VELMORAN_WRAP_1(log)
VELMORAN_WRAP_1(log10)
VELMORAN_WRAP_2(pow)
VELMORAN_WRAP_1(sin)
VELMORAN_WRAP_1(sinh)
VELMORAN_WRAP_1(sqrt)
VELMORAN_WRAP_1(tan)
VELMORAN_WRAP_1(tanh)
#undef VELMORAN_WRAP_1
#undef VELMORAN_WRAP_2
double __real_frexp(double, int*);
double __wrap_frexp(double x, int* e) {
    // Only x is kept, since the exponent is a result; the replay supplies its own int.
    record(LibraryFunction::frexp, x);
    return __real_frexp(x, e);
}
double __real_ldexp(double, int);
double __wrap_ldexp(double x, int e) {
    // The exponent is stored as a double, which holds any int exactly: -3 becomes -3.0 and the
    // replay casts it back to -3.
    record(LibraryFunction::ldexp, x, e);
    return __real_ldexp(x, e);
}
void __real_sincos(double, double*, double*);
void __wrap_sincos(double x, double* s, double* c) {
    record(LibraryFunction::sincos, x);
    __real_sincos(x, s, c);
}
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TRACE_FILE\n", argv[0]);
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    for (Regime regime : {COMBINED_SAND, WAVES_SAND, CURRENT_SAND}) {
        double IN1[IN1_SIZE], CONC[CLASS_COUNT] = {}, BEDCHA[BED_SIZE] = {}, IN2[IN2_SIZE] = {};
        fill_case(IN1, 1, regime);
        CaseOutputs out;
        std::vector<LibraryCall> calls;
        trace = &calls;
        run_case(IN1, CONC, BEDCHA, IN2, out, nullptr);
        // Must come before calls goes out of scope, or later wrapped calls would push into a
        // destroyed vector.
        trace = nullptr;
        write_trace(f, REGIME_NAMES[regime], calls);
    }
    // Buffered output may fail only when flushed here, so the exit status depends on the close.
    return std::fclose(f) == 0 ? 0 : 1;
}
