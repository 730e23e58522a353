// The C++ BMI components: what a BMI conformance tester checks, in its
// three stages, and their numbers against the module's call paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bmi/variable_metadata.hpp"
#include "bmi/velmoran_bmi.hpp"
#include "driver/case_driver.hpp"
#include "protocol/module_call.hpp"
#include "protocol/mud_series.hpp"

using namespace velmoran;

namespace {

// Checks SandTransport and MudBed on a grid of 12 cells, first as an interface and then as
// numbers. Configuration text is written to a file and passed to Initialize; set_forcing then
// gives the cells differing inputs, and cell_rows reads them back as the rows the module itself
// takes. After Update the component's values are compared bit for bit with run_case for sand and
// call_mud_series for mud. The shape in the configuration strings must agree with NY and NX here.
// Several tests reuse a file name, so a file is written immediately before the Initialize that
// reads it.
constexpr int NY = 3, NX = 4, N = NY * NX;

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the name is returned. An existing file is overwritten.
std::string write_config(const std::string& name, const std::string& text) {
    std::ofstream(name) << text;
    return name;
}

// Spacing and origin list y before x, and their two values differ, so a component that swapped the
// axes would fail the coordinate checks.
const std::string SAND_CONFIG =
    "grid: {shape: [3, 4], spacing: [50.0, 100.0], origin: [1000.0, -200.0]}\n"
    "time_step: 600\n"
    "IOPT1: 2\n"
    "water_depth: 12\n"
    "grain_diameter: 2.0e-4\n"
    "current_speed: 0.4\n"
    "wave_height: 1.5\n"
    "wave_period: 8\n";

// A bed row holds a depth, a critical erosion stress and a dry density. The bit-for-bit mud test
// repeats these rows, the 0.02 at index 9 of the concentrations and DOCOMPACT in its own arrays,
// so change both places together.
const std::string MUD_CONFIG =
    "grid: {shape: [3, 4], spacing: [50.0, 100.0], origin: [0, 0]}\n"
    "time_step: 900\n"
    "IOPT1: 7\n"
    "water_depth: 6\n"
    "grain_diameter: 3.0e-5\n"
    "current_speed: 0.5\n"
    "bed: [[0, 0.15, 200], [0.004, 0.3, 300], [0.02, 0.8, 450]]\n"
    "concentration: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0.02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]\n"
    "parameters: {DOCOMPACT: 1}\n";

// The mud configuration under IOPT1 = 10: no current, an imposed stress.
std::string mud10_config() {
    // Works on a copy. The lengths 8 and 18 are those of the texts searched for; if MUD_CONFIG no
    // longer held one of them, find would return npos and replace would throw std::out_of_range.
    std::string text = MUD_CONFIG;
    text.replace(text.find("IOPT1: 7"), 8, "IOPT1: 10");
    text.replace(text.find("current_speed: 0.5"), 18, "imposed_bed_shear_stress: 0.2");
    return text;
}

template <class Component>
void initialize(Component& c, const std::string& text, const std::string& file) {
    c.Initialize(write_config(file, text));
}

// One part of a CSDMS Standard Name, as the names' regular expression
// [a-z]+(?:[-~_]?[a-zA-Z0-9]+)* reads it: a lower-case start, then words of
// letters and digits, each after at most one of - ~ _.
bool standard_name_part(const std::string& p) {
    // The empty test comes first because p[0] is read next; it also refuses "__depth", whose
    // object part is empty.
    if (p.empty() || p[0] < 'a' || p[0] > 'z') return false;
    bool after_separator = false;
    for (char ch : p) {
        const bool separator = ch == '-' || ch == '~' || ch == '_';
        const bool word = std::isalnum(static_cast<unsigned char>(ch)) != 0;
        if (!separator && !word) return false;
        // Two separators in a row are refused: in "a-_b" the '_' arrives while after_separator is
        // still true from the '-'.
        if (separator && after_separator) return false;
        after_separator = separator;
    }
    // A separator left at the end is refused too, as in "depth_".
    return !after_separator;
}

// object__quantity
bool is_standard_name(const std::string& name) {
    // Splits at the first double underscore. "sea__water__depth" gives "sea" and "water__depth",
    // and the second part then fails on its own double underscore.
    const std::size_t split = name.find("__");
    return split != std::string::npos && standard_name_part(name.substr(0, split)) &&
           standard_name_part(name.substr(split + 2));
}

TEST(BmiNames, TheStandardNameRuleItself) {
    for (const char* good : {"sea_water__depth", "sea_water_sediment~suspended__z_mean_of_mass_concentration",
                             "sea_bottom_surface~1m-above_water_flowing__speed"})
        EXPECT_TRUE(is_standard_name(good)) << good;
    for (const char* bad : {"sea_water_depth", "Sea_water__depth", "sea__water__depth", "sea_water__depth_",
                            "sea_water__-depth", "sea water__depth", "__depth"})
        EXPECT_FALSE(is_standard_name(bad)) << bad;
}

// Stage 1, 2 and 3 of a conformance tester, on an initialized component.
void check_conformance(bmi::Bmi& c) {
    // Stage 1: information and time.
    EXPECT_FALSE(c.GetComponentName().empty());
    // Starts as the inputs and has the outputs appended below, so a variable that is both, like
    // the ripple height, is checked twice.
    std::vector<std::string> names = c.GetInputVarNames();
    EXPECT_EQ(static_cast<int>(names.size()), c.GetInputItemCount());
    const std::vector<std::string> outputs = c.GetOutputVarNames();
    EXPECT_EQ(static_cast<int>(outputs.size()), c.GetOutputItemCount());
    EXPECT_GT(names.size(), 0u);
    EXPECT_GT(outputs.size(), 0u);
    names.insert(names.end(), outputs.begin(), outputs.end());
    for (const std::string& name : names) EXPECT_TRUE(is_standard_name(name)) << name;
    EXPECT_EQ(c.GetStartTime(), 0.0);
    EXPECT_GT(c.GetTimeStep(), 0.0);
    EXPECT_EQ(c.GetTimeUnits(), "s");
    EXPECT_GE(c.GetEndTime(), c.GetStartTime());

    // Stage 2: every variable.
    for (const std::string& name : names) {
        const std::string type = c.GetVarType(name);
        EXPECT_TRUE(type == "float64" || type == "int32") << name;  // numpy's names, as a framework reads them
        EXPECT_EQ(c.GetVarItemsize(name), type == "float64" ? 8 : 4) << name;
        const int grid = c.GetVarGrid(name);
        // On the 12-cell grid a float64 variable takes 96 bytes and an int32 one 48; on the scalar
        // grid a float64 takes 8.
        EXPECT_EQ(c.GetVarNbytes(name), c.GetVarItemsize(name) * c.GetGridSize(grid)) << name;
        const std::string location = c.GetVarLocation(name);
        EXPECT_EQ(location, grid == 0 ? "node" : "none") << name;
        const std::string units = c.GetVarUnits(name);
        // Units must be written with exponents and no slash or caret: "kg m-3" passes, "kg/m^3"
        // does not. A dash or "none" is refused as well.
        EXPECT_FALSE(units.empty() || units == "-" || units == "none" || units.find('/') != std::string::npos ||
                     units.find('^') != std::string::npos)
            << name << ": " << units;
    }

    // Stage 3: the grids of the variables, and get_value overwriting a
    // buffer of NaN.
    for (const std::string& name : names) {
        const int grid = c.GetVarGrid(name);
        const int rank = c.GetGridRank(grid);
        const int size = c.GetGridSize(grid);
        EXPECT_GT(size, 0);
        if (c.GetVarLocation(name) != "none") {
            EXPECT_EQ(c.GetGridType(grid), "uniform_rectilinear");
            // ASSERT and not EXPECT: it leaves the function, since a grid of higher rank would
            // write past the two-element arrays below.
            ASSERT_EQ(rank, 2);
            int shape[2];
            double spacing[2], origin[2];
            c.GetGridShape(grid, shape);
            c.GetGridSpacing(grid, spacing);
            c.GetGridOrigin(grid, origin);
            EXPECT_EQ(shape[0] * shape[1], size);
            EXPECT_TRUE(spacing[0] > 0 && spacing[1] > 0);
            // NaN equals nothing, so an entry that GetGridX or GetGridY left unwritten fails the
            // comparisons below.
            std::vector<double> x(shape[1], NAN), y(shape[0], NAN);
            c.GetGridX(grid, x.data());
            c.GetGridY(grid, y.data());
            // With SAND_CONFIG x runs -200, -100, 0, 100 and y runs 1000, 1050, 1100. Exact
            // equality asks for the same arithmetic, origin plus index times spacing.
            for (int i = 0; i < shape[1]; ++i) EXPECT_EQ(x[i], origin[1] + i * spacing[1]);
            for (int j = 0; j < shape[0]; ++j) EXPECT_EQ(y[j], origin[0] + j * spacing[0]);
            EXPECT_EQ(c.GetGridNodeCount(grid), size);
        } else {
            EXPECT_EQ(c.GetGridType(grid), "scalar");
            EXPECT_EQ(rank, 0);
            EXPECT_EQ(size, 1);
        }
    }
    for (const std::string& name : outputs) {
        std::vector<unsigned char> buffer(c.GetVarNbytes(name), 0xff);  // NaN or -1 everywhere
        c.GetValue(name, buffer.data());
        // A byte comparison, so a NaN result counts as equal to itself while a value left at the
        // fill pattern shows up.
        EXPECT_EQ(std::memcmp(buffer.data(), c.GetValuePtr(name), buffer.size()), 0) << name;
    }
}

// Gives the component's live buffer, indexed by cell, and not a copy. It suits float64 variables;
// the int32 ones are cast where they are used.
double* ptr(bmi::Bmi& c, const std::string& name) { return static_cast<double*>(c.GetValuePtr(name)); }

constexpr const char* STRESS = "sea_bottom_water__magnitude_of_imposed_shear_stress";

// The list depends on the configured option, so the answer can differ between two MudBed objects.
bool has_input(bmi::Bmi& c, const std::string& name) {
    const auto in = c.GetInputVarNames();
    return std::find(in.begin(), in.end(), name) != in.end();
}

// Forcing that differs from cell to cell, of the inputs the component has.
void set_forcing(bmi::Bmi& c, int step) {
    std::vector<double> depth(N), speed(N), height(N), direction(N), stress(N);
    for (int k = 0; k < N; ++k) {
        // Depth runs from 4 at cell 0 in step 0 to 17 at cell 11 in step 2, so it stays positive.
        depth[k] = 4 + k + step;
        // Cell 0 has no current in step 0, which brings still water into the comparison.
        speed[k] = 0.05 * k + 0.1 * step;
        // Repeats 0, 0.6, 1.2 along the cells, so every third cell has no waves.
        height[k] = (k % 3) * 0.6;
        direction[k] = 17.0 * k;
        stress[k] = 0.05 * k + 0.01 * step;
    }
    const std::pair<const char*, std::vector<double>*> fields[] = {
        {"sea_water__depth", &depth},
        {"sea_water_flowing__speed", &speed},
        {"sea_surface_water_wave__height", &height},
        {"sea_water_flowing__azimuth_angle_of_velocity", &direction},
        {STRESS, &stress}};
    // The guard is needed because SetValue throws for a name that is not an input of the
    // configured option. The vectors end with this function; cell_rows later reads the values from
    // the component's buffers.
    for (const auto& [name, values] : fields)
        if (has_input(c, name)) c.SetValue(name, values->data());
}

// The component's forcing as the module's IN1 of each cell (elements 1 to
// 17): an input the option does not read takes its default; under IOPT1 =
// 10 the module reads the imposed stress from element 3.
std::vector<double> cell_rows(bmi::Bmi& c, double iopt1, double dt) {
    // The position in this table is the element's index from zero in a row. Entry 0 is null
    // because IOPT1 is written directly, and the loop below starts at 1 so that it is not looked
    // up.
    const char* names[15] = {nullptr,
                             "sea_water__depth",
                             "sea_water_flowing__speed",
                             "sea_water_flowing__reference_height",
                             "sea_water_flowing__azimuth_angle_of_velocity",
                             "sea_surface_water_wave__height",
                             "sea_surface_water_wave__period",
                             "sea_surface_water_wave__azimuth_angle_of_phase_velocity",
                             "sea_bottom_sediment_grain__mean_of_diameter",
                             "sea_bottom_surface_ripple__height",
                             "sea_bottom_surface_ripple__wavelength",
                             "sea_bottom_surface__slope_angle",
                             "sea_bottom_sediment_particle__mass-per-volume_density",
                             "sea_water__salinity",
                             "sea_water__temperature"};
    if (iopt1 == 10) names[2] = STRESS;
    // Cell k's element e is at 17 * k + e, so element 2 of cell 3 is at 53. Index 16 is not
    // assigned later and stays zero.
    std::vector<double> rows(N * 17, 0.0);
    for (int k = 0; k < N; ++k) {
        rows[17 * k] = iopt1;
        for (int e = 1; e < 15; ++e)
            rows[17 * k + e] = has_input(c, names[e]) ? ptr(c, names[e])[k] : CASE_INPUT_USE[e].default_value;
        // The step length goes to index 15; the sand test passes 0 here and the mud test the step
        // it has just set.
        rows[17 * k + 15] = dt;
    }
    return rows;
}

TEST(BmiSandTransport, ConformsToTheInterface) {
    SandTransport c;
    initialize(c, SAND_CONFIG, "sand.yaml");
    check_conformance(c);
    // The same checks run again because the outputs now hold computed values.
    c.Update();
    check_conformance(c);
    // The ripple of the layout is one variable, input and output.
    const auto in = c.GetInputVarNames(), out = c.GetOutputVarNames();
    EXPECT_NE(std::find(in.begin(), in.end(), "sea_bottom_surface_ripple__height"), in.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "sea_bottom_surface_ripple__height"), out.end());
    // Every input the option reads, but IOPT1 (configured, not coupled) and
    // one of the wave's two heights.
    int read[CASE_INPUT_COUNT];
    EXPECT_EQ(in.size(), static_cast<std::size_t>(inputs_read(CaseOption::engelund_hansen, read) - 2));
    EXPECT_EQ(out.size(), 16u + 26u + 2u);  // OUT1, OUT2, the bedform code and the quality flag
    c.Finalize();
}

