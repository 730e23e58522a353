// Prints the variables of both C++ components, one a line: component, name,
// units, type, grid, input, output (tab-separated); with --values, after
// one update, component, name and every value (hexadecimal floating point,
// exact). The Python components' test compares its own with them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "bmi/velmoran_bmi.hpp"

int main(int argc, char** argv) {
    const bool values = argc == 4 && std::strcmp(argv[1], "--values") == 0;
    if (argc != 3 && !values) {
        std::cerr << "usage: list_variables [--values] SAND.yaml MUD.yaml\n";
        return 2;
    }
    velmoran::SandTransport sand;
    velmoran::MudBed mud;
    sand.Initialize(argv[argc - 2]);
    mud.Initialize(argv[argc - 1]);
    for (bmi::Bmi* c : {static_cast<bmi::Bmi*>(&sand), static_cast<bmi::Bmi*>(&mud)}) {
        const auto in = c->GetInputVarNames(), out = c->GetOutputVarNames();
        std::vector<std::string> names = in;
        for (const auto& n : out)
            if (std::find(in.begin(), in.end(), n) == in.end()) names.push_back(n);
        if (values) {
            c->Update();
            for (const auto& n : out) {
                std::printf("%s\t%s", c->GetComponentName().c_str(), n.c_str());
                const int count = c->GetVarNbytes(n) / c->GetVarItemsize(n);
                const void* p = c->GetValuePtr(n);
                for (int k = 0; k < count; ++k) {
                    if (c->GetVarType(n) == "int")
                        std::printf("\t%d", static_cast<const std::int32_t*>(p)[k]);
                    else
                        std::printf("\t%a", static_cast<const double*>(p)[k]);
                }
                std::printf("\n");
            }
            continue;
        }
        for (const auto& n : names)
            std::cout << c->GetComponentName() << '\t' << n << '\t' << c->GetVarUnits(n) << '\t'
                      << c->GetVarType(n) << '\t' << c->GetVarGrid(n) << '\t'
                      << (std::find(in.begin(), in.end(), n) != in.end()) << '\t'
                      << (std::find(out.begin(), out.end(), n) != out.end()) << '\n';
    }
}
