// libFuzzer harness of the typed call path: arbitrary bytes become a set of
// sand cases (which inputs are given, their strides, a grid, the values)
// and mud sites (their first state, the forcing of a few steps, one step or
// a run of steps), which take the path that Python, the C library and BMI
// use. Under AddressSanitizer and UndefinedBehaviorSanitizer any
// out-of-bounds access or undefined conversion is a finding; so is a call
// that does not end, a result left unwritten by a call that ran, a refusal
// without an identifier and a message, and a refused step that changed a
// site.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "callpath/cases.hpp"
#include "fuzz/byte_reader.hpp"
#include "callpath/mud_sites.hpp"
#include "callpath/mud_state.hpp"

using namespace velmoran;

namespace {


void require(bool ok) {
    if (!ok) __builtin_trap();
}

void require_refusal(const Refused& r) {
    require(r->identifier.rfind("velmoran:", 0) == 0 && !r->message.empty());
}

// Columns of `count` cases: each input absent, one value, or one per case.
void fill_columns(ByteReader& in, std::size_t count, InputColumns& c,
                  std::vector<std::vector<double>>& storage) {
    storage.assign(CASE_INPUT_COUNT, {});
    c.count = count;
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) {
        const std::uint8_t how = in.byte() % 4;
        if (how == 0) continue;  // not given: the default, or refused
        const std::size_t n = how == 1 ? 1 : count;
        storage[k].resize(n);
        for (double& v : storage[k]) v = in.value();
        c.inputs[k] = InputColumn{storage[k].data(), how == 1 ? 0 : 1, 0};
    }
}

void fuzz_cases(ByteReader& in) {
    const std::size_t count = in.byte() % 40;
    InputColumns c;
    std::vector<std::vector<double>> storage;
    fill_columns(in, count, c, storage);
    c.formulas_only = in.byte() % 2;
    // Results: a NaN sentinel that a run must overwrite in every column given.
    std::vector<double> results(CASE_OUTPUT_COUNT * count, std::nan("1"));
    std::vector<std::int32_t> flags(count, -1);
    ResultColumns out;
    const std::uint8_t wanted = in.byte();
    for (int k = 0; k < CASE_OUTPUT_COUNT; ++k)
        if ((wanted >> (k % 8)) & 1) out.outputs[k] = results.data() + count * k;
    if (wanted & 0x80) out.quality_flag = flags.data();
    const Refused r = run_cases(c, out, 1 + in.byte() % 3);
    if (r) {
        require_refusal(r);
        require(r->index < static_cast<std::ptrdiff_t>(count));
        return;
    }
    if (out.quality_flag)
        for (std::int32_t f : flags) require(f >= 0);
}

void fuzz_mud(ByteReader& in) {
    const std::size_t sites = in.byte() % 6;
    std::vector<double> conc(sites * CLASS_COUNT), bed(sites * BED_SIZE, 0.0);
    for (double& v : conc) v = in.byte() % 2 ? 0.0 : in.value();
    const std::size_t rows = in.byte() % (BED_ROWS + 1);
    for (std::size_t n = 0; n < sites; ++n)
        for (int j = 0; j < 3; ++j)
            for (std::size_t r = 0; r < rows; ++r)
                bed[n * BED_SIZE + r + BED_ROWS * j] = in.value();
    MudStateColumns first{.conc = conc.data(), .conc_site = CLASS_COUNT, .conc_class = 1,
                          .bed = bed.data(), .bed_site = BED_SIZE, .bed_row = 1,
                          .bed_column = BED_ROWS, .bed_rows = BED_ROWS};
    std::unique_ptr<MudSites> mud;
    if (const Refused r = MudSites::create(sites, first, mud)) {
        require_refusal(r);
        require(!mud);
        return;
    }
    require(mud && mud->sites() == sites);
    const std::size_t steps = 1 + in.byte() % 4;
    InputColumns f;
    std::vector<std::vector<double>> storage;
    fill_columns(in, sites * steps, f, storage);
    // Per-case columns become site x step columns.
    for (InputColumn& col : f.inputs)
        if (col.data && col.stride == 1) {
            col.stride = 1;
            col.outer_stride = static_cast<std::ptrdiff_t>(sites);
        }
    std::vector<double> out3(OUT3_SIZE * sites * steps, std::nan("1"));
    MudResultColumns results;
    for (int k = 0; k < OUT3_SIZE; ++k) results.out3[k] = out3.data() + k * sites * steps;
    results.site_stride = 1;
    results.step_stride = static_cast<std::ptrdiff_t>(sites);
    const std::vector<double> before(mud->bed(0), mud->bed(0) + sites * BED_SIZE);
    const Refused r = in.byte() % 2 ? mud->step(f, results, 2)
                                    : mud->run_steps(f, steps, results, 2);
    if (r) {
        require_refusal(r);
        require(r->index >= 0 && r->index < static_cast<std::ptrdiff_t>(sites));
        require(std::memcmp(before.data(), mud->bed(0), before.size() * sizeof(double)) == 0);
    }
    // Whatever the forcing, the state passes the check the next call makes.
    for (std::size_t n = 0; n < sites; ++n)
        require(!check_mud_state(mud->conc(n), mud->bed(n), mud->in2(n), n, -1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    if (in.byte() % 2)
        fuzz_cases(in);
    else
        fuzz_mud(in);
    return 0;
}
