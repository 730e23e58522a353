/*
 * Decides whether a call of the module may go on and lays out its inputs in one CallBuffers.
 * check_call_arguments applies its tests in a fixed order and stops at the first that fails; an
 * array's class and shape are tested before its data is read. A failure is a pointer into static
 * message storage, and nullptr means that the call may go on. The values of a mud state are looked
 * at after the shapes of the inputs, and a matrix IN1 is scanned last for cohesive rows.
 */
#include "protocol/call_arguments.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "callpath/mud_sites.hpp"
#include "callpath/mud_state.hpp"
#include "cohesive/bed_layers.hpp"
#include "ground/version.hpp"

namespace velmoran {

const char VERSION_TEXT[] = VELMORAN_VERSION_TEXT;  // "version 0.91"
// The version marks of a MEX file of that release, kept as readable strings
// in the binary (a Windows build carries them in its resource script too).
extern const char MODULE_STRING_TABLE_100[] __attribute__((used)) = "MATLAB R11 native";
// extern gives these const arrays external linkage, and the used attribute keeps them in the
// object although no code here reads them.
extern const char MODULE_STRING_TABLE_101[] __attribute__((used)) = "not inlined";

namespace {

// The composed shape message of BEDCHA: one blank, the text (which ends in a
// blank), one blank, the row capacity 20, " rows", and blanks up to 80.
constexpr char BEDCHA_SHAPE_TEXT[] =
    " BEDCHA must be a 3-matrix with no more than  20 rows"
    "                           ";
// The - 1 leaves out the terminating NUL: 53 characters of text and 27 blanks make 80.
static_assert(sizeof BEDCHA_SHAPE_TEXT - 1 == TEXT_WIDTH, "the message is one 80-column line");

// Stringizes the bare name, so VELMORAN_ID(IN1size) becomes "velmoran07m:IN1size".
#define VELMORAN_ID(name) "velmoran07m:" #name
// Indexed by the value of Diagnostic, so an entry must stand at the position of its enumerator;
// retired entries keep their place for that reason.
const CallMessage MESSAGES[] = {
    {VELMORAN_ID(inputCount), "VELMORAN07 requires 1, 3 or 4 input arguments"},
    {VELMORAN_ID(outputCount), "COHESIVE requires between 1 and 7 output argument"},
    {VELMORAN_ID(IN1class), "IN1 must be a double"},
    {VELMORAN_ID(IN1sparse), "IN1 must be full, not sparse"},
    {VELMORAN_ID(IN1complex), "IN1 must be real, not complex"},
    {VELMORAN_ID(IN1size), "IN1 must be an array of 15, 16 or 17 elements"},
    {VELMORAN_ID(IN1columns), "IN1 must have 15, 16 or 17 columns"},
    {VELMORAN_ID(matrixInputs), "If IN1 is a matrix, there can be no other input arguments"},
    {VELMORAN_ID(matrixOutputs),
     "If IN1 is a matrix, only 2 output arguments (OUT1 and OUT2) can be returned"},
    {VELMORAN_ID(cohesiveInputs),
     "With IOPT1=7 (cohesive sediment algorithm) VELMORAN07 requires 3 or 4 input arguments"},
    {VELMORAN_ID(cohesiveIN1size),
     "With IOPT1=7 (cohesive sediment algorithm), IN1 must be an array of 17 elements"},
    // Retired: an unusable imposed stress or time step is the step's NaN.
    {VELMORAN_ID(imposedStress),
     "With IOPT1=10, IN1(3) (the imposed bed shear stress) must be finite and not negative"},
    {VELMORAN_ID(timeStep),
     "With IOPT1=7 or 10, IN1(16) (the time step) must be finite and not negative"},
    {VELMORAN_ID(CONCclass), "CONC must be a double"},
    {VELMORAN_ID(CONCsparse), "CONC must be full, not sparse"},
    {VELMORAN_ID(CONCcomplex), "CONC must be real, not complex"},
    {VELMORAN_ID(CONCsize), "CONC must be a 1 x 21 matrix"},
    {VELMORAN_ID(BEDCHAclass), "BEDCHA must be a double"},
    {VELMORAN_ID(BEDCHAsparse), "BEDCHA must be full, not sparse"},
    {VELMORAN_ID(BEDCHAcomplex), "BEDCHA must be real, not complex"},
    {VELMORAN_ID(BEDCHAsize), BEDCHA_SHAPE_TEXT},
    {VELMORAN_ID(BEDCHAincorrect), "BEDCHA is incorrect"},
    {VELMORAN_ID(IN2class), "IN2 must be a double"},
    {VELMORAN_ID(IN2sparse), "IN2 must be full, not sparse"},
    {VELMORAN_ID(IN2complex), "IN2 must be real, not complex"},
    {VELMORAN_ID(IN2size), "IN2 must be an array of 30 elements"},
    {VELMORAN_ID(CONCvalues), "CONC must be finite and not negative (kg/m^3)"},
    {VELMORAN_ID(BEDCHAvalues),
     "BEDCHA must be finite and not negative (depth m, critical erosion stress Pa, dry density "
     "kg/m^3)"},
    {VELMORAN_ID(IN2range), "IN2 must hold each override in its range or -999 (the default)"},
    {VELMORAN_ID(cohesiveMatrix), "For the cohesive sediment algorithm IN1 cannot be an matrix"},
    {VELMORAN_ID(threads),
     "VELMORAN_THREADS must be a whole number from 1 to 1024; it is ignored and the "
     "default, the number of CPUs this process may run on, is used"},
};
#undef VELMORAN_ID
// Catches a missing or surplus entry only. Two swapped entries still compile, so the order has to
// be kept by hand.
static_assert(sizeof MESSAGES / sizeof MESSAGES[0] == DIAGNOSTIC_COUNT,
              "one message per diagnostic, in its order");

const CallMessage* fail(Diagnostic d) { return &MESSAGES[static_cast<int>(d)]; }

// 0-based positions in IN1 of the mud step's forcing.
constexpr int IN1_IMPOSED_STRESS = 2;  // IN1(3) under IOPT1 = 10
constexpr int IN1_TIME_STEP = 15;      // IN1(16)

bool is_cohesive_option(double first_element) { return is_cohesive(decode_case_option(first_element)); }

}  // namespace

const CallMessage& diagnostic(Diagnostic d) { return MESSAGES[static_cast<int>(d)]; }

namespace {
// check_argument_class reaches the sparse and complex diagnostics by adding 1 and 2 to the class
// one. An enumerator put between them would select another message, so the build stops here
// instead.
constexpr bool follows(Diagnostic a, Diagnostic b) {
    return static_cast<int>(b) == static_cast<int>(a) + 1;
}
static_assert(follows(Diagnostic::IN1class, Diagnostic::IN1sparse) &&
                  follows(Diagnostic::IN1sparse, Diagnostic::IN1complex) &&
                  follows(Diagnostic::CONCclass, Diagnostic::CONCsparse) &&
                  follows(Diagnostic::CONCsparse, Diagnostic::CONCcomplex) &&
                  follows(Diagnostic::BEDCHAclass, Diagnostic::BEDCHAsparse) &&
                  follows(Diagnostic::BEDCHAsparse, Diagnostic::BEDCHAcomplex) &&
                  follows(Diagnostic::IN2class, Diagnostic::IN2sparse) &&
                  follows(Diagnostic::IN2sparse, Diagnostic::IN2complex),
              "each input's class, sparse and complex diagnostics follow one another");
}  // namespace

// `position` indexes FIRST unchecked and must be 0 to 3. For a sparse CONC, position 1 gives
// CONCclass (13), and 13 + 1 is CONCsparse (14). Callers run this before they touch a.data, which
// may be read only for a full, real double array.
const CallMessage* check_argument_class(const ArgumentArray& a, int position) {
    // Per input: not double, sparse, complex; the diagnostics run in that order.
    static constexpr Diagnostic FIRST[] = {Diagnostic::IN1class, Diagnostic::CONCclass,
                                           Diagnostic::BEDCHAclass, Diagnostic::IN2class};
    const int first = static_cast<int>(FIRST[position]);
    if (!a.is_double) return fail(static_cast<Diagnostic>(first));
    if (a.is_sparse) return fail(static_cast<Diagnostic>(first + 1));
    if (a.is_complex) return fail(static_cast<Diagnostic>(first + 2));
    return nullptr;
}

// Works in place on the call's own copy, so the caller's array keeps its values. The time step is
// tested for whichever cohesive option is set, the imposed stress under option 10 only. An
// unusable value does not fail the call.
void withhold_unusable_mud_forcing(double IN1[IN1_SIZE]) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    if (truncate_to_int32(IN1[0]) == 10 && !is_usable_mud_forcing(IN1[IN1_IMPOSED_STRESS]))
        IN1[IN1_IMPOSED_STRESS] = NaN;
    if (!is_usable_mud_forcing(IN1[IN1_TIME_STEP])) IN1[IN1_TIME_STEP] = NaN;
}

