/*
 * Takes one call from argument check to finished output arrays. A failed check returns before the
 * store is asked for an array. After that there are three ways out: the version text, a matrix IN1
 * whose rows write straight into the store's arrays, or a single case that computes into local
 * buffers and copies them out at the end. HeldOutputs is the store that keeps those arrays in
 * plain memory.
 */
#include "protocol/module_call.hpp"

#include <cstring>
#include <limits>

#include "callpath/mud_state.hpp"
#include "driver/case_driver.hpp"
#include "protocol/matrix_runner.hpp"

namespace velmoran {

namespace {

void put_row(OutputStore& outputs, int position, const double* values, std::size_t n) {
    std::memcpy(outputs.make_matrix(position, 1, n), values, n * sizeof(double));
}

}  // namespace

CallResult call_module(int nlhs, int nrhs, const ArgumentArray* inputs, OutputStore& outputs,
                       int threads, const InterruptibleRun& run_long) {
    CallResult result;
    CallBuffers b;
    if ((result.error = check_call_arguments(nlhs, nrhs, inputs, b))) return result;

    if (b.version_query) {
        const char* version = VERSION_TEXT;
        outputs.make_text(0, 1, &version);
        return result;
    }

    if (b.matrix) {
        const std::size_t M = b.case_count;
        double* out1 = outputs.make_matrix(0, M, OUT1_SIZE);
        double* out2 = nlhs >= 2 ? outputs.make_matrix(1, M, OUT2_SIZE) : nullptr;
        if (threads <= 0) {
            const ThreadChoice choice = requested_thread_count();
            threads = choice.count;
            if (choice.setting_ignored) result.warning = &diagnostic(Diagnostic::threads);
        }
        if (!run_long || M < INTERRUPTIBLE_MIN_ROWS) {
            run_matrix_cases(b, out1, out2, threads);
            return result;
        }
        RowWatch watch;
        // The flag handed to run_long is the one inside the watch given to the rows, so setting it
        // reaches the running loop. The lambda borrows locals, so run_long must be done with it on
        // return.
        result.interrupted = run_long(
            [&] { run_case_rows(b, matrix_rows(b), M, matrix_row_outputs(M, out1, out2), threads, &watch); },
            watch.stop);
        return result;
    }

    // One case; CONC and BEDCHA are the buffers' copies, which the mud
    // options update and outputs 6 and 7 return. A mud step whose state no
    // later call could take is withheld: NaN results, the state as given.
    CaseOutputs out;
    DescriptionText text;
    DescriptionText* wanted = nlhs >= 5 ? &text : nullptr;
    if (is_cohesive(decode_case_option(b.IN1[0]))) {
        step_keeping_usable_state(b.CONC, b.BEDCHA, [&](bool withhold) {
            if (withhold) b.IN1[in1::time_step] = std::numeric_limits<double>::quiet_NaN();
            run_case(b.IN1, b.CONC, b.BEDCHA, b.IN2, out, wanted);
        });
    } else {
        run_case(b.IN1, b.CONC, b.BEDCHA, b.IN2, out, wanted);
    }

    put_row(outputs, 0, out.OUT1, OUT1_SIZE);  // also when no output is requested
    if (nlhs >= 2) put_row(outputs, 1, out.OUT2, OUT2_SIZE);
    if (nlhs >= 3) put_row(outputs, 2, out.OUT3, OUT3_SIZE);
    // OUT4 and BEDCHA are copied as they lie in memory, so both must already be stored column by
    // column.
    if (nlhs >= 4)
        std::memcpy(outputs.make_matrix(3, PROFILE_LEVELS, 3), out.OUT4, OUT4_SIZE * sizeof(double));
    // The case's lines are copied at a fixed width; the extra character holds the terminator that
    // make_text needs. These buffers end with the call, so a store has to copy them.
    if (nlhs >= 5) {
        char lines[TEXT_LINES][TEXT_WIDTH + 1];
        const char* rows[TEXT_LINES];
        for (int i = 0; i < TEXT_LINES; ++i) {
            std::memcpy(lines[i], text.lines[i], TEXT_WIDTH);
            lines[i][TEXT_WIDTH] = '\0';
            rows[i] = lines[i];
        }
        outputs.make_text(4, TEXT_LINES, rows);
    }
    if (nlhs >= 6) put_row(outputs, 5, b.CONC, CLASS_COUNT);
    if (nlhs >= 7) std::memcpy(outputs.make_matrix(6, BED_ROWS, 3), b.BEDCHA, BED_SIZE * sizeof(double));
    return result;
}

double* HeldOutputs::make_matrix(int position, std::size_t rows, std::size_t cols) {
    Array& a = arrays[position];
    a.made = true;
    a.text = false;
    a.rows = rows;
    a.cols = cols;
    a.values.resize(rows * cols);
    a.lines.clear();
    return a.values.data();
}

void HeldOutputs::make_text(int position, int count, const char* const* lines) {
    Array& a = arrays[position];
    a.made = true;
    a.text = true;
    a.rows = static_cast<std::size_t>(count);
    // The first line gives the width for all, which relies on equal lengths; with no lines it is
    // not read.
    a.cols = count > 0 ? std::strlen(lines[0]) : 0;
    a.values.clear();
    a.lines.assign(lines, lines + count);
}

}  // namespace velmoran
