// The C BMI of libvelmoran_bmi (velmoran_bmi.h) as a C framework meets it:
// the struct a registration fills, C's type strings, failures as
// BMI_FAILURE with the component's reason, the life of a component from
// initialize to finalize, distinct components on distinct threads, and the
// single-component libraries under the frameworks' default names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "velmoran/bmi/velmoran_bmi.h"

namespace {

const std::string DATA = "data/";

// Ties a component's life to a scope: the constructor registers, the destructor finalizes. A test
// that returns early at an ASSERT therefore still releases its model. The destructor looks at data
// first, because finalize on a struct without a component is a failure.
struct Component {
    Bmi m;
    // The struct is uninitialized when it arrives here, so registration has to null data before
    // the destructor reads it.
    explicit Component(Bmi* (*registration)(Bmi*)) { EXPECT_EQ(registration(&m), &m); }
    ~Component() {
        if (m.data) m.finalize(&m);
    }
};

// Takes the getter as a function pointer, so one helper serves the slots that share this
// signature, such as get_var_type and get_var_location. The buffer starts as "unset", so a getter
// that fails without writing yields a recognizable string.
std::string text_of(int (*f)(Bmi*, const char*, char*), Bmi* m, const char* name) {
    char text[BMI_MAX_TYPE_NAME] = "unset";
    EXPECT_EQ(f(m, name, text), BMI_SUCCESS) << name << ": " << bmi_velmoran_last_error();
    return text;
}

TEST(BmiC, RegistrationFillsEverySlotAndCreatesNothing) {
    for (auto registration : {register_bmi_velmoran_sand_transport, register_bmi_velmoran_mud_bed}) {
        Bmi m;
        // The non-zero pattern makes data non-null beforehand, so the null check below shows that
        // registration wrote it.
        std::memset(&m, 0xA5, sizeof m);
        ASSERT_EQ(registration(&m), &m);
        EXPECT_EQ(m.data, nullptr);  // initialize creates the component
        // Views the members after data as one array of function pointers. The static_assert holds
        // only if there are exactly 41 of them and no padding: with 8-byte pointers, 336 - 8 = 328
        // = 41 * 8. The copy below also relies on data being the first member.
        void (*slots[41])();
        static_assert(sizeof slots == sizeof m - sizeof m.data, "41 functions after the data");
        std::memcpy(slots, reinterpret_cast<char*>(&m) + sizeof m.data, sizeof slots);
        for (int k = 0; k < 41; ++k) EXPECT_NE(slots[k], nullptr) << "slot " << k;
        EXPECT_EQ(registration(nullptr), nullptr);
    }
}

TEST(BmiC, CallsBeforeInitializeAndAfterFinalizeFailWithAReason) {
    Component c(register_bmi_velmoran_mud_bed);
    Bmi* m = &c.m;
    int count = -1;
    // A marker no run produces: it must still be -1 after the failed get_current_time below, and
    // becomes 0 after a new start.
    double t = -1;
    EXPECT_EQ(m->update(m), BMI_FAILURE);
    EXPECT_NE(std::string(bmi_velmoran_last_error()).find("not initialized"), std::string::npos);
    EXPECT_EQ(m->get_input_item_count(m, &count), BMI_FAILURE);
    EXPECT_EQ(m->finalize(m), BMI_FAILURE);

    ASSERT_EQ(m->initialize(m, (DATA + "mud.yaml").c_str()), BMI_SUCCESS) << bmi_velmoran_last_error();
    ASSERT_EQ(m->update(m), BMI_SUCCESS);
    ASSERT_EQ(m->finalize(m), BMI_SUCCESS);
    // Back to the state that registration leaves, which is what lets the struct be initialized
    // again further down.
    EXPECT_EQ(m->data, nullptr);
    EXPECT_EQ(m->get_current_time(m, &t), BMI_FAILURE);
    EXPECT_EQ(t, -1);
    // The same struct serves again, from a new start.
    ASSERT_EQ(m->initialize(m, (DATA + "mud.yaml").c_str()), BMI_SUCCESS);
    ASSERT_EQ(m->get_current_time(m, &t), BMI_SUCCESS);
    EXPECT_EQ(t, 0.0);
}

TEST(BmiC, FailuresReturnBmiFailureWithTheComponentsReason) {
    Component c(register_bmi_velmoran_sand_transport);
    Bmi* m = &c.m;
    EXPECT_EQ(m->initialize(m, "no-such-file.yaml"), BMI_FAILURE);
    EXPECT_NE(std::string(bmi_velmoran_last_error()).find("velmoran SandTransport: cannot read"), std::string::npos)
        << bmi_velmoran_last_error();
    EXPECT_EQ(m->data, nullptr);  // nothing left to finalize
    EXPECT_EQ(m->initialize(m, nullptr), BMI_FAILURE);
    ASSERT_EQ(m->initialize(m, (DATA + "sand.yaml").c_str()), BMI_SUCCESS);

    double values[12] = {};
    // Index 12 is the first one past a grid of 12 cells, whose valid indices run from 0 to 11.
    int shape[2], inds[1] = {12}, grid = -1;
    // Each row pairs a failing call with a piece of the reason it must give. The lambdas capture
    // by reference and run only in the loop below, so they share grid, shape, values and inds.
    const struct {
        const char* what;
        std::function<int()> call;
        const char* reason;
    } cases[] = {
        {"an unknown name", [&] { return m->get_var_grid(m, "sea_water__depht", &grid); },
         "no variable named 'sea_water__depht'"},
        {"set_value of an output", [&] { return m->set_value(m, "sea_water__mass-per-volume_density", values); },
         "is an output, not an input"},
        {"an index past the grid", [&] { return m->get_value_at_indices(m, "sea_water__depth", values, inds, 1); },
         "the index 12 is outside"},
        {"a grid that is not there", [&] { return m->get_grid_shape(m, 1, shape); }, "no grid 1"},
        {"a null text buffer", [&] { return m->get_var_units(m, "sea_water__depth", nullptr); },
         "a null text buffer"},
        {"a function of another grid type", [&] { return m->get_grid_face_nodes(m, 0, inds); },
         "not a function of a uniform_rectilinear grid"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.call(), BMI_FAILURE) << k.what;
        EXPECT_NE(std::string(bmi_velmoran_last_error()).find(k.reason), std::string::npos)
            << k.what << ": " << bmi_velmoran_last_error();
    }
    EXPECT_EQ(grid, -1);  // nothing written on failure
    // A call that succeeds leaves the last failure's text.
    ASSERT_EQ(m->get_var_grid(m, "sea_water__depth", &grid), BMI_SUCCESS);
    // cases[5] is the last row, hence the most recent failure. A row added after it has to move
    // this index too.
    EXPECT_NE(std::string(bmi_velmoran_last_error()).find(cases[5].reason), std::string::npos);
}

// The C++ class answers "float64" and "int32" for the same variables. Through the C struct they
// have to read "double" and "int", which a C caller can match with its own types.
TEST(BmiC, TypesAreCs) {
    Component c(register_bmi_velmoran_mud_bed);
    Bmi* m = &c.m;
    ASSERT_EQ(m->initialize(m, (DATA + "mud.yaml").c_str()), BMI_SUCCESS);
    EXPECT_EQ(text_of(m->get_var_type, m, "sea_bottom_surface__net_elevation_lowering"), "double");
    EXPECT_EQ(text_of(m->get_var_type, m, "model__time_step"), "double");
    EXPECT_EQ(text_of(m->get_var_location, m, "model__time_step"), "none");
    char grid_type[BMI_MAX_TYPE_NAME];
    // Grid 1 holds the mud bed's time step. The sand component has no such grid and refuses the
    // same number in the failure table above.
    ASSERT_EQ(m->get_grid_type(m, 1, grid_type), BMI_SUCCESS);
    EXPECT_STREQ(grid_type, "scalar");

    Component s(register_bmi_velmoran_sand_transport);
    ASSERT_EQ(s.m.initialize(&s.m, (DATA + "sand.yaml").c_str()), BMI_SUCCESS);
    EXPECT_EQ(text_of(s.m.get_var_type, &s.m, "model_output__quality_flag"), "int");
    int itemsize = 0;
    ASSERT_EQ(s.m.get_var_itemsize(&s.m, "model_output__quality_flag", &itemsize), BMI_SUCCESS);
    EXPECT_EQ(itemsize, static_cast<int>(sizeof(int)));
}

// Distinct components on distinct threads at once: each the same numbers
// as alone (and each thread its own last error).
TEST(BmiC, DistinctComponentsRunAtOnceOnDistinctThreads) {
    // Hands its results back through references, because ASSERT macros need a function that
    // returns void. Each call builds its own component, so nothing of the model is shared by the
    // test between threads.
    auto run = [](std::vector<double>& lowering, std::string& error) {
        Component c(register_bmi_velmoran_mud_bed);
        Bmi* m = &c.m;
        ASSERT_EQ(m->initialize(m, (DATA + "mud.yaml").c_str()), BMI_SUCCESS);
        for (int k = 0; k < 4; ++k) ASSERT_EQ(m->update(m), BMI_SUCCESS);
        // get_value copies the whole variable, so the buffer needs room for every cell.
        lowering.assign(12, 0);
        ASSERT_EQ(m->get_value(m, "sea_bottom_surface__net_elevation_lowering", lowering.data()), BMI_SUCCESS);
        int grid;
        // Fails on purpose, so that the calling thread has an error text of its own to bring back.
        EXPECT_EQ(m->get_var_grid(m, "none", &grid), BMI_FAILURE);
        error = bmi_velmoran_last_error();
    };
    std::vector<double> alone, first, second;
    std::string e0, e1, e2;
    // This run is over before the threads start and gives the reference numbers they are compared
    // with.
    run(alone, e0);
    std::thread a([&] { run(first, e1); }), b([&] { run(second, e2); });
    a.join();
    b.join();
    // Compares the bytes, so the results must agree to the last bit. Equal NaN patterns also count
    // as equal here, which == on doubles would deny.
    EXPECT_EQ(std::memcmp(alone.data(), first.data(), 12 * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(alone.data(), second.data(), 12 * sizeof(double)), 0);
    EXPECT_NE(e1.find("no variable named 'none'"), std::string::npos);
    EXPECT_EQ(e1, e2);
}

}  // namespace

namespace {

// libvelmoran_bmi_sand_transport.so and libvelmoran_bmi_mud_bed.so, opened
// by their names: register_bmi and bmi_model_create are their component's.
TEST(BmiC, EachComponentsLibraryGivesItUnderTheDefaultNames) {
    const struct {
        const char* library;
        const char* component;
        const char* config;
    } libraries[] = {{SAND_TRANSPORT_LIBRARY, "velmoran SandTransport", "sand.yaml"},
                     {MUD_BED_LIBRARY, "velmoran MudBed", "mud.yaml"}};
    for (const auto& l : libraries) {
        // RTLD_NOW resolves the library's functions at once, so a missing one shows here and not
        // at a later call. RTLD_LOCAL keeps its symbols out of the lookup for libraries opened
        // afterwards, which matters because both export the same names.
        void* library = dlopen(l.library, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto registration = reinterpret_cast<Bmi* (*)(Bmi*)>(dlsym(library, "register_bmi"));
        auto create = reinterpret_cast<void* (*)()>(dlsym(library, "bmi_model_create"));
        auto destroy = reinterpret_cast<void (*)(void*)>(dlsym(library, "bmi_model_destroy"));
        ASSERT_TRUE(registration && create && destroy) << l.library;
        Bmi m;
        ASSERT_EQ(registration(&m), &m);
        ASSERT_EQ(m.initialize(&m, (DATA + l.config).c_str()), BMI_SUCCESS) << bmi_velmoran_last_error();
        char name[BMI_MAX_COMPONENT_NAME];
        ASSERT_EQ(m.get_component_name(&m, name), BMI_SUCCESS);
        EXPECT_STREQ(name, l.component);
        // The slots of m point into the library's code, so finalize, and destroy below, have to
        // run before dlclose.
        EXPECT_EQ(m.finalize(&m), BMI_SUCCESS);
        void* model = create();
        EXPECT_NE(model, nullptr);
        destroy(model);
        dlclose(library);
    }
}

}  // namespace
