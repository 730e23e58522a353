// One call of the module, host-free: the argument checks in their order,
// the case or the rows of a matrix IN1, and the output arrays with the
// shapes the module returns. The MEX gateway, the command-line front end
// and the fuzz harness all go through call_module; a front end only turns
// its own arrays into ArgumentArray, provides the output arrays through an
// OutputStore and reports the message that comes back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"

namespace velmoran {

// Makes the output arrays of a call. Called only once every check has
// passed, from the calling thread, each position at most once and in
// increasing order.
class OutputStore {
public:
    // Output `position` (0-based) as a rows x cols real double matrix;
    // returns its data, column by column, which the call writes entirely
    // (it need not be cleared).
    virtual double* make_matrix(int position, std::size_t rows, std::size_t cols) = 0;
    // Output `position` as a character matrix of `count` rows, one per line;
    // the lines are null-terminated and of equal length.
    virtual void make_text(int position, int count, const char* const* lines) = 0;

protected:
    ~OutputStore() = default;
};

struct CallResult {
    const CallMessage* error = nullptr;    // the call ended on this check; no output made
    const CallMessage* warning = nullptr;  // to be reported to the user; the call went on
    bool interrupted = false;  // the user stopped the run: the outputs made are not to be returned
};

// Runs one module call with nrhs inputs and nlhs requested outputs. The
// inputs are copied before use and never written. `threads` > 0 sets the
// number of threads for the rows of a matrix IN1; 0 takes the count from
// VELMORAN_THREADS or the CPUs the process may run on (and may then return
// the warning Diagnostic::threads). The rows of a matrix IN1 run through
// `run_long` when given (a front end that lets the user interrupt them).
CallResult call_module(int nlhs, int nrhs, const ArgumentArray* inputs, OutputStore& outputs,
                       int threads = 0, const InterruptibleRun& run_long = {});

// Output arrays held in plain memory, for front ends without a host.
class HeldOutputs final : public OutputStore {
public:
    struct Array {
        bool made = false;
        bool text = false;
        std::size_t rows = 0, cols = 0;
        std::vector<double> values;      // rows x cols, column by column
        std::vector<std::string> lines;  // text: rows lines of cols characters
    };

    double* make_matrix(int position, std::size_t rows, std::size_t cols) override;
    void make_text(int position, int count, const char* const* lines) override;

    Array arrays[MAX_OUTPUTS];
};

}  // namespace velmoran
