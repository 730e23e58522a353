// The host's floor of a matrix call: a MEX that does nothing but create and
// return an N x 16 and an N x 26 double matrix, uninitialised as the module
// makes them, for an N-row first argument. What the host spends on the call
// and on taking over outputs of that size is what no scheduling of the rows
// can remove.
#include <mex.h>

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs < 1) mexErrMsgIdAndTxt("velmoran_floor:input", "%s", "one argument: the matrix");
    const mwSize rows = mxGetM(prhs[0]);
    plhs[0] = mxCreateUninitNumericMatrix(rows, 16, mxDOUBLE_CLASS, mxREAL);
    if (nlhs > 1) plhs[1] = mxCreateUninitNumericMatrix(rows, 26, mxDOUBLE_CLASS, mxREAL);
}
