// MEX entry point of velmoran07m: the only code that talks to the host. It
// describes the host's arrays, runs the shared call path and hands its
// outputs, warning or error to the host.
#include "gateway/mex_host.hpp"
#include "protocol/module_call.hpp"

#include <functional>

using namespace velmoran;

namespace {

// Output arrays made straight in the host's memory; the call (its workers
// included) writes every element, so no zero fill is needed.
class HostOutputs final : public OutputStore {
public:
    explicit HostOutputs(mxArray** plhs) : plhs_(plhs) {}
    double* make_matrix(int position, std::size_t rows, std::size_t cols) override {
        plhs_[position] = mxCreateUninitNumericMatrix(rows, cols, mxDOUBLE_CLASS, mxREAL);
        made_ = position + 1;
        return mxGetPr(plhs_[position]);
    }
    // An interrupted run: nothing is returned.
    void drop() {
        for (int k = 0; k < made_; ++k)
            if (plhs_[k]) {
                mxDestroyArray(plhs_[k]);
                plhs_[k] = nullptr;
            }
        made_ = 0;
    }
    void make_text(int position, int count, const char* const* lines) override {
        plhs_[position] = mxCreateCharMatrixFromStrings(count, const_cast<const char**>(lines));
    }

private:
    mxArray** plhs_;
    int made_ = 0;
};

// Everything with a destructor lives in here, so that nothing is left
// behind when the host's error or warning operation unwinds the call.
CallResult run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], HostInterrupts& host) {
    ArgumentArray inputs[4];
    const int given = nrhs < 4 ? nrhs : 4;
    for (int i = 0; i < given; ++i) inputs[i] = describe_matrix(prhs[i]);
    HostOutputs outputs(plhs);
    const CallResult r = call_module(nlhs, nrhs, inputs, outputs, 0, std::ref(host));
    if (r.interrupted) outputs.drop();
    return r;
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    HostInterrupts host;
    const CallResult r = run(nlhs, plhs, nrhs, prhs, host);
    if (r.interrupted) host.raise();
    report(r.error, r.warning);
}
