// MEX entry point of velmoran07m_steps, the mud time series: describes the
// host's N-d arrays, runs the series engine and hands its outputs, warning
// or error to the host. Only the entry points (gateway/mex_*.cpp) talk to the host.
#include "gateway/mex_host.hpp"
#include "protocol/mud_series.hpp"

#include <cstdio>
#include <functional>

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

// Everything with a destructor lives in here, so that nothing is left
// behind when the host's error or warning operation unwinds the call.
CallResult run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], HostInterrupts& host,
               SeriesFailure& failure) {
    ArgumentArray inputs[SERIES_MAX_INPUTS];
    const int given = nrhs < SERIES_MAX_INPUTS ? nrhs : SERIES_MAX_INPUTS;
    for (int i = 0; i < given; ++i) inputs[i] = describe_array(prhs[i]);
    HostSeriesOutputs outputs(plhs);
    return call_mud_series(nlhs, nrhs, inputs, outputs, 0, &failure, std::ref(host));
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    HostInterrupts host;
    SeriesFailure failure;
    const CallResult r = run(nlhs, plhs, nrhs, prhs, host, failure);
    if (r.interrupted) host.raise();
    if (r.error && failure.error == r.error && failure.site > 0) {
        // A check met during the run: the module's message and identifier,
        // and where in the series (1-based, as the arrays are indexed).
        static char text[1024];
        std::snprintf(text, sizeof text, "%s (site %zu, step %zu)", r.error->text, failure.site,
                      failure.step);
        mexErrMsgIdAndTxt(r.error->identifier, "%s", text);
    }
    report(r.error, r.warning);
}
