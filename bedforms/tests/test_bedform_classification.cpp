/*
 * Checks the bedform classification through the text it writes, mostly at the exact double where
 * one class gives way to the next. A test builds a Bed with a grain diameter, adds waves, a
 * current, both or neither, and compares the trimmed lines that describe() returns. Boundary layer
 * velocities are set in state and copied into the input records by describe(), while the other
 * inputs are set in the records directly. The break-off velocity travels back the same way, from
 * the result into state, where tests read it after the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bedforms/bedform_classification.hpp"
#include "ground/tests/test_model.hpp"
#include "hydro/tests/flow_records.hpp"

using namespace velmoran;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
// Steps to the neighbouring double, not the neighbouring float. A float limit such as 0.4f is
// widened exactly first, so below(0.4f) is the largest double that still fails a test against that
// limit.
double below(double x) { return std::nextafter(x, -1e300); }
double above(double x) { return std::nextafter(x, 1e300); }

// The parameter store and the boundary layer that the classification reads;
// the break-off velocity it returns is kept here as the case reports it.
struct BedState : TestModel {
    // Source of the layer that describe() copies over in.boundary_layer.layer, so a value written
    // straight into the record's layer would be lost at that call.
    BoundaryLayerState boundary_layer{};
};

// A sand bed in sea water; each test sets the flow it needs.
struct Bed {
    BedState state{};
    FlowRecordSet in;
    DescriptionText text{};

    // Sets grain, water and ripple values but no flow: a Bed on which neither waves() nor
    // current() is called stands for still water. The ripple height 0.0113 and length 0.0754 have
    // a fourth decimal so that the text shows them rounded, as 0.011 and 0.075.
    explicit Bed(double diameter) {
        in.forcing.grain_diameter = diameter;
        in.boundary_layer.friction_factor = 0.01;
        in.water.water_density = 1025.0;
        in.forcing.sediment_density = 2650.0;
        in.water.dynamic_viscosity = 1.4e-3;
        in.forcing.option = CaseOption::engelund_hansen;
        in.boundary_layer.ripple_height = 0.0113;
        in.boundary_layer.ripple_length = 0.0754;
        in.grain.critical_shear_velocity = 0.012;
        in.grain.suspension_shear_velocity = 0.02;
        in.grain.upper_plane_bed_shear_velocity = 0.1;
    }
    // A nonzero orbital velocity is what makes the classification see waves, and NaN counts as
    // nonzero. The skin shear velocity has no part in that choice; it only enters the ratio of
    // wave to current dominance.
    void waves(double orbital_velocity, double skin_wave_shear_velocity = 0.02) {
        in.waves.orbital_velocity = orbital_velocity;
        state.boundary_layer.skin_wave_shear_velocity = skin_wave_shear_velocity;
    }
    // The classification decides whether there is a current from the velocity at the top of the
    // boundary layer, but reads its speed tables at 1 m. Both must therefore be set together;
    // setting at_1m alone would leave a bed without current.
    void current(double at_1m, double skin_current_shear_velocity = 0.02) {
        in.boundary_layer.current_at_1m = at_1m;
        in.boundary_layer.current_at_boundary_layer_top = 0.8 * at_1m;
        state.boundary_layer.skin_current_shear_velocity = skin_current_shear_velocity;
    }
    // Runs one classification and returns the written lines without their trailing blanks. The
    // text is cleared first because describe_bedforms blanks only the first six lines and relies
    // on its caller for the seventh. Trimming also removes the blank that ends the orthogonal flow
    // message, so the expected strings omit it.
    std::vector<std::string> describe() {
        clear_description(text);
        // The crest shear velocity reaches the classification as the
        // wave-cycle timing left it.
        in.boundary_layer.layer = state.boundary_layer;
        const BedformDescription d = describe_bedforms(
            {in.view(), state.boundary_layer.crest_shear_velocity}, text);
        // Stored back as a case would report it, which lets a test put a marker value in state
        // beforehand and see that it was replaced.
        state.boundary_layer.breakoff_shear_velocity = d.breakoff_shear_velocity;
        std::vector<std::string> lines;
        for (int i = 0; i < text.line_count; ++i) {
            std::string s(text.lines[i], TEXT_WIDTH);
            // On a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
            // the whole string is erased instead of throwing.
            s.erase(s.find_last_not_of(' ') + 1);
            lines.push_back(s);
        }
        // Lines past the counter must hold blanks over their full width, so each call also checks
        // that nothing was written beyond the reported count.
        for (int i = text.line_count; i < TEXT_LINES; ++i) {
            EXPECT_EQ(std::string(text.lines[i], TEXT_WIDTH), std::string(TEXT_WIDTH, ' ')) << i;
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

// One diameter well inside each class, in metres. The class number is 1 - log2(500 D) truncated:
// 0.0015 gives 1.42 and class 1, 0.0007 gives 2.51 and class 2, 0.0004 gives 3.32 and class 3,
// 0.0002 gives 4.32 and class 4.
constexpr double VERY_COARSE = 0.0015, COARSE = 0.0007, MEDIUM = 0.0004, FINE = 0.0002;

}  // namespace

TEST(BedformClassification, CoarseSandOrthogonalCurrentDominated) {
    Bed b(COARSE);
    b.waves(0.3, 0.015);
    b.current(0.42, 0.03);
    b.state.boundary_layer.effective_wave_current_angle = 60.0 * PI / 180.0;
    EXPECT_EQ(b.describe(), (Lines{"Coarse sand (Wentworth scale)",
                                   "bedform dimensions not yet available",
                                   "bedforms unknown for orthogonal mixed flow conditions",
                                   "work by Orvo et al (1987) shows that independent",
                                   "wave and current bedforms may exist which would be:",
                                   "Current-dominated bedforms",
                                   "flat bed (lower) or 2-d megaripples"}));
}

TEST(BedformClassification, CoarseAndVeryCoarseMixedFlowBranches) {
    struct Case {
        double diameter, angle_degrees, skin_wave, skin_current, orbital, at_1m;
        const char* direction_line;
        const char* dominance_line;
        const char* bedform_line;
    };
    const char* co = "Bedforms unknown for co-directional mixed flow conditions but:";
    const char* ortho = "bedforms unknown for orthogonal mixed flow conditions";
    const Case cases[] = {
        // Exactly 45 degrees is co-directional.
        {COARSE, 45.0, 0.01, 0.02, 0.5, 0.42, co, "Current-dominated bedforms",
         "flat bed (lower) or 2-d megaripples"},
        {COARSE, 45.0001, 0.01, 0.02, 0.5, 0.42, ortho, "Current-dominated bedforms",
         "flat bed (lower) or 2-d megaripples"},
        // R exactly 1 is wave-dominated; the wave table is W1 for both
        // classes (W2 would give "wave ripples" at 0.25 m/s).
        {COARSE, 10.0, 0.02, 0.02, 0.25, 0.42, co, "Wave-dominated bedforms", "No transport"},
        {COARSE, 10.0, 0.03, 0.02, 0.5, 0.42, co, "Wave-dominated bedforms", "wave ripples"},
        // No current shear: R = 1.
        {COARSE, 10.0, 0.03, 0.0, 1.5, 0.42, co, "Wave-dominated bedforms",
         "wave ripples or wave-induced (upper) flat bed"},
        // Very coarse sand reads table VC: 0.42 m/s is "2-D megaripples or sand waves".
        {VERY_COARSE, 80.0, 0.01, 0.02, 0.5, 0.42, ortho, "Current-dominated bedforms",
         "2-D megaripples or sand waves"},
        {VERY_COARSE, 0.0, 0.04, 0.02, 2.0, 0.42, co, "Wave-dominated bedforms",
         "wave-induced (upper) flat bed"},
    };
    for (const Case& c : cases) {
        Bed b(c.diameter);
        b.waves(c.orbital, c.skin_wave);
        b.current(c.at_1m, c.skin_current);
        // The angle is stored in radians and turned back into degrees by the classification, so
        // the 45 degree row also needs that round trip not to end above 45.
        b.state.boundary_layer.effective_wave_current_angle =
            c.angle_degrees * PI / 180.0;
        const Lines lines = b.describe();
        ASSERT_EQ(lines.size(), 7u) << c.angle_degrees;
        EXPECT_EQ(lines[0], c.diameter == COARSE ? "Coarse sand (Wentworth scale)"
                                                 : "Very coarse sand (Wentworth scale)");
        EXPECT_EQ(lines[2], c.direction_line) << c.angle_degrees;
        EXPECT_EQ(lines[5], c.dominance_line) << c.skin_wave << " " << c.skin_current;
        EXPECT_EQ(lines[6], c.bedform_line) << c.orbital;
    }
}

// With a single flow each coarse class reads its own table: 0.25 m/s gives wave ripples on coarse
// sand, where the very coarse table would still say no transport below 0.3. Still water adds
// neither a flow heading nor a bedform line.
TEST(BedformClassification, CoarseClassesSingleFlowAndStillWater) {
    Bed waves(COARSE);
    waves.waves(0.25);
    EXPECT_EQ(waves.describe(), (Lines{"Coarse sand (Wentworth scale)",
                                       "bedform dimensions not yet available",
                                       "Wave induced bedforms:", "wave ripples"}));
    Bed current(VERY_COARSE);
    current.current(0.7);
    EXPECT_EQ(current.describe(), (Lines{"Very coarse sand (Wentworth scale)",
                                         "bedform dimensions not yet available",
                                         "Current induced bedforms:", "sand waves"}));
    Bed still(COARSE);
    EXPECT_EQ(still.describe(), (Lines{"Coarse sand (Wentworth scale)",
                                       "bedform dimensions not yet available"}));
}

// The Shields parameter of about 0.1 lies inside the window from 0.04 to 0.18 and there is no
// current shear, so the two lines on poorly developed ripples appear. With two headings, the
// bedform and two dimensions the text is exactly full.
TEST(BedformClassification, MediumSandWavesOnlySevenLines) {
    Bed b(MEDIUM);
    b.waves(0.5);
    b.in.boundary_layer.friction_factor = 0.005;  // theta_w about 0.1
    b.in.boundary_layer.ripple_length = 0.35;
    b.in.boundary_layer.ripple_height = 0.05;
    EXPECT_EQ(b.describe(), (Lines{"Medium sand (Wentworth scale)", "Wave induced bedforms:",
                                   "wave ripples",
                                   "Poorly developed ripples may exist depending on",
                                   "local bioturbation rates and broadness of wave spectrum",
                                   "wave ripple length from Boyd et al (1988) = 0.350 m",
                                   "wave ripple height from Allen (1970)      = 0.050 m"}));
}

// The current of 0.3 m/s falls in the ripple row from 0.2 to 0.5. A still bed of medium sand gets
// its class line only, with no bedform and no dimensions, unlike fine sand.
TEST(BedformClassification, MediumSandCurrentOnlyAndStillWater) {
    Bed b(MEDIUM);
    b.current(0.3);
    b.in.boundary_layer.ripple_length = 0.2;
    b.in.boundary_layer.ripple_height = 0.026;
    EXPECT_EQ(b.describe(), (Lines{"Medium sand (Wentworth scale)", "Current induced bedforms:",
                                   "current ripples",
                                   "current ripple length from Yalin (1964) = 0.200 m",
                                   "ripple height from Allen (1970)         = 0.026 m"}));
    Bed still(MEDIUM);
    EXPECT_EQ(still.describe(), (Lines{"Medium sand (Wentworth scale)"}));
}

// Fine sand falls through to the current table when there are no waves, so still water is looked
// up as 0 m/s and reads as no transport. The dimension lines follow whatever the table says, which
// is why a bed without transport still prints the ripple values placed in its records.
TEST(BedformClassification, FineSandSingleFlowsHaveNoHeading) {
    Bed still(FINE);
    still.in.boundary_layer.ripple_length = 0.1;
    still.in.boundary_layer.ripple_height = 0.01;
    EXPECT_EQ(still.describe(), (Lines{"Fine or very fine sand (Wentworth scale)", "No transport",
                                       "current ripple length from Yalin (1964) = 0.100 m",
                                       "ripple height from Allen (1970)         = 0.010 m"}));
    Bed current(FINE);
    current.current(0.7);
    EXPECT_EQ(current.describe()[1], "flat bed (upper) and sand ribbons");
    EXPECT_EQ(current.text.line_count, 4);
    Bed waves(FINE);
    waves.waves(0.5);
    waves.in.boundary_layer.friction_factor = 0.0005;  // theta_w about 0.02: no poorly-developed lines
    const Lines lines = waves.describe();
    EXPECT_EQ(lines, (Lines{"Fine or very fine sand (Wentworth scale)", "wave ripples",
                            "wave ripple length from Boyd et al (1988) = 0.075 m",
                            "wave ripple height from Allen (1970)      = 0.011 m"}));
}

// With rho = 1, rho_s = 2 and D = 2^-11 m the Shields parameters are
// theta_w = 256 f/g for u_b = 0.5 and theta_c = 2048 u*c^2/g. The friction
// factor that puts theta_w on a limit exactly is found by stepping through
// the doubles next to 256 f/g = theta_w.
double friction_for_wave_shields(double theta_w, double d) {
    // First guess from the closed form. Rounding in the product and the quotient can leave it a
    // few doubles away from the value wanted, so it is only the start of the search.
    double f = theta_w * GRAVITY / 256.0;
    // Multiplies and divides in the same order as the classification does, so that both round
    // alike. A rearranged formula could hit the limit here and miss it by one double there.
    const auto shields = [&](double ff) { return 1.0 * ff * (0.5 * 0.5) / (2.0 * 1.0 * GRAVITY * d); };
    // Moves one double at a time towards the target and gives up after 64 steps. The check that
    // follows then fails, so a limit that cannot be reached does not pass unnoticed.
    for (int i = 0; i < 64 && shields(f) != theta_w; ++i)
        f = std::nextafter(f, shields(f) < theta_w ? 1.0 : -1.0);
    EXPECT_EQ(shields(f), theta_w);
    return f;
}

// The two extra lines need a current part below 0.04 and a total from 0.04 up to, but not
// including, 0.18. With c02 the parts are 0.03 + 0.02 = 0.05 and the lines appear; with c05 the
// total of 0.15 is inside the window, but the current part of 0.05 alone rules them out.
TEST(BedformClassification, PoorlyDevelopedRippleWindow) {
    struct Case {
        double wave_shields, skin_current, at_1m;
        bool shown;
    };
    const double c02 = std::sqrt(0.02 * GRAVITY / 2048.0), c05 = std::sqrt(0.05 * GRAVITY / 2048.0);
    const Case cases[] = {
        {0.04f, 0.0, 0.0, true},          // lower limit inclusive
        {below(0.04f), 0.0, 0.0, false},
        {below(0.18f), 0.0, 0.0, true},
        {0.18, 0.0, 0.0, true},           // the double 0.18 lies below 0.18f
        {0.18f, 0.0, 0.0, false},         // upper limit strict
        {0.03, c02, 0.0, true},           // waves only in the description, a
        {0.10, c05, 0.0, false},          // current Shields part still counts
    };
    for (const Case& c : cases) {
        // A power of two keeps the diameter exact in the Shields formulas. At about 0.49 mm it is
        // still medium sand, with a class number of 3.03 before truncation.
        const double d = std::ldexp(1.0, -11);
        Bed b(d);
        b.in.water.water_density = 1.0;
        b.in.forcing.sediment_density = 2.0;
        b.in.boundary_layer.friction_factor = friction_for_wave_shields(c.wave_shields, d);
        b.waves(0.5);
        // Set directly instead of through current(), which would also set a velocity at the top of
        // the layer and send the bed to the combined flow path, where this window is not tested.
        b.state.boundary_layer.skin_current_shear_velocity = c.skin_current;
        const Lines lines = b.describe();
        ASSERT_EQ(lines[0], "Medium sand (Wentworth scale)");
        // Seven lines with the pair of messages, five without: two headings, the bedform and the
        // two dimensions.
        EXPECT_EQ(lines.size(), c.shown ? 7u : 5u) << c.wave_shields << " " << c.skin_current;
    }
}

// Class numbers are truncated, so a diameter on a limit belongs to the finer class: 0.001 m gives
// 2 and is coarse, while the next double above stays in class 1. The float limit 0.002f is
// slightly more than 0.002, which gives a number just under 1 and so class 0; the classification
// treats that as very coarse sand.
TEST(BedformClassification, GrainSizeClassAtItsLimits) {
    const char* gravel = "possible gravel ripples (e.g. .2 m high & 2 m long)";
    const char* very_coarse = "Very coarse sand (Wentworth scale)";
    const char* fine = "Fine or very fine sand (Wentworth scale)";
    struct Case {
        double diameter;
        const char* first_line;
    };
    const Case cases[] = {
        {above(0.002f), gravel},
        {0.002f, very_coarse},             // the limit itself is sand
        {0.00200000005, very_coarse},      // class number 0 counts as class 1
        {0.002, very_coarse},
        {above(0.001), very_coarse},
        {0.001, "Coarse sand (Wentworth scale)"},
        {0.00051, "Coarse sand (Wentworth scale)"},
        {0.0005, "Medium sand (Wentworth scale)"},
        {0.00025, fine},
        {0.000125, fine},
        {6.3e-5, fine},                    // above the single-precision limit
        {6.3e-5f, "Silt or clay (Wentworth scale)"},
        {0.0, "Silt or clay (Wentworth scale)"},
        {NaN, very_coarse},                // every limit test is false
    };
    for (const Case& c : cases) {
        Bed b(c.diameter);
        EXPECT_EQ(b.describe()[0], c.first_line) << c.diameter;
    }
    // Gravel and silt return before any flow is looked at, so these beds need no waves or current
    // for their complete text.
    Bed g(0.01);
    EXPECT_EQ(g.describe(), (Lines{gravel, "(see Harnek and Boyd (1987) for further detail)"}));
    Bed silt(3e-5);
    EXPECT_EQ(silt.describe(), (Lines{"Silt or clay (Wentworth scale)", "No bedform data available"}));
}

// The option is tested before the grain size, so gravel, sand and silt diameters all end in the
// same single line, even with waves and a current present.
TEST(BedformClassification, CohesiveOptionGetsOneLine) {
    for (double d : {0.01, 0.0004, 3e-5}) {
        Bed b(d);
        b.in.forcing.option = CaseOption::mud_with_flow;
        b.waves(0.5);
        b.current(0.3);
        EXPECT_EQ(b.describe(), (Lines{"No bedform estimates for cohesive sediments"}));
        // The message has 43 characters, so index 43 is the first column after it. It must hold a
        // blank, not the terminating NUL of the message.
        EXPECT_EQ(b.text.lines[0][43], ' ');
    }
    // The other mud option is not caught by that early return; this bed is named by its grain
    // size.
    Bed stress(3e-5);
    stress.in.forcing.option = CaseOption::mud_imposed_stress;
    EXPECT_EQ(stress.describe()[0], "Silt or clay (Wentworth scale)");
}

// Calls describe_bedforms directly, because Bed::describe() would clear the text and hide what is
// tested: old content and an old line counter must not survive. Only the first six lines are
// filled with x, since the seventh is the caller's to blank.
TEST(BedformClassification, DescriptionStartsFromLineOne) {
    Bed b(0.01);
    clear_description(b.text);
    std::memset(b.text.lines, 'x', sizeof b.text.lines[0] * (TEXT_LINES - 1));
    b.text.line_count = 5;
    b.in.boundary_layer.layer = b.state.boundary_layer;
    describe_bedforms({b.in.view(), b.state.boundary_layer.crest_shear_velocity}, b.text);
    EXPECT_EQ(b.text.line_count, 2);
    for (int i = 2; i < TEXT_LINES; ++i) {
        EXPECT_EQ(std::string(b.text.lines[i], TEXT_WIDTH), std::string(TEXT_WIDTH, ' ')) << i;
    }
}

// Each current table row at its threshold, tested from both sides.
TEST(BedformClassification, CurrentBedformByGrainClassAndSpeedAtOneMetre) {
    // Very coarse sand includes the upper limit in most of its rows, so 0.5 stays in the lower row
    // and the next double above it moves on. The other three classes exclude it, so the limit
    // itself opens the next row. A literal 0.45 is above 0.45f, which is why the two land in
    // different rows for very coarse sand. NaN fails each comparison and drops to the last return,
    // the sand ribbons.
    const char* NT = "No transport";
    const char* CR = "current ripples";
    const char* M2 = "2-D megaripples";
    const char* M2S = "2-D megaripples or sand waves";
    const char* SW3 = "sand waves or 3-d megaripples";
    const char* M3 = "3-D megaripples";
    const char* RIB = "flat bed (upper) and sand ribbons";
    const char* SUS = "upper flat bed and sediment in suspension";
    const char* FLM = "flat bed (lower) or 2-d megaripples";
    struct Case {
        double diameter, at_1m;
        const char* message;
    };
    const Case cases[] = {
        {VERY_COARSE, below(0.4f), NT},
        {VERY_COARSE, 0.4f, M2S},
        {VERY_COARSE, 0.45f, M2S},
        {VERY_COARSE, 0.45, "flat bed (lower) or 2-d megaripples or sand waves"},
        {VERY_COARSE, 0.5, "flat bed (lower) or 2-d megaripples or sand waves"},
        {VERY_COARSE, above(0.5), M2S},
        {VERY_COARSE, 0.6f, M2S},
        {VERY_COARSE, above(0.6f), "sand waves"},
        {VERY_COARSE, 1.0, "sand waves"},
        {VERY_COARSE, above(1.0), RIB},
        {VERY_COARSE, 2.95f, RIB},
        {VERY_COARSE, above(2.95f), SUS},
        {VERY_COARSE, NaN, RIB},
        {COARSE, below(0.25), NT},
        {COARSE, 0.25, CR},
        {COARSE, below(0.35f), CR},
        {COARSE, 0.35f, "flat bed (lower)"},
        {COARSE, below(0.4f), "flat bed (lower)"},
        {COARSE, 0.4f, FLM},
        {COARSE, below(0.45f), FLM},
        {COARSE, 0.45f, M2},
        {COARSE, 0.45, M2},  // 0.45 is not below 0.44999998807907104
        {COARSE, below(0.5), M2},
        {COARSE, 0.5, M2S},
        {COARSE, below(0.6f), M2S},
        {COARSE, 0.6f, SW3},
        {COARSE, below(1.0), SW3},
        {COARSE, 1.0, M3},
        {COARSE, below(1.5), M3},
        {COARSE, 1.5, RIB},
        {COARSE, below(2.4f), RIB},
        {COARSE, 2.4f, SUS},
        {COARSE, NaN, RIB},
        {MEDIUM, below(0.2f), NT},
        {MEDIUM, 0.2f, CR},
        {MEDIUM, below(0.5), CR},
        {MEDIUM, 0.5, M2},
        {MEDIUM, below(0.6f), M2},
        {MEDIUM, 0.6f, SW3},
        {MEDIUM, below(1.0), SW3},
        {MEDIUM, 1.0, M3},
        {MEDIUM, below(1.5), M3},
        {MEDIUM, 1.5, RIB},
        {MEDIUM, below(1.7f), RIB},
        {MEDIUM, 1.7f, SUS},
        {MEDIUM, NaN, RIB},
        {FINE, below(0.13f), NT},
        {FINE, 0.13f, CR},
        {FINE, below(0.6f), CR},
        {FINE, 0.6f, RIB},
        {FINE, below(0.85f), RIB},
        {FINE, 0.85f, SUS},
        {FINE, NaN, RIB},
    };
    for (const Case& c : cases) {
        Bed b(c.diameter);
        b.current(c.at_1m);
        // Fixed at a value unlike the speed at 1 m: the bed counts as having a current, and a
        // table that read this velocity by mistake would give the wrong row.
        b.in.boundary_layer.current_at_boundary_layer_top = 0.1;
        const Lines lines = b.describe();
        // Position of the bedform line: fine sand has one line before it, medium sand adds the
        // flow heading, and the coarse classes add the note on missing dimensions as well.
        const std::size_t at = c.diameter == FINE ? 1 : c.diameter == MEDIUM ? 2 : 3;
        ASSERT_GT(lines.size(), at);
        EXPECT_EQ(lines[at], c.message) << c.diameter << " " << c.at_1m;
    }
}

// In the wave tables a limit belongs to the row above it, so 0.3f already gives ripples on very
// coarse sand. A NaN velocity differs from 0 and therefore counts as waves, then falls to the last
// return of its table: the mixed row for the three-limit tables, but plain wave ripples for fine
// sand.
TEST(BedformClassification, WaveBedformByGrainClassAndOrbitalVelocity) {
    const char* NT = "No transport";
    const char* WR = "wave ripples";
    const char* WRF = "wave ripples or wave-induced (upper) flat bed";
    const char* WF = "wave-induced (upper) flat bed";
    struct Case {
        double diameter, orbital;
        const char* message;
    };
    const Case cases[] = {
        {VERY_COARSE, below(0.3f), NT}, {VERY_COARSE, 0.3f, WR},
        {VERY_COARSE, below(1.0), WR},  {VERY_COARSE, 1.0, WRF},
        {VERY_COARSE, below(2.0), WRF}, {VERY_COARSE, 2.0, WF},
        {VERY_COARSE, NaN, WRF},
        {COARSE, below(0.2f), NT},      {COARSE, 0.2f, WR},
        {COARSE, below(0.9f), WR},      {COARSE, 0.9f, WRF},
        {COARSE, below(1.25), WRF},     {COARSE, 1.25, WF},
        {MEDIUM, below(0.13f), NT},     {MEDIUM, 0.13f, WR},
        {MEDIUM, below(0.8f), WR},      {MEDIUM, 0.8f, WRF},
        {MEDIUM, below(1.0), WRF},      {MEDIUM, 1.0, WF},
        {MEDIUM, NaN, WRF},
        {FINE, below(0.1f), NT},        {FINE, 0.1f, WR},
        {FINE, below(0.7f), WR},        {FINE, 0.7f, WF},
        {FINE, NaN, WR},
    };
    for (const Case& c : cases) {
        Bed b(c.diameter);
        b.waves(c.orbital);
        const Lines lines = b.describe();
        const std::size_t at = c.diameter == FINE ? 1 : c.diameter == MEDIUM ? 2 : 3;
        ASSERT_GT(lines.size(), at);
        EXPECT_EQ(lines[at], c.message) << c.diameter << " " << c.orbital;
    }
}

// The marker -1 shows that the value was really replaced. In the expected value the factor (s-1) g
// D cancels against the critical Shields parameter, leaving the critical velocity 0.012 times the
// square root of 1.8 S*^0.6, about 1.66.
TEST(BedformClassification, BreakoffShearVelocityReplacesTheBoundaryLayers) {
    Bed b(FINE);
    b.state.boundary_layer.breakoff_shear_velocity = -1.0;
    b.describe();
    // u*bf^2 = 1.8 theta_cr S*^0.6 (s-1) g D = 1.8 u*cr^2 S*^0.6
    const double s = 2650.0 / 1025.0;
    const double nu = 1.4e-3 / 1025.0;
    const double g = GRAVITY;
    const double fluid_sediment = FINE * std::sqrt((s - 1.0) * g * FINE) / (4.0 * nu);
    const double expected = 0.012 * std::sqrt(1.8 * std::pow(fluid_sediment, 0.6));
    EXPECT_NEAR(b.state.boundary_layer.breakoff_shear_velocity, expected, 1e-15);
    // Pins the hand-calculated number, so that an error in the formula above cannot go unnoticed
    // by matching the same error in the code.
    EXPECT_NEAR(expected, 0.01994, 0.00001);

    // The break-off velocity is computed before the mud option returns, so it is replaced there
    // too. A critical velocity of 0 makes it exactly 0.
    Bed mud(3e-5);
    mud.in.forcing.option = CaseOption::mud_with_flow;
    mud.in.grain.critical_shear_velocity = 0.0;
    mud.state.boundary_layer.breakoff_shear_velocity = -1.0;
    mud.describe();
    EXPECT_EQ(mud.state.boundary_layer.breakoff_shear_velocity, 0.0);
}

// Qo and Orvo (1998) classes under combined flow on medium and fine sand.
TEST(BedformClassification, CombinedFlowRipples) {
    // The break-off velocity depends on grain and water but not on the flow, so a still bed yields
    // the same value that the medium sand rows below will be judged by.
    Bed probe(MEDIUM);
    probe.describe();
    const double breakoff = probe.state.boundary_layer.breakoff_shear_velocity;
    // The rows rely on this order: a transport velocity of 0.02 must give equilibrium ripples, and
    // one just under 0.1 must give break-off ripples.
    ASSERT_GT(breakoff, 0.02);
    ASSERT_LT(breakoff, 0.1);

    struct Case {
        double diameter, crest, transport, skin, skin_wave;
        Lines expected;  // lines 3 onwards, before the dimension line
    };
    // As 0.0625 is a power of two, dividing by it loses nothing, and a ratio can sit exactly on
    // 0.75 or 1.25. Both limits count as wave-current ripples; only a value beyond them changes
    // the line.
    const double ucr = 0.012, uup = 0.1, uc = 0.0625;  // R exact for the chosen u*w
    const Case cases[] = {
        {MEDIUM, below(ucr), 0.05, 0.02, uc, {"No transport"}},
        {MEDIUM, ucr, 0.02, ucr, uc, {"equilibrium ripples", "wave-current ripples"}},
        {MEDIUM, 0.2, uup, 0.02, uc, {"upper flat bed and sediment in suspension"}},
        {MEDIUM, 0.2, below(uup), 0.02, uc, {"break-off ripples", "wave-current ripples"}},
        {MEDIUM, 0.05, breakoff, 0.02, uc, {"break-off ripples", "wave-current ripples"}},
        {MEDIUM, 0.05, below(breakoff), 0.02, uc,
         {"equilibrium ripples", "wave-current ripples"}},
        {MEDIUM, 0.05, 0.02, 0.02, below(0.75 * uc),
         {"equilibrium ripples", "current-dominated ripples"}},
        {MEDIUM, 0.05, 0.02, 0.02, 0.75 * uc, {"equilibrium ripples", "wave-current ripples"}},
        {MEDIUM, 0.05, 0.02, 0.02, 1.25 * uc, {"equilibrium ripples", "wave-current ripples"}},
        {MEDIUM, 0.05, 0.02, 0.02, above(1.25 * uc),
         {"equilibrium ripples", "wave-dominated ripples"}},
        {MEDIUM, 0.05, 0.02, below(ucr), uc, {"weak-transport ripples"}},
        {FINE, 0.05, 0.015, 0.02, 0.1, {"equilibrium ripples", "wave-dominated ripples"}},
        {FINE, 0.05, 0.02, 0.02, 0.1, {"break-off ripples", "wave-dominated ripples"}},
    };
    // The conditions are tried in order: crest velocity below critical, transport velocity at or
    // above the upper plane bed limit, then skin velocity at or above critical. The first row thus
    // reads no transport although its skin velocity of 0.02 exceeds 0.012. Weak transport is what
    // remains when only the crests are above the threshold. For fine sand the break-off value is
    // about 0.01994, so 0.015 and 0.02 fall on either side.
    for (const Case& c : cases) {
        Bed b(c.diameter);
        b.waves(0.5, c.skin_wave);
        b.current(0.3, uc);
        // The three velocities reach the classification by separate routes: the skin value through
        // the shear record, the transport value through the copied layer, and the crest value as
        // its own member of the inputs.
        b.in.shear.skin_shear_velocity = c.skin;
        b.state.boundary_layer.crest_shear_velocity = c.crest;
        b.state.boundary_layer.transport_shear_velocity = c.transport;
        Lines expected{c.diameter == FINE ? "Fine or very fine sand (Wentworth scale)"
                                          : "Medium sand (Wentworth scale)",
                       "bedform types predicted based on SIB data of Qo and Orvo (1998)"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        // Closes the text in each regime, even without transport. The fields are seven characters
        // wide here, so 0.011 is preceded by two blanks of padding besides the blank in the label.
        expected.push_back("ripple height=   0.011 m   ripple length=   0.075 m");
        EXPECT_EQ(b.describe(), expected) << c.crest << " " << c.transport << " " << c.skin;
    }
}