TEST(BmiSandTransport, CellsAreTheModulesCasesBitForBit) {
    SandTransport c;
    initialize(c, SAND_CONFIG, "sand.yaml");
    // The addresses are taken before the first update, as a framework would that fetches a pointer
    // once and keeps it; the checks after each Update require them to be unchanged.
    void* const depth_buffer = c.GetValuePtr("sea_water__depth");
    void* const rate_buffer = c.GetValuePtr("sea_water_sediment~total_flowing__mass-per-width_rate");
    for (int step = 0; step < 3; ++step) {
        set_forcing(c, step);
        // Must come before Update. The ripple is both input and output, so afterwards its buffer
        // may hold the result of the step and not what the step read.
        const std::vector<double> rows = cell_rows(c, 2, 0);
        c.Update();
        EXPECT_EQ(c.GetCurrentTime(), 600.0 * (step + 1));
        EXPECT_EQ(c.GetValuePtr("sea_water__depth"), depth_buffer);  // the component's own buffers
        EXPECT_EQ(c.GetValuePtr("sea_water_sediment~total_flowing__mass-per-width_rate"), rate_buffer);
        for (int k = 0; k < N; ++k) {
            CaseOutputs out;
            // Declared inside the loop, so a cell's reference run starts from zeroed arrays and
            // carries nothing over from the cell before.
            double IN1[IN1_SIZE], CONC[CLASS_COUNT] = {}, BEDCHA[BED_SIZE] = {}, IN2[IN2_SIZE] = {};
            // Relies on IN1_SIZE being the 17 by which cell_rows spaces its rows.
            std::memcpy(IN1, &rows[IN1_SIZE * k], sizeof IN1);
            run_case(IN1, CONC, BEDCHA, IN2, out, nullptr, {.bedform_code = true});
            for (int e = 0; e < OUT1_SIZE; ++e) {
                // variable_metadata turns an element of the module's output table into the
                // variable's name, so the test also checks that each element ends up under its own
                // name.
                const double v = ptr(c, variable_metadata(OUT1_ELEMENTS[e]).name)[k];
                EXPECT_EQ(std::memcmp(&v, &out.OUT1[e], 8), 0) << OUT1_ELEMENTS[e].name << " cell " << k;
            }
            for (int e = 0; e < OUT2_SIZE; ++e) {
                const double v = ptr(c, variable_metadata(OUT2_ELEMENTS[e]).name)[k];
                EXPECT_EQ(std::memcmp(&v, &out.OUT2[e], 8), 0) << OUT2_ELEMENTS[e].name << " cell " << k;
            }
            const auto* code = static_cast<const std::int32_t*>(c.GetValuePtr("sea_bottom_surface_bedform__type_code"));
            EXPECT_EQ(code[k], static_cast<std::int32_t>(out.bedform_code));
            const auto* flag = static_cast<const std::int32_t*>(c.GetValuePtr("model_output__quality_flag"));
            EXPECT_EQ(flag[k], out.quality_flag);
        }
    }
}

