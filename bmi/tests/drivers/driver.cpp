// A framework's use of the C++ components: opens libvelmoran_bmi by its
// file name, finds each component's factory by name, and drives it through
// bmi::Bmi calls alone, writing what it reads in the drivers' common text
// (numbers as IEEE bit patterns), which the C, Fortran and Python drivers
// must write to the byte.
//   driver_cpp LIBRARY SAND_CONFIG MUD_CONFIG OUT
#include <dlfcn.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "velmoran/bmi/velmoran_bmi.hxx"

namespace {

// Runs each component through the same sequence as the C driver, so that both write the same text.
// main opens the library and the output file, creates a model by its factory, passes it to drive,
// and destroys it before the next one. drive prints the description, changes two depths and calls
// print_values after each advance. The stream out is shared by the helpers and must be open before
// drive runs. Failures arrive as exceptions, which main turns into a message and status 1.
std::FILE* out;

// The digits are upper case and zero-padded to 16, as in the C driver; 0.5 prints as
// 3FE0000000000000.
void hex(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    std::fprintf(out, " %016" PRIX64, bits);
}

void print_values(bmi::Bmi& m) {
    hex(m.GetCurrentTime());
    std::fprintf(out, " time\n");
    for (const std::string& name : m.GetOutputVarNames()) {
        // Bytes over item size gives the count of values, 1 for a scalar and the number of cells
        // for a gridded variable.
        const int n = m.GetVarNbytes(name) / m.GetVarItemsize(name);
        std::fprintf(out, "value %s", name.c_str());
        // The C++ interface says "int32" where the C one says "int"; the type itself is not
        // printed, so the two texts still agree.
        if (m.GetVarType(name) == "int32") {
            std::vector<int> v(n);
            m.GetValue(name, v.data());
            for (int x : v) std::fprintf(out, " %d", x);
        } else {
            std::vector<double> v(n);
            m.GetValue(name, v.data());
            for (double x : v) hex(x);
            // The live array and two cells by index, the same numbers.
            const double* live = static_cast<const double*>(m.GetValuePtr(name));
            // The last index comes before the first, so two[0] is matched with v[n - 1] and two[1]
            // with v[0].
            int inds[2] = {n - 1, 0};
            double two[2];
            m.GetValueAtIndices(name, two, inds, 2);
            // Bytes are compared because a NaN output would differ from itself under ==.
            if (std::memcmp(live, v.data(), n * sizeof(double)) != 0 ||
                std::memcmp(&two[0], &v[n - 1], sizeof(double)) != 0 || std::memcmp(&two[1], &v[0], sizeof(double)) != 0)
                std::fprintf(out, " MISMATCH");
        }
        std::fprintf(out, "\n");
    }
}

// An exception from a call here leaves drive at once, skipping Finalize, and reaches the catch in
// main.
void drive(bmi::Bmi& m, const char* config) {
    m.Initialize(config);
    std::fprintf(out, "component %s\n", m.GetComponentName().c_str());
    std::fprintf(out, "inputs %d outputs %d\n", m.GetInputItemCount(), m.GetOutputItemCount());
    for (const char* kind : {"input", "output"}) {
        const auto names = std::strcmp(kind, "input") == 0 ? m.GetInputVarNames() : m.GetOutputVarNames();
        for (const std::string& name : names)
            std::fprintf(out, "%s %s [%s] grid %d itemsize %d nbytes %d %s\n", kind, name.c_str(),
                         m.GetVarUnits(name).c_str(), m.GetVarGrid(name), m.GetVarItemsize(name),
                         m.GetVarNbytes(name), m.GetVarLocation(name).c_str());
    }
    int shape[2];
    m.GetGridShape(0, shape);
    std::fprintf(out, "grid 0 %s rank %d size %d shape %d %d\n", m.GetGridType(0).c_str(), m.GetGridRank(0),
                 m.GetGridSize(0), shape[0], shape[1]);
    double spacing[2], origin[2];
    m.GetGridSpacing(0, spacing);
    m.GetGridOrigin(0, origin);
    // The second element of shape counts columns and so sizes x; the first counts rows and sizes
    // y.
    std::vector<double> x(shape[1]), y(shape[0]);
    m.GetGridX(0, x.data());
    m.GetGridY(0, y.data());
    std::fprintf(out, "spacing origin x y");
    for (double v : {spacing[0], spacing[1], origin[0], origin[1]}) hex(v);
    for (double v : x) hex(v);
    for (double v : y) hex(v);
    std::fprintf(out, "\ntimes");
    hex(m.GetStartTime());
    hex(m.GetEndTime());
    hex(m.GetTimeStep());
    std::fprintf(out, " %s\n", m.GetTimeUnits().c_str());
    // Two cells of another depth: a deep one and a shallow one.
    int inds[2] = {1, 6};
    double depths[2] = {25.0, 3.0};
    m.SetValueAtIndices("sea_water__depth", inds, 2, depths);
    for (int k = 0; k < 3; ++k) {
        m.Update();
        print_values(m);
    }
    // Half a step beyond the third update: with a step of 900 the time goes from 2700 to 3150.
    m.UpdateUntil(m.GetCurrentTime() + 0.5 * m.GetTimeStep());
    print_values(m);
    m.Finalize();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s LIBRARY SAND_CONFIG MUD_CONFIG OUT\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    out = std::fopen(argv[4], "w");
    if (!out) return 1;
    // Create and destroy names stand in pairs, in the order of the two configuration arguments.
    const char* components[2][2] = {{"bmi_velmoran_sand_transport_create", "bmi_velmoran_sand_transport_destroy"},
                                    {"bmi_velmoran_mud_bed_create", "bmi_velmoran_mud_bed_destroy"}};
    for (int c = 0; c < 2; ++c) {
        // dlsym returns an untyped address, so the cast must match the factory's real signature;
        // nothing checks it.
        auto create = reinterpret_cast<void* (*)()>(dlsym(library, components[c][0]));
        auto destroy = reinterpret_cast<void (*)(void*)>(dlsym(library, components[c][1]));
        if (!create || !destroy) {
            std::fprintf(stderr, "%s: no %s or %s\n", argv[1], components[c][0], components[c][1]);
            return 1;
        }
        // The cast back is valid because the factory's void* was made from a bmi::Bmi*.
        bmi::Bmi* model = static_cast<bmi::Bmi*>(create());
        try {
            drive(*model, argv[2 + c]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", components[c][0], e.what());
            return 1;
        }
        // The object goes back to the library that made it, and before dlclose, since its
        // destructor's code is in there.
        destroy(model);
    }
    std::fclose(out);
    dlclose(library);
    return 0;
}
