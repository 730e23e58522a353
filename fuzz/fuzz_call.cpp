// libFuzzer harness: arbitrary bytes become the arguments of one module
// call (counts, classes, sparse and complex flags, shapes and values of IN1,
// CONC, BEDCHA and IN2), which then take the module's own call path, the one
// the MEX gateway and the command-line front end use: the argument checks,
// the case driver for each case, and the output arrays. Run under
// AddressSanitizer and UndefinedBehaviorSanitizer, any out-of-bounds access,
// undefined conversion or overflow is a finding; so is a call that does not
// end, and an output array of the wrong shape or a call that fails but makes
// an output.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/byte_reader.hpp"
#include "protocol/module_call.hpp"
#include "ground/parameters.hpp"

using namespace velmoran;

namespace {


constexpr std::size_t MAX_ELEMENTS = 4096;

void require(bool ok) {
    if (!ok) __builtin_trap();
}

void require_matrix(const HeldOutputs::Array& a, std::size_t rows, std::size_t cols) {
    require(a.made && !a.text && a.rows == rows && a.cols == cols &&
            a.values.size() == rows * cols);
}

bool is_cohesive(double first) {
    const std::int32_t iopt = truncate_to_int32(first);
    return iopt == 7 || iopt == 10;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const int nrhs = in.byte() % 6;
    const int nlhs = in.byte() % 9;
    ArgumentArray args[5];
    std::vector<double> storage[5];
    for (int i = 0; i < nrhs; ++i) {
        const std::uint8_t kind = in.byte();
        std::size_t rows = in.byte();
        std::size_t cols = in.byte() % 40;
        if (kind & 0x80) rows = rows * 16 + (in.byte() % 16);  // tall matrices
        if (rows * cols > MAX_ELEMENTS) rows = MAX_ELEMENTS / (cols ? cols : 1);
        storage[i].resize(rows * cols);
        for (double& v : storage[i]) v = in.value();
        ArgumentArray& a = args[i];
        a.is_double = (kind & 0x07) != 0x07;
        a.is_sparse = (kind & 0x18) == 0x08;
        a.is_complex = (kind & 0x18) == 0x10 || (kind & 0x60) == 0x60;
        a.rows = rows;
        a.cols = cols;
        // As the MEX gateway does: no data address for an array whose data
        // is not a full real double array, so reading it is a crash.
        a.data = a.is_double && !a.is_sparse && !a.is_complex ? storage[i].data() : nullptr;
    }

    HeldOutputs out;
    const CallResult r = call_module(nlhs, nrhs, args, out, 1);
    require(r.warning == nullptr);  // the thread count is given
    int made = 0;
    for (const HeldOutputs::Array& a : out.arrays) made += a.made;
    if (r.error) {
        require(made == 0);
        return 0;
    }

    if (nrhs == 0) {
        require(made == 1 && out.arrays[0].text && out.arrays[0].lines.size() == 1 &&
                out.arrays[0].lines[0] == VERSION_TEXT);
        return 0;
    }
    const ArgumentArray& in1 = args[0];
    if (in1.rows >= 2 && in1.cols >= 2) {
        require(made == (nlhs >= 2 ? 2 : 1));
        require_matrix(out.arrays[0], in1.rows, OUT1_SIZE);
        if (nlhs >= 2) require_matrix(out.arrays[1], in1.rows, OUT2_SIZE);
        return 0;
    }

    // One case: the outputs asked for (at least one), with the module's shapes.
    require(made == (nlhs > 1 ? nlhs : 1));
    const std::size_t shapes[MAX_OUTPUTS][2] = {
        {1, OUT1_SIZE}, {1, OUT2_SIZE}, {1, OUT3_SIZE}, {PROFILE_LEVELS, 3},
        {TEXT_LINES, TEXT_WIDTH}, {1, CLASS_COUNT}, {BED_ROWS, 3}};
    for (int k = 0; k < made; ++k) {
        const HeldOutputs::Array& a = out.arrays[k];
        if (k == 4) {
            // The description is plain text, whatever the inputs.
            require(a.made && a.text && a.rows == TEXT_LINES && a.cols == TEXT_WIDTH);
            for (const std::string& line : a.lines) {
                require(line.size() == TEXT_WIDTH);
                for (char c : line) require(c >= ' ' && c <= '~');
            }
        } else {
            require_matrix(a, shapes[k][0], shapes[k][1]);
        }
    }
    // The sand options leave the mud alone: OUT3 is 0 and CONC comes back
    // as passed (absent CONC is 0).
    if (!is_cohesive(in1.data[0])) {
        if (made >= 3)
            for (double v : out.arrays[2].values) require(v == 0.0);
        if (made >= 6)
            for (int k = 0; k < CLASS_COUNT; ++k) {
                const double given = nrhs >= 3 ? args[1].data[k] : 0.0;
                require(std::memcmp(&given, &out.arrays[5].values[k], sizeof given) == 0);
            }
    } else {
        // A mud step with a forcing it cannot use is NaN and returns CONC
        // as given.
        const double dt = in1.data[15];
        const bool usable = std::isfinite(dt) && dt >= 0.0 &&
                            (truncate_to_int32(in1.data[0]) != 10 ||
                             (std::isfinite(in1.data[2]) && in1.data[2] >= 0.0));
        if (!usable) {
            if (made >= 3)
                for (double v : out.arrays[2].values) require(std::isnan(v));
            if (made >= 6)
                require(std::memcmp(args[1].data, out.arrays[5].values.data(),
                                    CLASS_COUNT * sizeof(double)) == 0);
        }
    }
    return 0;
}
