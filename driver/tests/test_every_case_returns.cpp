// Every case ends within a small amount of work, whatever its inputs: the
// iterations of the model are bounded and a NaN ends them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cohesive/bed_layers.hpp"
#include "driver/case_driver.hpp"
#include "ground/quality_flags.hpp"

using namespace velmoran;

namespace {

// Work of one case, in iteration passes: a few tens of passes for a physical
// case; three Grant-Madsen interactions at their pass limit, with a few
// friction-factor steps per pass once warm, stay below this.
constexpr std::int64_t CASE_WORK_BOUND = 3 * 4 * static_cast<std::int64_t>(MAX_INTERACTION_PASSES);

class CaseGenerator {
public:
    explicit CaseGenerator(unsigned seed) : gen_(seed) {}

    // A realistic value, or now and then a degenerate one.
    double value(double lo, double hi) {
        static constexpr double hostile[] = {
            0.0, -0.0, -1.0, 1e-300, -1e-300, 1e300, -1e300,
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity()};
        if (u_(gen_) < 0.08) return hostile[gen_() % 10];
        return lo + (hi - lo) * u_(gen_);
    }

    void fill(double IN1[IN1_SIZE], double CONC[CLASS_COUNT], double BEDCHA[BED_SIZE],
              double IN2[IN2_SIZE]) {
        const double options[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, -3};
        IN1[0] = options[gen_() % 11];
        IN1[1] = value(0.01, 60);
        IN1[2] = (gen_() % 4 == 0) ? 0.0 : value(0, 2);
        IN1[3] = value(0.05, 3);
        IN1[4] = value(-360, 720);
        IN1[5] = (gen_() % 4 == 0) ? 0.0 : value(0, 6);
        IN1[6] = (gen_() % 5 == 0) ? 0.0 : value(1, 20);
        IN1[7] = value(-360, 720);
        IN1[8] = (gen_() % 3 == 0) ? value(1e-6, 6.3e-5) : value(6e-5, 0.004);
        IN1[9] = (gen_() % 2) ? 0.0 : value(0, 0.1);
        IN1[10] = value(0, 1);
        IN1[11] = value(-40, 40);
        IN1[12] = value(1000, 3000);
        IN1[13] = value(0, 40);
        IN1[14] = value(-2, 30);
        IN1[15] = value(0, 7200);
        IN1[16] = (gen_() % 2) ? 0.0 : value(0, 1);

        for (int i = 0; i < CLASS_COUNT; ++i) CONC[i] = (gen_() % 3) ? 0.0 : value(0, 0.5);

        // A bed that the gateway accepts: depths from 0, non-decreasing,
        // positive stresses and densities below 4000 (a NaN depth passes).
        std::memset(BEDCHA, 0, BED_SIZE * sizeof(double));
        const int layers = 1 + static_cast<int>(gen_() % BED_ROWS);
        double depth = 0.0;
        for (int r = 0; r < layers; ++r) {
            if (r > 0) depth += (gen_() % 6 == 0) ? 0.0 : 0.05 * u_(gen_) + 1e-4;
            BEDCHA[r] = (r > 0 && gen_() % 50 == 0) ? std::nan("") : depth;
            BEDCHA[r + BED_ROWS] = 0.05 + 2 * u_(gen_);
            BEDCHA[r + 2 * BED_ROWS] = 20 + 1500 * u_(gen_);
        }
        if (!check_bed_layers(BEDCHA, BED_ROWS)) {
            std::memset(BEDCHA, 0, BED_SIZE * sizeof(double));
            BEDCHA[BED_ROWS] = 0.1;
            BEDCHA[2 * BED_ROWS] = 100;
        }

        IN2[0] = (gen_() % 3 == 0) ? 1.0 : 0.0;
        for (int k = 1; k < IN2_SIZE; ++k) IN2[k] = (gen_() % 3) ? -999.0 : value(-2, 40);
    }

private:
    std::mt19937 gen_;
    std::uniform_real_distribution<double> u_{0.0, 1.0};
};

}  // namespace

TEST(EveryCaseReturns, RandomAndDegenerateCasesEndWithinTheWorkBound) {
    CaseGenerator cases(2024);
    CaseOutputs out;
    DescriptionText text;
    std::int64_t most = 0;
    for (int n = 0; n < 40000; ++n) {
        double IN1[IN1_SIZE], CONC[CLASS_COUNT], BEDCHA[BED_SIZE], IN2[IN2_SIZE];
        cases.fill(IN1, CONC, BEDCHA, IN2);
        run_case(IN1, CONC, BEDCHA, IN2, out, &text);
        ASSERT_LE(out.iteration_passes, CASE_WORK_BOUND) << "case " << n;
        most = std::max(most, out.iteration_passes);
    }
    RecordProperty("most_passes", static_cast<int>(most));
}