TEST(BmiSandTransport, ValuesAtIndicesAndRefusals) {
    SandTransport c;
    // Even the questions about names and grids must throw before Initialize, since the answers
    // depend on the configuration.
    const std::vector<std::function<void()>> before = {
        [&] { c.Update(); },
        [&] { c.GetInputVarNames(); },
        [&] { c.GetValuePtr("sea_water__depth"); },
        [&] { c.GetGridRank(0); },
        [&] { c.GetCurrentTime(); },
    };
    for (const auto& call : before) EXPECT_THROW(call(), std::runtime_error);
    initialize(c, SAND_CONFIG, "sand.yaml");
    // The first cell, one inside and the last, so both ends of the valid range are used.
    int inds[3] = {0, 5, 11};
    double put[3] = {21, 22, 23}, got[3] = {};
    c.SetValueAtIndices("sea_water__depth", inds, 3, put);
    c.GetValueAtIndices("sea_water__depth", got, inds, 3);
    EXPECT_EQ(std::vector<double>(got, got + 3), std::vector<double>(put, put + 3));
    // Cell 1 was not listed and keeps the configured depth of 12.
    EXPECT_EQ(ptr(c, "sea_water__depth")[1], 12.0);
    // N is 12, the first index past the last cell.
    int outside[1] = {N};
    // A misspelled name, setting something that is not an input, an index out of range, a grid
    // that sand does not have, edges of this grid and a time already past. SetValue receives three
    // values for a 12-cell grid, so the refusal has to come before any copying.
    const std::vector<std::function<void()>> refused = {
        [&] { c.GetValuePtr("sea_water__dept"); },
        [&] { c.SetValue("sea_water__mass-per-volume_density", put); },
        [&] { c.GetValueAtIndices("sea_water__depth", got, outside, 1); },
        [&] { c.SetValueAtIndices("sea_water__depth", outside, 1, put); },
        [&] { c.GetGridRank(1); },
        [&] { c.GetGridEdgeNodes(0, inds); },
        [&] { c.UpdateUntil(-1); },
    };
    for (const auto& call : refused) EXPECT_THROW(call(), std::runtime_error);
    // update_until: whole steps, then a short one to the time asked for.
    c.UpdateUntil(1500);
    // From 0 with steps of 600: two whole ones to 1200, then one of 300.
    EXPECT_EQ(c.GetCurrentTime(), 1500.0);
}

