// The host's floor of a matrix call: a MEX that does nothing but create and
// return an N x 16 and an N x 26 double matrix, uninitialised as the module
// makes them, for an N-row first argument. What the host spends on the call
// and on taking over outputs of that size is what no scheduling of the rows
// can remove.
//   [O1, O2] = velmoran_floor(M)               outputs left unwritten
//   [O1, O2, T] = velmoran_floor(M, 'written') every element written first
//     (as the module's workers write them), T the seconds that took; the
//     call's time less T is the host's share when its outputs have been
//     written, which it reads faster than pages never touched.
#include <mex.h>

#include <chrono>
#include <cstring>

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs < 1) mexErrMsgIdAndTxt("velmoran_floor:input", "%s", "one argument: the matrix");
    const bool write = nrhs > 1;
    const mwSize rows = mxGetM(prhs[0]);
    plhs[0] = mxCreateUninitNumericMatrix(rows, 16, mxDOUBLE_CLASS, mxREAL);
    plhs[1] = mxCreateUninitNumericMatrix(rows, 26, mxDOUBLE_CLASS, mxREAL);
    if (write) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memset(mxGetPr(plhs[0]), 0, rows * 16 * sizeof(double));
        std::memset(mxGetPr(plhs[1]), 0, rows * 26 * sizeof(double));
        const std::chrono::duration<double> t = std::chrono::steady_clock::now() - t0;
        if (nlhs > 2) plhs[2] = mxCreateDoubleScalar(t.count());
    }
}
