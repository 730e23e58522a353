/*
 * Checks the arguments of one module call and copies them into fixed-size buffers for the case
 * driver. Checking stops at the first failed test and returns its message; a null result means the
 * buffers may be used. A vector IN1 is copied as one case, while a matrix IN1 is only pointed to,
 * and its rows are later unpacked one at a time by index. A call with no inputs just marks a
 * version query.
 */
#include "gateway/call_arguments.hpp"

#include <algorithm>
#include <cstring>

namespace velmoran {

const char VERSION_TEXT[] = "version 0.91";
// The version marks of a MEX file of that release, kept as readable strings
// in the binary (a Windows build carries them in its resource script too).
extern const char MODULE_STRING_TABLE_100[] __attribute__((used)) = "MATLAB R11 native";
extern const char MODULE_STRING_TABLE_101[] __attribute__((used)) = "not inlined";

namespace {

// One blank, the text, one blank, the row capacity, " rows", blanks to 80.
struct BedchaShapeMessage {
    char text[TEXT_WIDTH + 1];
    BedchaShapeMessage() {
        std::memset(text, ' ', TEXT_WIDTH);
        text[TEXT_WIDTH] = '\0';
        const char body[] = " BEDCHA must be a 3-matrix with no more than  20 rows";
        std::memcpy(text, body, sizeof body - 1);
    }
};
// Static storage keeps the text alive after the checker returns a pointer into it.
const BedchaShapeMessage BEDCHA_SHAPE_MESSAGE;

bool is_cohesive_option(double first_element) {
    const std::int32_t iopt = truncate_to_int32(first_element);
    return iopt == 7 || iopt == 10;
}

}  // namespace

// The table is column-major: depth, stress, density. From row 2 on, the first zero depth ends the
// bed, so depths 0, 0.1, 0.2, 0 give m = 3. Equal neighbouring depths pass, and so does a NaN
// depth, because every comparison with it is false.
bool check_bed_layers(const double* table, int rows) {
    if (rows < 3 || rows > 50) return false;
    auto B = [&](int r, int c) { return table[(r - 1) + rows * (c - 1)]; };
    if (B(1, 1) != 0.0) return false;
    int m = rows;
    for (int i = 2; i <= rows; ++i) {
        if (B(i, 1) == 0.0) {
            m = i - 1;
            break;
        }
        if (B(i - 1, 1) > B(i, 1)) return false;
    }
    // Only the m rows in use are tested, since zero padding below them would fail the stress and
    // density limits.
    for (int j = 1; j <= m; ++j)
        if (B(j, 2) <= 0.0 || B(j, 3) <= 0.0 || B(j, 3) >= 4000.0) return false;
    // A nonzero depth after the terminating zero means a gap in the table, which is rejected.
    for (int k = m + 1; k <= rows; ++k)
        if (B(k, 1) != 0.0) return false;
    return true;
}

const char* check_call_arguments(int nlhs, int nrhs, const ArgumentArray* inputs,
                                 CallBuffers& b) {
    // Zeroing comes first because shorter or absent inputs rely on it: a 15-element IN1 leaves
    // IN1[15] and IN1[16] at 0.
    std::fill(std::begin(b.IN1), std::end(b.IN1), 0.0);
    std::fill(std::begin(b.CONC), std::end(b.CONC), 0.0);
    std::fill(std::begin(b.BEDCHA), std::end(b.BEDCHA), 0.0);
    std::fill(std::begin(b.IN2), std::end(b.IN2), 0.0);
    b.matrix = false;
    b.case_count = 0;
    b.matrix_in1 = nullptr;
    b.version_query = false;

    if (nrhs == 0) {
        b.version_query = true;
        return nullptr;
    }
    if (nrhs != 1 && nrhs != 3 && nrhs != 4) return "VELMORAN07 requires 1, 3 or 4 input arguments";
    if (nlhs > MAX_OUTPUTS) return "COHESIVE requires between 1 and 7 output argument";

    const ArgumentArray& in1 = inputs[0];
    if (!in1.is_double) return "IN1 must be a double";
    const std::size_t M = in1.rows, N = in1.cols;
    const std::size_t small = std::min(M, N), large = std::max(M, N);
    // Row and column vectors are both accepted; an empty array has small = 0 and is refused here.
    if (small <= 1) {
        if (small != 1 || large < 15 || large > 17)
            return "IN1 must be an array of 15, 16 or 17 elements";
        std::memcpy(b.IN1, in1.data, large * sizeof(double));
        b.case_count = 1;
    } else {
        if (N < 15 || N > 17) return "IN1 must have 15, 16 or 17 columns";
        if (nrhs > 1) return "If IN1 is a matrix, there can be no other input arguments";
        if (nlhs > MAX_MATRIX_OUTPUTS)
            return "If IN1 is a matrix, only 2 output arguments (OUT1 and OUT2) can be returned";
        b.matrix = true;
        b.case_count = M;
        // Borrowed, not copied: the caller's array must outlive the running of the rows.
        b.matrix_in1 = in1.data;
    }

    if (!b.matrix && is_cohesive_option(b.IN1[0])) {
        if (nrhs < 3)
            return "With IOPT1=7 (cohesive sediment algorithm) VELMORAN07 requires 3 or 4 input "
                   "arguments";
        if (large != 17)
            return "With IOPT1=7 (cohesive sediment algorithm), IN1 must be an array of 17 "
                   "elements";
    }

    if (nrhs >= 3) {
        const ArgumentArray& conc = inputs[1];
        if (!conc.is_double) return "CONC must be a double";
        if (!((conc.rows == 1 && conc.cols == 21) || (conc.rows == 21 && conc.cols == 1)))
            return "CONC must be a 1 x 21 matrix";
        std::memcpy(b.CONC, conc.data, CLASS_COUNT * sizeof(double));

        const ArgumentArray& bed = inputs[2];
        if (!bed.is_double) return "BEDCHA must be a double";
        if (bed.cols != 3 || bed.rows > static_cast<std::size_t>(BED_ROWS))
            return BEDCHA_SHAPE_MESSAGE.text;
        const std::size_t rows = bed.rows;
        // The column stride changes from rows to BED_ROWS. With 5 rows, bed.data[7] (r = 2, c = 1)
        // lands in BEDCHA[2 + BED_ROWS]. Rows not supplied stay 0, which the layer check takes as
        // the end of the bed.
        for (int c = 0; c < 3; ++c)
            for (std::size_t r = 0; r < rows; ++r) b.BEDCHA[r + BED_ROWS * c] = bed.data[r + rows * c];
        if (!check_bed_layers(b.BEDCHA, BED_ROWS)) return "BEDCHA is incorrect";
    }

    if (nrhs == 4) {
        const ArgumentArray& in2 = inputs[3];
        if (!in2.is_double) return "IN2 must be a double";
        if (!((in2.rows == 1 && in2.cols == 30) || (in2.rows == 30 && in2.cols == 1)))
            return "IN2 must be an array of 30 elements";
        std::memcpy(b.IN2, in2.data, IN2_SIZE * sizeof(double));
    }

    // Rows of a matrix are independent cases; a cohesive row ends the call
    // before any row runs, so no output can be half made.
    if (b.matrix)
        for (std::size_t r = 0; r < b.case_count; ++r)
            if (is_cohesive_option(b.matrix_in1[r]))
                return "For the cohesive sediment algorithm IN1 cannot be an matrix";
    return nullptr;
}

// Gathers one row from column-major storage: with M = 3 and r = 1, IN1[2] comes from element 7.
// Columns 16 and 17 may be present but are not read.
void load_matrix_row(const CallBuffers& b, std::size_t r, double IN1[IN1_SIZE]) {
    const std::size_t M = b.case_count;
    for (int c = 0; c < 15; ++c) IN1[c] = b.matrix_in1[r + M * c];
    IN1[15] = 0.0;
    IN1[16] = 0.0;
}

}  // namespace velmoran
