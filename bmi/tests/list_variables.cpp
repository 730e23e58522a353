// Prints every answer of the C++ components for the configurations given,
// one a line, tab-separated: the variables (name, units, type, grid,
// location, input, output), the grids (type, rank, size, shape, spacing,
// origin, x, y), the times, then after each of two updates every output's
// values (doubles as IEEE bit patterns). The Python components' test prints
// its own the same way and compares.
// Usage: list_variables sand|mud CONFIG [sand|mud CONFIG ...]
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bmi/velmoran_bmi.hpp"

namespace {

void print(bmi::Bmi& c) {
    const std::string who = c.GetComponentName();
    const auto in = c.GetInputVarNames(), out = c.GetOutputVarNames();
    for (const auto& list : {in, out})
        for (const auto& n : list)
            std::printf("%s\tvar\t%s\t%s\t%s\t%d\t%s\t%d\t%d\n", who.c_str(), n.c_str(), c.GetVarUnits(n).c_str(),
                        c.GetVarType(n).c_str(), c.GetVarGrid(n), c.GetVarLocation(n).c_str(),
                        int(std::find(in.begin(), in.end(), n) != in.end()),
                        int(std::find(out.begin(), out.end(), n) != out.end()));
    for (int grid : {0, 1}) {
        if (grid == 1 && c.GetVarGrid(in.back()) != 1) break;  // MudBed's time step is its scalar grid
        std::printf("%s\tgrid\t%d\t%s\t%d\t%d", who.c_str(), grid, c.GetGridType(grid).c_str(), c.GetGridRank(grid),
                    c.GetGridSize(grid));
        if (c.GetGridRank(grid) == 2) {
            int shape[2];
            double spacing[2], origin[2];
            c.GetGridShape(grid, shape);
            c.GetGridSpacing(grid, spacing);
            c.GetGridOrigin(grid, origin);
            std::vector<double> x(shape[1]), y(shape[0]);
            c.GetGridX(grid, x.data());
            c.GetGridY(grid, y.data());
            std::printf("\t%d %d\t%.17g %.17g\t%.17g %.17g\t", shape[0], shape[1], spacing[0], spacing[1], origin[0],
                        origin[1]);
            for (double v : x) std::printf("%.17g ", v);
            std::printf("\t");
            for (double v : y) std::printf("%.17g ", v);
        }
        std::printf("\n");
    }
    std::printf("%s\ttime\t%.17g\t%.17g\t%.17g\t%.17g\t%s\n", who.c_str(), c.GetStartTime(), c.GetCurrentTime(),
                c.GetEndTime(), c.GetTimeStep(), c.GetTimeUnits().c_str());
    for (int step = 1; step <= 2; ++step) {
        c.Update();
        for (const auto& n : out) {
            std::printf("%s\tstep %d\t%s\t", who.c_str(), step, n.c_str());
            const int count = c.GetVarNbytes(n) / c.GetVarItemsize(n);
            std::vector<unsigned char> bytes(c.GetVarNbytes(n));
            c.GetValue(n, bytes.data());
            for (int k = 0; k < count; ++k) {
                if (c.GetVarType(n) == "int32") {
                    std::int32_t v;
                    std::memcpy(&v, &bytes[4 * k], 4);
                    std::printf("%d ", v);
                } else {
                    std::uint64_t v;
                    std::memcpy(&v, &bytes[8 * k], 8);
                    std::printf("%016" PRIx64 " ", v);
                }
            }
            std::printf("\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: list_variables sand|mud CONFIG [sand|mud CONFIG ...]\n");
        return 2;
    }
    for (int a = 1; a + 1 < argc; a += 2) {
        std::unique_ptr<bmi::Bmi> c;
        if (std::strcmp(argv[a], "sand") == 0)
            c = std::make_unique<velmoran::SandTransport>();
        else
            c = std::make_unique<velmoran::MudBed>();
        c->Initialize(argv[a + 1]);
        print(*c);
        c->Finalize();
    }
}