TEST(BmiConfiguration, RefusedConfigurationsSayWhy) {
    // Each entry spoils one thing, and says is a fragment that the error message must contain, so
    // the user learns which key is at fault. IOPT1 = 7 is refused here although MudBed accepts it.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"time_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\n", "grid"},
        {"grid: {shape: [0, 4]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\n", "grid.shape"},
        {"grid: {shape: [2, 2]}\ntime_step: 0\nwater_depth: 1\ngrain_diameter: 1e-4\n", "time_step"},
        {"grid: {shape: [2, 2]}\ntime_step: 1\ngrain_diameter: 1e-4\n", "water_depth has no default"},
        {"grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\nIOPT1: 7\n", "IOPT1"},
        {"grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: one\ngrain_diameter: 1e-4\n", "water_depth must be a number"},
        {"grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\nwaterdepth: 3\n", "waterdepth"},
        {"grid: [", "cannot read"},
    };
    for (const auto& t : cases) {
        SandTransport c;
        try {
            initialize(c, t.text, "refused.yaml");
            // Reached when Initialize did not throw. An exception of a type outside
            // std::runtime_error is not caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << t.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(t.says), std::string::npos) << e.what();
        }
        // A refused Initialize must leave the component uninitialized, so Update still throws.
        EXPECT_THROW(c.Update(), std::runtime_error);
    }
    // The same pattern for MudBed. In the second entry the bed starts at 0.01 and not at 0; in the
    // third IOPT1 = 3 is not one of its options. The later entries show that parameters, bed
    // values and concentrations are checked during Initialize and not at the first Update.
    const struct {
        std::string text;
        const char* says;
    } mud[] = {
        {"grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\n", "bed"},
        {"grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\nbed: [[0.01, 0.2, 300]]\n",
         "bed check"},
        {"grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\nIOPT1: 3\nbed: [[0, 0.2, 300]]\n",
         "IOPT1"},
        {"grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\nbed: [[0, 0.2, 300]]\n"
         "parameters: {NOPE: 1}\n",
         "NOPE"},
        // The state and parameters are checked where they enter.
        {"grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\nbed: [[0, 0.2, 300]]\n"
         "parameters: {RHOMUD: 5000}\n",
         "site 0: the IN2 override of RHOMUD must be in (0, 4000) kg/m^3"},
        {"grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\nbed: [[0, .nan, 300]]\n",
         "critical_erosion_stress of row 0 of the bed table must be finite"},
        {"grid: {shape: [2, 2]}\ntime_step: 1\nwater_depth: 1\ngrain_diameter: 1e-4\nbed: [[0, 0.2, 300]]\n"
         "concentration: [-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]\n",
         "velmoran:concentration"},
    };
    for (const auto& t : mud) {
        MudBed c;
        try {
            initialize(c, t.text, "refused.yaml");
            ADD_FAILURE() << "accepted: " << t.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(t.says), std::string::npos) << e.what();
        }
    }
}