namespace {
// One message per parameter: "IN2 must hold each override in its range or
// -999 (the default): IN2(5), RKERO, finite and not negative (erosion grows
// with the excess stress)".
struct ParameterMessages {
    // Owns the characters that message[p].text points to. The object must stay where it was built:
    // a copy's messages would still point into the strings of the original.
    std::string text[COHESIVE_PARAMETER_COUNT];
    CallMessage message[COHESIVE_PARAMETER_COUNT];
    ParameterMessages() {
        for (int p = 0; p < COHESIVE_PARAMETER_COUNT; ++p) {
            // IN2(1) is not a parameter, so the three indices differ: p = 3 is rule IN2_RULES[3],
            // name IN2_ELEMENTS[4] and, counted from 1, IN2(5).
            text[p] = "IN2 must hold each override in its range or -999 (the default): IN2(" +
                      std::to_string(p + 2) + "), " + IN2_ELEMENTS[1 + p].name + ", " +
                      parameter_range_text(IN2_RULES[p].range) + " (" + IN2_RULES[p].reason + ")";
            // The parameters share the identifier of IN2range; only the text tells them apart.
            message[p] = CallMessage{MESSAGES[static_cast<int>(Diagnostic::IN2range)].identifier,
                                     text[p].c_str()};
        }
    }
};
}  // namespace

