// Prints the variables of both C++ components, one a line:
// component, name, units, type, grid, input, output (tab-separated); the
// Python components' test compares its own with them.
#include <algorithm>
#include <iostream>

#include "bmi/velmoran_bmi.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: list_variables SAND.yaml MUD.yaml\n";
        return 2;
    }
    velmoran::SandTransport sand;
    velmoran::MudBed mud;
    sand.Initialize(argv[1]);
    mud.Initialize(argv[2]);
    for (bmi::Bmi* c : {static_cast<bmi::Bmi*>(&sand), static_cast<bmi::Bmi*>(&mud)}) {
        const auto in = c->GetInputVarNames(), out = c->GetOutputVarNames();
        std::vector<std::string> names = in;
        for (const auto& n : out)
            if (std::find(in.begin(), in.end(), n) == in.end()) names.push_back(n);
        for (const auto& n : names)
            std::cout << c->GetComponentName() << '\t' << n << '\t' << c->GetVarUnits(n) << '\t'
                      << c->GetVarType(n) << '\t' << c->GetVarGrid(n) << '\t'
                      << (std::find(in.begin(), in.end(), n) != in.end()) << '\t'
                      << (std::find(out.begin(), out.end(), n) != out.end()) << '\n';
    }
}