TEST(BmiMudBed, ConformsToTheInterface) {
    MudBed c;
    initialize(c, MUD_CONFIG, "mud.yaml");
    check_conformance(c);
    c.Update();
    check_conformance(c);
    // The step length is a variable on the scalar grid, so one value holds for all cells.
    EXPECT_EQ(c.GetVarGrid("model__time_step"), 1);
}

// MudBed lists exactly the inputs its option reads: under 10 the imposed
// stress and not the current or the waves, under 7 the reverse.
TEST(BmiMudBed, InputsAreWhatTheOptionReads) {
    MudBed seven, ten;
    initialize(seven, MUD_CONFIG, "mud.yaml");
    initialize(ten, mud10_config(), "mud10.yaml");
    for (const char* name : {"sea_water_flowing__speed", "sea_surface_water_wave__height",
                             "sea_surface_water_wave__period"}) {
        EXPECT_TRUE(has_input(seven, name)) << name;
        EXPECT_FALSE(has_input(ten, name)) << name;
    }
    EXPECT_TRUE(has_input(ten, STRESS));
    EXPECT_FALSE(has_input(seven, STRESS));
    EXPECT_FALSE(has_input(seven, "sea_bottom_surface__slope_angle"));
    EXPECT_EQ(ten.GetVarUnits(STRESS), "Pa");
    // The null pointer is harmless here because the name must be refused before any data is read.
    EXPECT_THROW(ten.SetValue("sea_water_flowing__speed", nullptr), std::runtime_error);
    // A configuration key of an input the option does not read, or no start
    // value of the imposed stress, is refused.
    for (const std::string& text :
         {mud10_config() + "wave_height: 1\n",
          MUD_CONFIG + "imposed_bed_shear_stress: 0.1\n",
          std::string(MUD_CONFIG).replace(MUD_CONFIG.find("IOPT1: 7"), 8, "IOPT1: 10")}) {
        MudBed c;
        // The third text changes the option alone, so it both keeps current_speed, which option 10
        // does not read, and lacks the imposed stress.
        EXPECT_THROW(initialize(c, text, "refused.yaml"), BmiError) << text;
    }
}

