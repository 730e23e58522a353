// Drives the C++ BMI components through BMI calls on the recorded runs of
// bmi_forcing.txt (initialize with each run's configuration, set_value,
// update, get_value of every output variable, and MudBed's state) and
// writes every value as a record file (see record_python.py).
// Usage: record_bmi REC_DIR OUT_FILE
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bmi/velmoran_bmi.hpp"

namespace {

// Opened once in main and shared with put_bits, so main must open it before the first record is
// written.
FILE* out;

void put_bits(const std::string& call, const std::string& name, const double* v, std::size_t n) {
    std::fprintf(out, "%s\t%s\tx\t", call.c_str(), name.c_str());
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t b;
        std::memcpy(&b, &v[i], 8);
        std::fprintf(out, i ? " %016" PRIx64 : "%016" PRIx64, b);
    }
    std::fputc('\n', out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_bmi REC_DIR OUT_FILE\n");
        return 2;
    }
    const std::string dir = argv[1];
    out = std::fopen(argv[2], "w");
    std::ifstream forcing(dir + "/bmi_forcing.txt");
    if (!out || !forcing) {
        std::perror("record_bmi");
        return 2;
    }
    // Stays null until the first "run" line, so that line must come before any set, update or get.
    std::unique_ptr<velmoran::BmiGridComponent> model;
    // Non-owning view of the object model holds, kept for the state call that the base type does
    // not serve; null while a sand run is active.
    velmoran::MudBed* mud = nullptr;
    std::string line, run;
    int step = 0;
    while (std::getline(forcing, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "run") {
            std::string component;
            words >> component >> run;
            // Closes the previous run before its component is replaced; the last run is closed
            // after the loop.
            if (model) model->Finalize();
            if (component == "sand") {
                model = std::make_unique<velmoran::SandTransport>();
                mud = nullptr;
            } else {
                auto m = std::make_unique<velmoran::MudBed>();
                // Taken before the move, which leaves m empty.
                mud = m.get();
                model = std::move(m);
            }
            model->Initialize(dir + "/" + run);
            step = 0;
        } else if (what == "set") {
            std::string name, h;
            words >> name;
            std::vector<double> values;
            while (words >> h) {
                // Reverses put_bits: the hex digits are a bit pattern, not a number to convert, so
                // the input reaches the model exactly.
                std::uint64_t b = std::strtoull(h.c_str(), nullptr, 16);
                double x;
                std::memcpy(&x, &b, 8);
                values.push_back(x);
            }
            // An input the option does not read is not one of the component's.
            const auto inputs = model->GetInputVarNames();
            if (std::find(inputs.begin(), inputs.end(), name) != inputs.end()) model->SetValue(name, values.data());
        } else if (what == "update") {
            model->Update();
            ++step;
        } else if (what == "get") {
            // The label counts updates since the run line: a get after two updates is marked
            // ".step2", one before any update ".step0".
            const std::string call = run + ".step" + std::to_string(step);
            const double time = model->GetCurrentTime();
            put_bits(call, "time", &time, 1);
            auto names = model->GetOutputVarNames();
            // Sorting keeps the record order independent of the order in which the component lists
            // its names.
            std::sort(names.begin(), names.end());
            for (const auto& name : names) {
                // Element count from bytes: 80 bytes of 8-byte items give 10.
                const int size = model->GetVarNbytes(name) / model->GetVarItemsize(name);
                if (model->GetVarType(name).find("int") != std::string::npos) {
                    std::vector<std::int32_t> v(size);
                    model->GetValue(name, v.data());
                    std::fprintf(out, "%s\t%s\td\t", call.c_str(), name.c_str());
                    for (int i = 0; i < size; ++i) std::fprintf(out, i ? " %d" : "%d", int(v[i]));
                    std::fputc('\n', out);
                } else {
                    std::vector<double> v(size);
                    model->GetValue(name, v.data());
                    put_bits(call, name, v.data(), v.size());
                }
            }
            if (mud) {
                const std::size_t cells = static_cast<std::size_t>(model->GetGridSize(0));
                // state receives bare pointers, so these per-cell counts must match what it
                // writes; 4 cells give 84 and 240 values.
                std::vector<double> conc(cells * 21), bed(cells * 60);
                mud->state(conc.data(), bed.data());
                put_bits(call, "state.CONC", conc.data(), conc.size());
                put_bits(call, "state.BEDCHA", bed.data(), bed.size());
            }
        }
    }
    if (model) model->Finalize();
    // Closing flushes buffered output, so a write failing only here still yields exit status 1.
    return std::fclose(out) != 0;
}
