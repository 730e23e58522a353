// The metadata of the layout table read by the tools of the field: every
// unit string is parsed by UDUNITS-2 (the library netCDF and CF tools use)
// and names the same unit as the unit shown for reading; every CF standard
// name is one that fits these quantities, spelled as the CF table spells it,
// with a unit that converts to its canonical unit; every CSDMS name follows
// the object__quantity grammar.
#include <gtest/gtest.h>
#include <udunits2.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <string>

#include "ground/case_layout.hpp"

using namespace velmoran;

namespace {

class Units {
public:
    Units() {
        ut_set_error_message_handler(ut_ignore);  // the database's own notes
        system_ = ut_read_xml(nullptr);
    }
    ~Units() {
        ut_free_system(system_);
    }
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    bool loaded() const { return system_ != nullptr; }
    // The unit, or null when UDUNITS-2 does not read the whole string.
    ut_unit* parse(const std::string& text) const { return ut_parse(system_, text.c_str(), UT_ASCII); }

private:
    ut_system* system_ = nullptr;
};

const Units& units() {
    static const Units u;
    return u;
}

// Every element of every argument, with the argument for the messages.
template <class F>
void for_each_element(F f) {
    for (const ArgumentLayout& a : ARGUMENT_LAYOUTS)
        for (int i = 0; i < a.count; ++i) f(a, a.elements[i]);
}

std::string where(const ArgumentLayout& a, const LayoutElement& e) {
    return std::string(a.argument) + "." + e.name;
}

// x in `from` gives the same number in `to` (identity), checked at two
// points so an offset or a factor shows.
bool same_unit(const ut_unit* from, const ut_unit* to) {
    if (!ut_are_convertible(from, to)) return false;
    cv_converter* c = ut_get_converter(const_cast<ut_unit*>(from), const_cast<ut_unit*>(to));
    const bool same = std::fabs(cv_convert_double(c, 0.0)) < 1e-12 &&
                      std::fabs(cv_convert_double(c, 1.0) - 1.0) < 1e-12;
    cv_free(c);
    return same;
}

TEST(LayoutMetadata, EveryUnitIsReadByUdunitsAsTheUnitShownForReading) {
    ASSERT_TRUE(units().loaded()) << "the UDUNITS-2 unit database cannot be read";
    // Reading units that are not UDUNITS-2 (or that it reads otherwise:
    // "ppt" is parts per trillion there) and the string each must become.
    // A coefficient with a fractional or parameter exponent has no UDUNITS-2
    // form and is "1"; its reading unit and description say the SI unit.
    const std::pair<const char*, const char*> translated[] = {
        {"-", "1"},
        {"deg", "degree"},
        {"deg C", "degree_C"},
        {"ppt", "1e-3"},
        {"Pa^-0.5", "1"},
        {"m/(s Pa^0.5)", "1"},
        {"(m/s)/(kg/m^3)^MFLOC", "1"},
        {"Pa/(kg/m^3)^TEROB", "1"},
    };
    int checked = 0;
    for_each_element([&](const ArgumentLayout& a, const LayoutElement& e) {
        const std::string name = where(a, e);
        if (std::strcmp(a.argument, "OUT5") == 0) {
            EXPECT_STREQ(e.udunits, "") << name << ": text has no unit";
            return;
        }
        ut_unit* u = units().parse(e.udunits);
        ASSERT_NE(u, nullptr) << name << ": UDUNITS-2 does not read \"" << e.udunits << "\"";
        const char* expected = nullptr;
        for (const auto& [reading, written] : translated)
            if (std::strcmp(e.unit, reading) == 0) expected = written;
        if (expected != nullptr) {
            EXPECT_STREQ(e.udunits, expected) << name << " (" << e.unit << ")";
        } else {
            ut_unit* r = units().parse(e.unit);
            ASSERT_NE(r, nullptr) << name << ": the reading unit \"" << e.unit
                                  << "\" is neither UDUNITS-2 nor in the table of translations";
            EXPECT_TRUE(same_unit(r, u)) << name << ": \"" << e.unit << "\" and \"" << e.udunits
                                         << "\" are different units";
            ut_free(r);
        }
        ut_free(u);
        ++checked;
    });
    EXPECT_EQ(checked, IN1_SIZE + 1 + 3 + IN2_SIZE + OUT1_SIZE + OUT2_SIZE + OUT3_SIZE + 3 + 1 + 3);
}

TEST(LayoutMetadata, StandardNamesAreCfNamesWithConvertibleUnits) {
    ASSERT_TRUE(units().loaded());
    // The CF standard names (table version 83) that fit quantities of this
    // model, as the table spells them, with their canonical units.
    const std::pair<const char*, const char*> cf_names[] = {
        {"sea_floor_depth_below_sea_surface", "m"},
        {"sea_water_speed", "m s-1"},
        {"height_above_sea_floor", "m"},
        {"sea_floor_sediment_grain_size", "m"},
        {"sea_water_salinity", "1e-3"},
        {"sea_water_temperature", "K"},
        {"mass_concentration_of_suspended_matter_in_sea_water", "kg m-3"},
        {"depth_below_sea_floor", "m"},
        {"sea_water_density", "kg m-3"},
    };
    int named = 0;
    for_each_element([&](const ArgumentLayout& a, const LayoutElement& e) {
        if (e.standard_name[0] == '\0') return;
        const char* canonical = nullptr;
        for (const auto& [cf, unit] : cf_names)
            if (std::strcmp(e.standard_name, cf) == 0) canonical = unit;
        ASSERT_NE(canonical, nullptr) << where(a, e) << ": \"" << e.standard_name
                                      << "\" is not a CF standard name of this model's quantities";
        ut_unit* u = units().parse(e.udunits);
        ut_unit* c = units().parse(canonical);
        ASSERT_NE(u, nullptr);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(ut_are_convertible(u, c))
            << where(a, e) << ": \"" << e.udunits << "\" does not convert to " << canonical;
        ut_free(u);
        ut_free(c);
        ++named;
    });
    EXPECT_GT(named, 0);
    // Quantities whose CF name is certain keep it.
    EXPECT_STREQ(OUT2_ELEMENTS[out2::water_density].standard_name, "sea_water_density");
    EXPECT_STREQ(IN1_ELEMENTS[in1::water_temperature].standard_name, "sea_water_temperature");
}

TEST(LayoutMetadata, CsdmsNamesFollowTheGrammarAndDescriptionsAreOneLine) {
    // object__quantity: lower-case words joined by '_', '-' or '~'.
    const std::regex grammar("^[a-z]+(?:[-~_]?[a-zA-Z0-9]+)*__[a-z]+(?:[-~_]?[a-zA-Z0-9]+)*$");
    for_each_element([&](const ArgumentLayout& a, const LayoutElement& e) {
        const std::string description = e.description;
        EXPECT_FALSE(description.empty()) << where(a, e);
        EXPECT_EQ(description.find_first_of("\"\n\r"), std::string::npos) << where(a, e);
        EXPECT_LE(description.size(), 100u) << where(a, e) << ": a description is one short line";
        // Every quantity that the model exchanges has a CSDMS name; the
        // settings of IN2 and the text of OUT5 have none.
        if (std::strcmp(a.argument, "IN2") == 0 || std::strcmp(a.argument, "OUT5") == 0)
            EXPECT_STREQ(e.csdms_name, "") << where(a, e);
        else
            EXPECT_TRUE(std::regex_match(e.csdms_name, grammar))
                << where(a, e) << ": \"" << e.csdms_name << "\"";
    });
}

TEST(LayoutMetadata, AnInputAndTheOutputThatReturnsItShareTheirMetadata) {
    const auto same = [](const LayoutElement& in, const LayoutElement& out) {
        EXPECT_STREQ(in.unit, out.unit) << in.name;
        EXPECT_STREQ(in.udunits, out.udunits) << in.name;
        EXPECT_STREQ(in.standard_name, out.standard_name) << in.name;
        EXPECT_STREQ(in.csdms_name, out.csdms_name) << in.name;
    };
    same(IN1_ELEMENTS[in1::ripple_height], OUT1_ELEMENTS[out1::ripple_height]);
    same(IN1_ELEMENTS[in1::ripple_length], OUT1_ELEMENTS[out1::ripple_length]);
}

}  // namespace
