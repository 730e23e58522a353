// MEX entry point of velmoran07m: the only code that talks to the host.
#include <mex.h>

#include <cstring>

#include "gateway/call_arguments.hpp"
#include "gateway/matrix_runner.hpp"
#include "driver/case_driver.hpp"

using namespace velmoran;

namespace {

mxArray* double_row(const double* values, mwSize n) {
    mxArray* a = mxCreateDoubleMatrix(1, n, mxREAL);
    std::memcpy(mxGetPr(a), values, n * sizeof(double));
    return a;
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    ArgumentArray inputs[4];
    const int given = nrhs < 4 ? nrhs : 4;
    for (int i = 0; i < given; ++i) {
        inputs[i].is_double = mxIsDouble(prhs[i]);
        inputs[i].rows = mxGetM(prhs[i]);
        inputs[i].cols = mxGetN(prhs[i]);
        inputs[i].data = inputs[i].is_double ? mxGetPr(prhs[i]) : nullptr;
    }

    static_assert(sizeof(CallBuffers) < 4096, "call buffers live on the stack");
    CallBuffers b;
    if (const char* message = check_call_arguments(nlhs, nrhs, inputs, b)) mexErrMsgTxt(message);

    if (b.version_query) {
        const char* version = VERSION_TEXT;
        plhs[0] = mxCreateCharMatrixFromStrings(1, &version);
        return;
    }

    if (b.matrix) {
        const mwSize M = b.case_count;
        plhs[0] = mxCreateDoubleMatrix(M, OUT1_SIZE, mxREAL);
        double* out2 = nullptr;
        if (nlhs >= 2) {
            plhs[1] = mxCreateDoubleMatrix(M, OUT2_SIZE, mxREAL);
            out2 = mxGetPr(plhs[1]);
        }
        // Workers write into the output arrays' data; only this thread calls
        // the host's API.
        run_matrix_cases(b, mxGetPr(plhs[0]), out2, requested_thread_count());
        return;
    }

    CaseOutputs out;
    DescriptionText text;
    run_case(b.IN1, b.CONC, b.BEDCHA, b.IN2, out, nlhs >= 5 ? &text : nullptr);

    plhs[0] = double_row(out.OUT1, OUT1_SIZE);
    if (nlhs >= 2) plhs[1] = double_row(out.OUT2, OUT2_SIZE);
    if (nlhs >= 3) plhs[2] = double_row(out.OUT3, OUT3_SIZE);
    if (nlhs >= 4) {
        plhs[3] = mxCreateDoubleMatrix(PROFILE_LEVELS, 3, mxREAL);
        std::memcpy(mxGetPr(plhs[3]), out.OUT4, OUT4_SIZE * sizeof(double));
    }
    if (nlhs >= 5) {
        char lines[TEXT_LINES][TEXT_WIDTH + 1];
        const char* rows[TEXT_LINES];
        for (int i = 0; i < TEXT_LINES; ++i) {
            std::memcpy(lines[i], text.lines[i], TEXT_WIDTH);
            lines[i][TEXT_WIDTH] = '\0';
            rows[i] = lines[i];
        }
        plhs[4] = mxCreateCharMatrixFromStrings(TEXT_LINES, rows);
    }
    if (nlhs >= 6) plhs[5] = double_row(b.CONC, CLASS_COUNT);
    if (nlhs >= 7) {
        plhs[6] = mxCreateDoubleMatrix(BED_ROWS, 3, mxREAL);
        std::memcpy(mxGetPr(plhs[6]), b.BEDCHA, BED_SIZE * sizeof(double));
    }
}
