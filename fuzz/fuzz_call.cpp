// libFuzzer harness: arbitrary bytes become the arguments of one module
// call (counts, classes, shapes and values of IN1, CONC, BEDCHA and IN2),
// which then take the gateway's own path: the argument checks, then the
// case driver for each case. Run under AddressSanitizer and
// UndefinedBehaviorSanitizer, any out-of-bounds access, undefined
// conversion or overflow is a finding; a call that does not end is one too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "gateway/call_arguments.hpp"
#include "gateway/matrix_runner.hpp"
#include "driver/case_driver.hpp"

using namespace velmoran;

namespace {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    double raw_double() {
        double v = 0.0;
        std::uint8_t b[8] = {};
        for (std::uint8_t& x : b) x = byte();
        std::memcpy(&v, b, sizeof v);
        return v;
    }
    // Special values often, small whole numbers (options 7 and 10, -999,
    // zero depths) next, raw bit patterns otherwise.
    double value() {
        static constexpr double specials[16] = {
            0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
            1e308, -1e308, 5e-324, 1e-300, -999.0, 0.0002, 6.299999949987978e-05,
            0.0005000000237487257, 0.009999999776482582, 2650.0, 4000.0};
        const std::uint8_t s = byte();
        if (s < 64) return specials[s % 16];
        if (s < 128) return static_cast<double>(static_cast<int>(s) - 96) * 0.5;
        return raw_double();
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

constexpr std::size_t MAX_ELEMENTS = 4096;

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
        args[i] = {(kind & 0x07) != 0x07, rows, cols, storage[i].data()};
    }

    CallBuffers b;
    if (check_call_arguments(nlhs, nrhs, args, b) != nullptr || b.version_query) return 0;

    if (b.matrix) {
        std::vector<double> out1(b.case_count * OUT1_SIZE), out2(b.case_count * OUT2_SIZE);
        run_matrix_cases(b, out1.data(), nlhs >= 2 ? out2.data() : nullptr, 1);
        return 0;
    }
    CaseOutputs out;
    DescriptionText text;
    run_case(b.IN1, b.CONC, b.BEDCHA, b.IN2, out, &text);
    // The description is plain text, whatever the inputs.
    for (const auto& line : text.lines)
        for (char c : line)
            if (c < ' ' || c > '~') __builtin_trap();
    return 0;
}