// Four steps of both mud options against the mud series of the same rows.
TEST(BmiMudBed, SitesAreTheMudSeriesBitForBit) {
    for (double iopt1 : {7.0, 10.0}) {
        MudBed c;
        initialize(c, iopt1 == 7 ? MUD_CONFIG : mud10_config(), "mud.yaml");
        constexpr int S = 4;
        // Stored with the step running fastest: step s, element e, cell k is at s + 4 * e + 68 *
        // k, so s = 1, e = 2, k = 3 is at 213.
        std::vector<double> forcing(S * 17 * N);  // S x 17 x N
        std::vector<std::vector<double>> out3(S);
        for (int s = 0; s < S; ++s) {
            set_forcing(c, s);
            // 900, 1000, 1100, 1200: a different length at every step shows that Update takes the
            // current value of model__time_step and not the configured one.
            const double dt = 900 + 100 * s;
            c.SetValue("model__time_step", const_cast<double*>(&dt));
            // Taken after the forcing and the step length are set and before Update, so the rows
            // are what the step reads.
            const std::vector<double> rows = cell_rows(c, iopt1, dt);
            for (int k = 0; k < N; ++k)
                for (int e = 0; e < 17; ++e) forcing[s + S * e + S * 17 * k] = rows[17 * k + e];
            c.Update();
            // Element outside, cell inside, so out3[s] holds element e of cell k at k + N * e, the
            // index used in the comparison below.
            for (int e = 0; e < OUT3_SIZE; ++e)
                for (int k = 0; k < N; ++k)
                    out3[s].push_back(ptr(c, variable_metadata(OUT3_ELEMENTS[e]).name)[k]);
        }
        EXPECT_EQ(c.GetCurrentTime(), 900.0 + 1000 + 1100 + 1200);

        // The initial state in the module's layouts. Concentrations run over the cells first,
        // class c of cell k at k + N * c. The bed is 20 rows by 3 columns per cell, with row r of
        // column col at 60 * k + r + 20 * col.
        std::vector<double> conc0(N * 21, 0.0), bed0(N * 60, 0.0), in2(30, -999.0);
        for (int k = 0; k < N; ++k) {
            conc0[k + N * 9] = 0.02;
            const double bed[3][3] = {{0, 0.15, 200}, {0.004, 0.3, 300}, {0.02, 0.8, 450}};
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col) bed0[60 * k + r + 20 * col] = bed[r][col];
        }
        in2[0] = 1;
        in2[29] = 1;  // DOCOMPACT
        // Same order as the module's arguments: forcing, concentrations, beds, parameters. The
        // entries point into the vectors above, which must outlive the call. The single parameter
        // row serves all cells.
        const ArgumentArray inputs[4] = {{true, S, 17, forcing.data(), false, false, N, 3},
                                         {true, N, 21, conc0.data()},
                                         {true, 20, 3, bed0.data(), false, false, N, 3},
                                         {true, 1, 30, in2.data()}};
        HeldSeriesOutputs series;
        // A null error means success. ASSERT stops the test here, since the loops below read the
        // arrays this call fills.
        ASSERT_EQ(call_mud_series(3, 4, inputs, series, 1).error, nullptr);
        // The series holds step, then element, then cell, with five elements per step: s = 2, e =
        // 1, k = 3 is at 66 there and at 15 in out3[2].
        for (int s = 0; s < S; ++s)
            for (int e = 0; e < OUT3_SIZE; ++e)
                for (int k = 0; k < N; ++k)
                    EXPECT_EQ(std::memcmp(&out3[s][k + N * e], &series.arrays[0].values[s + S * e + S * 5 * k], 8), 0)
                        << "step " << s << " OUT3(" << e + 1 << ") cell " << k;
        // state writes both arrays in the layouts of conc0 and bed0, so the final state after four
        // steps can be compared whole.
        std::vector<double> conc(N * 21), bed(N * 60);
        c.state(conc.data(), bed.data());
        EXPECT_EQ(std::memcmp(conc.data(), series.arrays[1].values.data(), conc.size() * 8), 0);
        EXPECT_EQ(std::memcmp(bed.data(), series.arrays[2].values.data(), bed.size() * 8), 0);
        for (int k = 0; k < N; ++k) {
            // The top row's second and third columns, at offsets 20 and 40 of a cell's 60 bed
            // values: the surface outputs must match the bed state left by the last step.
            EXPECT_EQ(ptr(c, "sea_bottom_sediment_surface-layer__erosion_critical_shear_stress")[k], bed[60 * k + 20]);
            EXPECT_EQ(ptr(c, "sea_bottom_sediment_surface-layer_bulk~dry__mass-per-volume_density")[k], bed[60 * k + 40]);
        }
    }
}

