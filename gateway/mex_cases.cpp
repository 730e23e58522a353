// MEX entry point of velmoran07m_cases, the named form of a matrix call:
// R = velmoran07m_cases('water_depth', h, 'grain_diameter', D, ...). It
// describes the host's arrays, lets the host-free part parse the names and
// run the rows, and makes the result struct: one field per element of OUT1
// and OUT2 of the broadcast shape of the inputs, R.units, R.bedform_code and
// R.quality_flag (int32, the same shape), the code table in
// R.bedform_names and R.bedform_messages (entry k + 1 is code k) and in
// R.bedform_labels with "undefined" first (entry k + 2 is code k, -1 too).
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "gateway/mex_host.hpp"
#include "protocol/named_cases.hpp"

using namespace velmoran;

namespace {

// units, bedform_code, bedform_names, bedform_messages, quality_flag, bedform_labels
constexpr int EXTRA_FIELDS = 6;

mxArray* make_units() {
    const char* names[NAMED_OUTPUT_COUNT];
    for (int k = 0; k < NAMED_OUTPUT_COUNT; ++k) names[k] = named_output(k).name;
    mxArray* units = mxCreateStructMatrix(1, 1, NAMED_OUTPUT_COUNT, names);
    for (int k = 0; k < NAMED_OUTPUT_COUNT; ++k)
        mxSetFieldByNumber(units, 0, k, mxCreateString(named_output(k).unit));
    return units;
}

mxArray* make_code_cell(bool messages) {
    mxArray* cell = mxCreateCellMatrix(BEDFORM_CODE_COUNT, 1);
    for (int c = 0; c < BEDFORM_CODE_COUNT; ++c)
        mxSetCell(cell, c, mxCreateString(messages ? BEDFORM_CODES[c].message : BEDFORM_CODES[c].name));
    return cell;
}

// The names with "undefined" first: entry code + 2 is the name of any code,
// -1 included, where R.bedform_names(R.bedform_code + 1) fails on -1. (A
// cell of one name per case would cost the host about 1 us a case, more
// than the case.)
mxArray* make_labels() {
    mxArray* cell = mxCreateCellMatrix(BEDFORM_CODE_COUNT + 1, 1);
    mxSetCell(cell, 0, mxCreateString(BEDFORM_CODE_UNDEFINED_NAME));
    for (int c = 0; c < BEDFORM_CODE_COUNT; ++c) mxSetCell(cell, c + 1, mxCreateString(BEDFORM_CODES[c].name));
    return cell;
}

// The length of a row of text as the host holds it: a NUL inside it (which
// mxArrayToString would cut the text at) is then seen.
std::size_t host_text_length(const mxArray* a) { return mxGetNumberOfElements(a); }

struct Outcome {
    NamedCallMessage error;
    bool failed = false;
    bool interrupted = false;
    const CallMessage* warning = nullptr;
};

// Everything with a destructor lives in here, so that nothing is left
// behind when the host's error operation unwinds the call.
void run(Outcome& outcome, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[],
         HostInterrupts& host) {
    if (nlhs > 1) {
        outcome.failed = true;
        outcome.error.identifier = "velmoran07m_cases:outputCount";
        std::snprintf(outcome.error.text, sizeof outcome.error.text,
                      "returns one output, the struct of results");
        return;
    }
    std::vector<NamedArgument> arguments(nrhs);
    std::vector<char*> strings;
    std::vector<std::vector<const char*>> text_arrays(nrhs);
    std::vector<std::vector<std::size_t>> text_lengths(nrhs);
    for (int i = 0; i < nrhs; ++i) {
        if (mxIsChar(prhs[i]) && mxGetM(prhs[i]) <= 1) {
            char* s = mxArrayToString(prhs[i]);
            strings.push_back(s);
            arguments[i].text = s;
            arguments[i].text_length = host_text_length(prhs[i]);
        } else if (mxIsCell(prhs[i]) && mxGetNumberOfDimensions(prhs[i]) == 2) {
            // A cell of formula names, one per case (an entry that is not
            // a row of text is passed as null, for the parser to refuse).
            const std::size_t n = mxGetNumberOfElements(prhs[i]);
            std::vector<const char*>& texts = text_arrays[i];
            std::vector<std::size_t>& lengths = text_lengths[i];
            texts.assign(n, nullptr);
            lengths.assign(n, 0);
            for (std::size_t k = 0; k < n; ++k) {
                const mxArray* e = mxGetCell(prhs[i], k);
                if (e && mxIsChar(e) && mxGetM(e) <= 1) {
                    char* s = mxArrayToString(e);
                    strings.push_back(s);
                    texts[k] = s;
                    lengths[k] = host_text_length(e);
                }
            }
            static const char* const no_texts[1] = {nullptr};
            arguments[i].texts = n ? texts.data() : no_texts;
            arguments[i].text_lengths = n ? lengths.data() : nullptr;
            arguments[i].text_rows = mxGetM(prhs[i]);
            arguments[i].text_cols = mxGetN(prhs[i]);
        } else {
            arguments[i].array = describe_array(prhs[i]);
        }
    }
    NamedCases cases;
    const bool ok = parse_named_cases(nrhs, arguments.data(), cases, outcome.error);
    for (char* s : strings) mxFree(s);
    if (!ok) {
        outcome.failed = true;
        return;
    }

    const std::size_t M = cases.result_rows;
    const std::size_t N = cases.result_cols;
    const char* names[NAMED_OUTPUT_COUNT + EXTRA_FIELDS];
    for (int k = 0; k < NAMED_OUTPUT_COUNT; ++k) names[k] = named_output(k).name;
    names[NAMED_OUTPUT_COUNT] = "units";
    names[NAMED_OUTPUT_COUNT + 1] = "bedform_code";
    names[NAMED_OUTPUT_COUNT + 2] = "bedform_names";
    names[NAMED_OUTPUT_COUNT + 3] = "bedform_messages";
    names[NAMED_OUTPUT_COUNT + 4] = "quality_flag";
    names[NAMED_OUTPUT_COUNT + 5] = "bedform_labels";
    mxArray* R = mxCreateStructMatrix(1, 1, NAMED_OUTPUT_COUNT + EXTRA_FIELDS, names);
    double* fields[NAMED_OUTPUT_COUNT];
    for (int k = 0; k < NAMED_OUTPUT_COUNT; ++k) {
        // Every element is written by the rows: no zero fill.
        mxArray* column = mxCreateUninitNumericMatrix(M, N, mxDOUBLE_CLASS, mxREAL);
        fields[k] = mxGetPr(column);
        mxSetFieldByNumber(R, 0, k, column);
    }
    mxArray* codes = mxCreateUninitNumericMatrix(M, N, mxINT32_CLASS, mxREAL);
    mxArray* flags = mxCreateUninitNumericMatrix(M, N, mxINT32_CLASS, mxREAL);
    mxSetFieldByNumber(R, 0, NAMED_OUTPUT_COUNT, make_units());
    mxSetFieldByNumber(R, 0, NAMED_OUTPUT_COUNT + 1, codes);
    mxSetFieldByNumber(R, 0, NAMED_OUTPUT_COUNT + 2, make_code_cell(false));
    mxSetFieldByNumber(R, 0, NAMED_OUTPUT_COUNT + 3, make_code_cell(true));
    mxSetFieldByNumber(R, 0, NAMED_OUTPUT_COUNT + 4, flags);
    mxSetFieldByNumber(R, 0, NAMED_OUTPUT_COUNT + 5, make_labels());

    const ThreadChoice threads = requested_thread_count();
    if (threads.setting_ignored) outcome.warning = &diagnostic(Diagnostic::threads);
    std::int32_t* code_data = static_cast<std::int32_t*>(mxGetData(codes));
    if (run_named_cases(cases, fields, code_data, static_cast<std::int32_t*>(mxGetData(flags)),
                        threads.count, std::ref(host))) {
        mxDestroyArray(R);
        outcome.interrupted = true;
        outcome.warning = nullptr;
        return;
    }
    plhs[0] = R;
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    Outcome outcome;
    HostInterrupts host;
    run(outcome, nlhs, plhs, nrhs, prhs, host);
    if (outcome.interrupted) host.raise();
    // The texts are passed as arguments of "%s": a '%' in them is not a format.
    if (outcome.failed) mexErrMsgIdAndTxt(outcome.error.identifier, "%s", outcome.error.text);
    if (outcome.warning) mexWarnMsgIdAndTxt(outcome.warning->identifier, "%s", outcome.warning->text);
}
