// The checks of the module's arguments and the fill of the fixed buffers,
// kept apart from the host's API so that every front end (the MEX gateway,
// the command-line front end, the fuzz harness) runs exactly the same code.
#pragma once

#include <cstddef>

#include "ground/case_layout.hpp"

namespace velmoran {

constexpr int MAX_OUTPUTS = 7;
constexpr int MAX_MATRIX_OUTPUTS = 2;

// What the gateway knows of one input array. `data` is read only when the
// array is a full, real double array; a sparse array's data holds only its
// nonzeros, and a complex array's imaginary part is elsewhere.
struct ArgumentArray {
    bool is_double;
    std::size_t rows;
    std::size_t cols;
    const double* data;  // real part, column by column
    bool is_sparse = false;
    bool is_complex = false;
    // An N-d array is dimensions[0] x dimensions[1] x pages with `pages` the
    // product of the dimensions after the second (1 for a matrix). The module
    // itself reads rows and cols only (cols is then the product of every
    // dimension after the first, as the host counts columns).
    std::size_t pages = 1;
    int dimensions = 2;
};

// An error or a warning of the module: its identifier ("velmoran07m:<name>",
// one per check) and its text, exactly as the user sees it after the host's
// prefix. Both live for the whole run of the program.
struct CallMessage {
    const char* identifier;
    const char* text;
};

// Every message, in the order of the checks; the warning last.
enum class Diagnostic : int {
    inputCount,
    outputCount,
    IN1class,
    IN1sparse,
    IN1complex,
    IN1size,
    IN1columns,
    matrixInputs,
    matrixOutputs,
    cohesiveInputs,
    cohesiveIN1size,
    imposedStress,
    timeStep,
    CONCclass,
    CONCsparse,
    CONCcomplex,
    CONCsize,
    BEDCHAclass,
    BEDCHAsparse,
    BEDCHAcomplex,
    BEDCHAsize,
    BEDCHAincorrect,
    IN2class,
    IN2sparse,
    IN2complex,
    IN2size,
    CONCvalues,
    BEDCHAvalues,
    IN2range,  // the first of IN2_RULES' parameters out of range (its own text)
    cohesiveMatrix,
    threads,  // warning: VELMORAN_THREADS ignored
    count
};
constexpr int DIAGNOSTIC_COUNT = static_cast<int>(Diagnostic::count);

const CallMessage& diagnostic(Diagnostic d);

// The buffers of one call, filled by check_call_arguments.
struct CallBuffers {
    double IN1[IN1_SIZE];
    double CONC[CLASS_COUNT];
    double BEDCHA[BED_SIZE];
    double IN2[IN2_SIZE];
    bool matrix;               // IN1 is a matrix: one case per row
    std::size_t case_count;    // 1 for a vector IN1
    const double* matrix_in1;  // the matrix IN1 (column by column), or null
    bool version_query;        // no argument: return the version string
};

// Checks the arguments in the gateway's order and fills the buffers with
// copies of them. Returns nullptr when the call may go on, else the message
// of the first rule broken. A matrix IN1 is scanned for cohesive rows here,
// before any case runs.
const CallMessage* check_call_arguments(int nlhs, int nrhs, const ArgumentArray* inputs,
                                        CallBuffers& buffers);

// The class checks of input `position` (0 IN1, 1 CONC, 2 BEDCHA, 3 IN2) in
// their order: double, full, real. nullptr when they pass.
const CallMessage* check_argument_class(const ArgumentArray& a, int position);

// The mud step's forcing in a 17-element IN1 of option 7 or 10 as the step
// can use it: an imposed stress (IOPT1 = 10) or a time step that is not
// finite or is negative becomes NaN, which the input rule reads as missing:
// the step's outputs NaN, CONC and BEDCHA as given.
void withhold_unusable_mud_forcing(double IN1[IN1_SIZE]);

// The state a mud call is given, beyond the bed check: CONC and BEDCHA
// finite and not negative, each IN2 override (when IN2(1) is not 0) -999
// or within its parameter's range (callpath/mud_state.hpp). nullptr when
// they pass; else the message of the first element that does not.
const CallMessage* check_mud_state_values(const CallBuffers& b, bool with_in2);


extern const char VERSION_TEXT[];          // "version 0.91"

}  // namespace velmoran