TEST(BmiMudBed, ARefusedStepChangesNothing) {
    MudBed c;
    initialize(c, MUD_CONFIG, "mud.yaml");
    c.Update();
    std::vector<double> conc(N * 21), bed(N * 60), conc2(N * 21), bed2(N * 60);
    // Taken after a completed step, so the comparison at the end is against an evolved state and
    // not the configured one.
    c.state(conc.data(), bed.data());
    const double time = c.GetCurrentTime();
    double negative = -1;
    c.SetValue("model__time_step", &negative);
    // SetValue accepts the negative length; it is Update that refuses it, and that must happen
    // before any cell or the clock moves.
    EXPECT_THROW(c.Update(), std::runtime_error);
    double dt = 900;
    c.SetValue("model__time_step", &dt);
    int cell[1] = {5};
    double bad_stress[1] = {-0.5};
    MudBed imposed;
    initialize(imposed, mud10_config(), "mud10.yaml");
    // Cell 5 alone gets the bad stress; the other cells keep the configured 0.2.
    imposed.SetValueAtIndices("sea_bottom_water__magnitude_of_imposed_shear_stress", cell, 1, bad_stress);
    std::vector<double> conc10(N * 21), bed10(N * 60), conc10b(N * 21), bed10b(N * 60);
    imposed.state(conc10.data(), bed10.data());
    // A negative stress at cell 5 is that cell's NaN and flag, its state kept.
    imposed.Update();
    // Unlike a bad step length, one bad cell does not stop the step: the clock still advances by
    // 900.
    EXPECT_EQ(imposed.GetCurrentTime(), 900.0);
    std::vector<std::int32_t> flag(N);
    imposed.GetValue("model_output__quality_flag", flag.data());
    // The mask keeps the two lowest bits of the flag, 2 for the refused cell and 0 for its
    // neighbour.
    EXPECT_EQ(flag[5] & 3, 2);
    EXPECT_EQ(flag[4] & 3, 0);
    imposed.state(conc10b.data(), bed10b.data());
    // Cell 5's classes lie N apart, at 5, 17, 29 and so on. The loop variable c hides the
    // component c inside this statement.
    for (int c = 0; c < 21; ++c) EXPECT_EQ(conc10[5 + N * c], conc10b[5 + N * c]);
    // A cell's bed values are contiguous, here indices 300 to 359.
    EXPECT_EQ(std::vector<double>(&bed10[60 * 5], &bed10[60 * 6]), std::vector<double>(&bed10b[60 * 5], &bed10b[60 * 6]));
    // c has not been updated since the refused step, so its state and time must still equal those
    // saved before it.
    c.state(conc2.data(), bed2.data());
    EXPECT_EQ(conc, conc2);
    EXPECT_EQ(bed, bed2);
    EXPECT_EQ(c.GetCurrentTime(), time);
}

}  // namespace