namespace {

std::string trimmed_line(const DescriptionText& text, int i) {
    int n = TEXT_WIDTH;
    while (n > 0 && text.lines[i][n - 1] == ' ') --n;
    return std::string(text.lines[i], n);
}

// The codes whose message is a whole line of the text.
std::vector<int> codes_in_text(const DescriptionText& text) {
    std::vector<int> found;
    for (int i = 0; i < TEXT_LINES; ++i) {
        const std::string line = trimmed_line(text, i);
        for (const BedformCodeEntry& e : BEDFORM_CODES) {
            std::size_t n = std::strlen(e.message);
            while (n > 0 && e.message[n - 1] == ' ') --n;
            const std::string message(e.message, n);
            if (e.code != BedformCode::none && line == message) found.push_back(static_cast<int>(e.code));
        }
    }
    return found;
}

}  // namespace

// The bedform code is the one bedform line of the description, the same with
// and without the text, and the numeric outputs do not depend on asking for
// the text. Sand cases over the ranges of every table reach every code.
TEST(BedformCode, IsTheBedformLineOfTheText) {
    CaseGenerator cases(77);
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<int> seen(BEDFORM_CODE_COUNT, 0);
    CaseOutputs with_text, without_text;
    DescriptionText text;
    for (int n = 0; n < 60000; ++n) {
        double IN1[IN1_SIZE], CONC[CLASS_COUNT], BEDCHA[BED_SIZE], IN2[IN2_SIZE];
        cases.fill(IN1, CONC, BEDCHA, IN2);
        if (n % 2 == 0) {
            // Sand from fine to very coarse and gravel, speeds over the tables.
            IN1[0] = 1 + static_cast<int>(gen() % 5);
            IN1[1] = 2 + 40 * u(gen);
            IN1[2] = gen() % 3 == 0 ? 0.0 : 3.5 * u(gen) * u(gen);
            IN1[3] = 1.0;
            IN1[5] = gen() % 3 == 0 ? 0.0 : 6 * u(gen);
            IN1[6] = 4 + 12 * u(gen);
            IN1[8] = std::exp(std::log(5e-5) + (std::log(3e-3) - std::log(5e-5)) * u(gen));
            IN1[12] = 2650;
            IN2[0] = 0;
        }
        double CONC2[CLASS_COUNT], BEDCHA2[BED_SIZE];
        std::memcpy(CONC2, CONC, sizeof CONC2);
        std::memcpy(BEDCHA2, BEDCHA, sizeof BEDCHA2);
        run_case(IN1, CONC, BEDCHA, IN2, with_text, &text);
        run_case(IN1, CONC2, BEDCHA2, IN2, without_text, nullptr, {.bedform_code = true});
        ASSERT_EQ(with_text.bedform_code, without_text.bedform_code) << "case " << n;
        ASSERT_EQ(0, std::memcmp(with_text.OUT1, without_text.OUT1, sizeof with_text.OUT1));
        ASSERT_EQ(0, std::memcmp(with_text.OUT2, without_text.OUT2, sizeof with_text.OUT2));
        const int code = static_cast<int>(with_text.bedform_code);
        const std::vector<int> found = codes_in_text(text);
        if (code == BEDFORM_CODE_UNDEFINED) {
            // A bed that could not be described: a blank text, and the flag
            // says why.
            ASSERT_NE(with_text.quality_flag & (quality_input_missing | quality_input_impossible |
                                                quality_not_converged),
                      0)
                << "case " << n;
            for (int k = 0; k < TEXT_LINES; ++k) ASSERT_EQ(trimmed_line(text, k), "") << "case " << n;
            continue;
        }
        ASSERT_TRUE(code >= 0 && code < BEDFORM_CODE_COUNT);
        if (code == 0)
            ASSERT_TRUE(found.empty()) << "case " << n << ": " << trimmed_line(text, 0);
        else
            ASSERT_EQ(found, std::vector<int>{code}) << "case " << n << ": " << trimmed_line(text, 0);
        ++seen[code];
    }
    for (int c = 0; c < BEDFORM_CODE_COUNT; ++c)
        EXPECT_GT(seen[c], 0) << "no case gave code " << c << " (" << BEDFORM_CODES[c].name << ")";
}