// Scans the whole fixed buffers, including the zero rows that pad a short BEDCHA, which pass. IN2
// is left out when the call did not give it.
const CallMessage* check_mud_state_values(const CallBuffers& b, bool with_in2) {
    if (!std::all_of(std::begin(b.CONC), std::end(b.CONC), is_finite_not_negative))
        return fail(Diagnostic::CONCvalues);
    if (!std::all_of(std::begin(b.BEDCHA), std::end(b.BEDCHA), is_finite_not_negative))
        return fail(Diagnostic::BEDCHAvalues);
    if (with_in2) {
        // Built once, at the first call that brings an IN2, and kept until the program ends, so
        // the returned pointer stays valid. C++ makes this initialization safe against concurrent
        // first calls.
        static const ParameterMessages messages;
        // A negative index means that no parameter is out of range.
        if (const int p = first_parameter_out_of_range(b.IN2); p >= 0) return &messages.message[p];
    }
    return nullptr;
}

const CallMessage* check_call_arguments(int nlhs, int nrhs, const ArgumentArray* inputs,
                                        CallBuffers& b) {
    // Cleared before any test, so that inputs not given read as 0 and a reused CallBuffers keeps
    // nothing of the call before. After a failure the buffers may be partly filled.
    std::fill(std::begin(b.IN1), std::end(b.IN1), 0.0);
    std::fill(std::begin(b.CONC), std::end(b.CONC), 0.0);
    std::fill(std::begin(b.BEDCHA), std::end(b.BEDCHA), 0.0);
    std::fill(std::begin(b.IN2), std::end(b.IN2), 0.0);
    b.matrix = false;
    b.case_count = 0;
    b.matrix_in1 = nullptr;
    b.version_query = false;

    // Returns before the output count is tested, and inputs is not read.
    if (nrhs == 0) {
        b.version_query = true;
        return nullptr;
    }
    // Two arguments are refused because CONC and BEDCHA come as a pair.
    if (nrhs != 1 && nrhs != 3 && nrhs != 4) return fail(Diagnostic::inputCount);
    if (nlhs > MAX_OUTPUTS) return fail(Diagnostic::outputCount);

    const ArgumentArray& in1 = inputs[0];
    if (const CallMessage* m = check_argument_class(in1, 0))
        return m;
    const std::size_t M = in1.rows, N = in1.cols;
    // Makes row and column vectors look alike: 1 x 17 and 17 x 1 both give small = 1 and large =
    // 17.
    const std::size_t small = std::min(M, N), large = std::max(M, N);
    if (small <= 1) {
        // small is 0 for an empty array, which is refused here; a scalar fails on large = 1.
        if (small != 1 || large < MATRIX_IN1_COLUMNS || large > IN1_SIZE)
            return fail(Diagnostic::IN1size);
        // A vector of 15 or 16 elements leaves the rest of IN1 at the 0 set above.
        std::memcpy(b.IN1, in1.data, large * sizeof(double));
        b.case_count = 1;
    } else {
        // Here orientation matters: 2 x 17 is two cases, while 17 x 2 is refused for its two
        // columns.
        if (N < MATRIX_IN1_COLUMNS || N > IN1_SIZE) return fail(Diagnostic::IN1columns);
        if (nrhs > 1) return fail(Diagnostic::matrixInputs);
        if (nlhs > MAX_MATRIX_OUTPUTS) return fail(Diagnostic::matrixOutputs);
        b.matrix = true;
        b.case_count = M;
        // Borrowed, not copied: the caller's array must outlive the run of the rows. Being stored
        // by columns, its first M values are the options of the M rows, which the last scan reads.
        b.matrix_in1 = in1.data;
    }

    if (!b.matrix && is_cohesive_option(b.IN1[0])) {
        if (nrhs < 3) return fail(Diagnostic::cohesiveInputs);
        // The mud step's time step is element 16, so the shorter vectors allowed above do not do
        // here.
        if (large != 17) return fail(Diagnostic::cohesiveIN1size);
        withhold_unusable_mud_forcing(b.IN1);
    }

    if (nrhs >= 3) {
        const ArgumentArray& conc = inputs[1];
        if (const CallMessage* m = check_argument_class(conc, 1))
            return m;
        if (!((conc.rows == 1 && conc.cols == 21) || (conc.rows == 21 && conc.cols == 1)))
            return fail(Diagnostic::CONCsize);
        std::memcpy(b.CONC, conc.data, CLASS_COUNT * sizeof(double));

        const ArgumentArray& bed = inputs[2];
        if (const CallMessage* m = check_argument_class(bed, 2))
            return m;
        // A bed with no rows passes this test and leaves BEDCHA all zero for check_bed_layers to
        // judge.
        if (bed.cols != 3 || bed.rows > static_cast<std::size_t>(BED_ROWS))
            return fail(Diagnostic::BEDCHAsize);
        const std::size_t rows = bed.rows;
        // Spreads the columns from a stride of `rows` to one of BED_ROWS. With 5 rows given and a
        // capacity of 20, r = 1, c = 2 moves from data[11] to BEDCHA[41]. A plain memcpy would be
        // right for a full bed only.
        for (int c = 0; c < 3; ++c)
            for (std::size_t r = 0; r < rows; ++r) b.BEDCHA[r + BED_ROWS * c] = bed.data[r + rows * c];
        // Runs on the padded copy, and for a sand call that passes a bed as well.
        if (!check_bed_layers(b.BEDCHA, BED_ROWS)) return fail(Diagnostic::BEDCHAincorrect);
    }

    if (nrhs == 4) {
        const ArgumentArray& in2 = inputs[3];
        if (const CallMessage* m = check_argument_class(in2, 3))
            return m;
        if (!((in2.rows == 1 && in2.cols == 30) || (in2.rows == 30 && in2.cols == 1)))
            return fail(Diagnostic::IN2size);
        std::memcpy(b.IN2, in2.data, IN2_SIZE * sizeof(double));
    }
    // The state of a mud call (a sand case does not read it).
    if (nrhs >= 3 && !b.matrix && is_cohesive_option(b.IN1[0]))
        if (const CallMessage* m = check_mud_state_values(b, nrhs == 4)) return m;

    // Rows of a matrix are independent cases; a cohesive row ends the call
    // before any row runs, so no output can be half made.
    if (b.matrix)
        for (std::size_t r = 0; r < b.case_count; ++r)
            if (is_cohesive_option(b.matrix_in1[r])) return fail(Diagnostic::cohesiveMatrix);
    return nullptr;
}

}  // namespace velmoran
