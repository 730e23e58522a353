// MEX entry point of velmoran07m_steps, the mud time series: describes the
// host's N-d arrays, runs the series engine and hands its outputs, warning
// or error to the host. Only this file and mex_gateway.cpp talk to the host.
#include <mex.h>

#include "gateway/mud_series.hpp"

using namespace velmoran;

namespace {

// Output arrays made straight in the host's memory; the engine writes every
// element, so no zero fill is needed. A run that fails after making them
// destroys them before the error is reported.
class HostSeriesOutputs final : public SeriesOutputStore {
public:
    explicit HostSeriesOutputs(mxArray** plhs) : plhs_(plhs) {}
    double* make_array(int position, std::size_t d0, std::size_t d1, std::size_t d2) override {
        const mwSize dims[3] = {static_cast<mwSize>(d0), static_cast<mwSize>(d1),
                                static_cast<mwSize>(d2)};
        plhs_[position] = mxCreateUninitNumericArray(d2 == 1 ? 2 : 3, dims, mxDOUBLE_CLASS, mxREAL);
        made_ = position + 1;
        return mxGetPr(plhs_[position]);
    }
    void drop_arrays() override {
        for (int k = 0; k < made_; ++k)
            if (plhs_[k]) {
                mxDestroyArray(plhs_[k]);
                plhs_[k] = nullptr;
            }
        made_ = 0;
    }

private:
    mxArray** plhs_;
    int made_ = 0;
};

ArgumentArray describe(const mxArray* a) {
    ArgumentArray d;
    d.is_double = mxIsDouble(a);
    d.is_sparse = mxIsSparse(a);
    d.is_complex = mxIsComplex(a);
    const mwSize n = mxGetNumberOfDimensions(a);
    const mwSize* dims = mxGetDimensions(a);
    d.dimensions = static_cast<int>(n);
    d.rows = static_cast<std::size_t>(dims[0]);
    d.cols = static_cast<std::size_t>(dims[1]);
    d.pages = 1;
    for (mwSize k = 2; k < n; ++k) d.pages *= static_cast<std::size_t>(dims[k]);
    d.data = d.is_double && !d.is_sparse && !d.is_complex ? mxGetPr(a) : nullptr;
    return d;
}

// Everything with a destructor lives in here, so that nothing is left
// behind when the host's error or warning operation unwinds the call.
CallResult run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    ArgumentArray inputs[SERIES_MAX_INPUTS];
    const int given = nrhs < SERIES_MAX_INPUTS ? nrhs : SERIES_MAX_INPUTS;
    for (int i = 0; i < given; ++i) inputs[i] = describe(prhs[i]);
    HostSeriesOutputs outputs(plhs);
    return call_mud_series(nlhs, nrhs, inputs, outputs);
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const CallResult r = run(nlhs, plhs, nrhs, prhs);
    if (r.error) mexErrMsgIdAndTxt(r.error->identifier, "%s", r.error->text);
    if (r.warning) mexWarnMsgIdAndTxt(r.warning->identifier, "%s", r.warning->text);
}
