// The Python extension velmoran._core: the module's call path
// (call_module) on numpy arrays. The package's Python code turns the
// caller's arrays into column-major float64 matrices (copying only when
// the dtype or order requires it) and names the outputs; this file only
// hands them to the core with the GIL released and returns the outputs as
// numpy arrays that own the memory the core wrote into.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "driver/case_driver.hpp"
#include "gateway/call_arguments.hpp"
#include "gateway/matrix_runner.hpp"
#include "gateway/module_call.hpp"
#include "gateway/mud_series.hpp"
#include "ground/case_layout.hpp"
#include "ground/parameters.hpp"

namespace py = pybind11;

namespace velmoran {
namespace {

using FArray = py::array_t<double, py::array::f_style | py::array::forcecast>;

// Output arrays in memory that numpy takes over after the call: made while
// the GIL is released, so plain allocations, not numpy's.
class NumpyOutputs final : public OutputStore, public SeriesOutputStore {
public:
    struct Array {
        bool made = false;
        bool text = false;
        std::size_t rows = 0, cols = 0, pages = 0;
        bool three_d = false;
        double* data = nullptr;
        std::vector<std::string> lines;
    };

    ~NumpyOutputs() { drop_arrays(); }

    double* make_matrix(int position, std::size_t rows, std::size_t cols) override {
        return make_array(position, rows, cols, 1);
    }

    double* make_array(int position, std::size_t d0, std::size_t d1, std::size_t d2) override {
        Array& a = arrays[position];
        a.made = true;
        a.rows = d0;
        a.cols = d1;
        a.pages = d2;
        a.three_d = d2 != 1;
        // The call writes every element: no need to clear it.
        a.data = static_cast<double*>(std::malloc(std::max<std::size_t>(1, d0 * d1 * d2) * sizeof(double)));
        if (!a.data) throw std::bad_alloc();
        return a.data;
    }

    void drop_arrays() override {
        for (Array& a : arrays) {
            if (a.data) std::free(a.data);
            a = Array{};
        }
    }

    void make_text(int position, int count, const char* const* lines) override {
        Array& a = arrays[position];
        a.made = true;
        a.text = true;
        a.rows = static_cast<std::size_t>(count);
        a.lines.assign(lines, lines + count);
    }

    // Output `position` as a rows x cols column-major numpy array that owns
    // the memory, or a list of str for text.
    py::object take(int position) {
        Array& a = arrays[position];
        if (!a.made) return py::none();
        if (a.text) {
            py::list out;
            for (const std::string& s : a.lines) out.append(py::str(s));
            return out;
        }
        double* data = a.data;
        a.data = nullptr;
        py::capsule owner(data, [](void* p) { std::free(p); });
        const auto item = static_cast<py::ssize_t>(sizeof(double));
        const auto rows = static_cast<py::ssize_t>(a.rows), cols = static_cast<py::ssize_t>(a.cols);
        if (a.three_d)
            return py::array_t<double>({rows, cols, static_cast<py::ssize_t>(a.pages)},
                                       {item, item * rows, item * rows * cols}, data, owner);
        return py::array_t<double>({rows, cols}, {item, item * rows}, data, owner);
    }

    Array arrays[MAX_OUTPUTS];
};

// The arguments of a call as the gateway sees them, from tuples (values,
// is_double, is_complex, rows, cols, pages, dimensions): values a
// column-major float64 array, or None for an argument that is not numeric
// (which the module refuses as not double); an N-d array is rows x cols x
// pages, pages the product of the dimensions after the second.
struct Arguments {
    explicit Arguments(const std::vector<py::tuple>& given) {
        held.reserve(given.size());
        for (const py::tuple& t : given) {
            const py::object values = t[0];
            const double* data = nullptr;
            if (!values.is_none()) {
                held.push_back(FArray::ensure(values));
                if (!held.back()) throw py::error_already_set();
                data = held.back().data();
            }
            ArgumentArray a{t[1].cast<bool>(), t[3].cast<std::size_t>(), t[4].cast<std::size_t>(), data,
                            false, t[2].cast<bool>()};
            a.pages = t[5].cast<std::size_t>();
            a.dimensions = t[6].cast<int>();
            inputs.push_back(a);
        }
    }
    std::vector<FArray> held;  // keeps the data alive during the call
    std::vector<ArgumentArray> inputs;
};

py::object message(const CallMessage* m) {
    if (!m) return py::none();
    return py::make_tuple(m->identifier, m->text);
}

// Runs call_module with the GIL released. Returns (outputs, error,
// warning): outputs a list of nlhs entries (None where nothing was made),
// error and warning each None or (identifier, text).
py::tuple call(int nlhs, const std::vector<py::tuple>& given, int threads) {
    Arguments args(given);
    NumpyOutputs outputs;
    CallResult result;
    {
        py::gil_scoped_release unlocked;
        result = call_module(nlhs, static_cast<int>(args.inputs.size()), args.inputs.data(), outputs,
                             threads);
    }
    py::list made;
    for (int i = 0; i < std::clamp(nlhs, 1, MAX_OUTPUTS); ++i) made.append(outputs.take(i));
    return py::make_tuple(made, message(result.error), message(result.warning));
}

// Runs call_mud_series (velmoran07m_steps) with the GIL released. Returns
// (outputs, error, warning, site, step): site and step (1-based) of a
// failure met during the run, else 0.
py::tuple steps(int nlhs, const std::vector<py::tuple>& given, int threads) {
    Arguments args(given);
    NumpyOutputs outputs;
    CallResult result;
    SeriesFailure failure;
    {
        py::gil_scoped_release unlocked;
        result = call_mud_series(nlhs, static_cast<int>(args.inputs.size()), args.inputs.data(), outputs,
                                 threads, &failure);
    }
    py::list made;
    for (int i = 0; i < std::clamp(nlhs, 1, SERIES_MAX_OUTPUTS); ++i) made.append(outputs.take(i));
    return py::make_tuple(made, message(result.error), message(result.warning), failure.site, failure.step);
}

// The core alone: run_case on every row of a column-major M x 15..17
// matrix, in order on the calling thread, as a matrix call runs a row
// (columns 1 to 15; 16 and 17 are 0). The benchmarks' reference. Returns
// (OUT1, OUT2, seconds).
py::tuple core_loop(const FArray& in1) {
    if (in1.ndim() != 2 || in1.shape(1) < 15) throw py::value_error("core_loop: an M x 15..17 matrix");
    const std::size_t M = static_cast<std::size_t>(in1.shape(0));
    FArray out1({static_cast<py::ssize_t>(M), static_cast<py::ssize_t>(OUT1_SIZE)});
    FArray out2({static_cast<py::ssize_t>(M), static_cast<py::ssize_t>(OUT2_SIZE)});
    const double* src = in1.data();
    double* o1 = out1.mutable_data();
    double* o2 = out2.mutable_data();
    double seconds;
    {
        py::gil_scoped_release unlocked;
        const auto start = std::chrono::steady_clock::now();
        double IN1[IN1_SIZE] = {};
        double IN2[IN2_SIZE] = {};
        double CONC[CLASS_COUNT];
        double BEDCHA[BED_SIZE];
        CaseOutputs out;
        for (std::size_t r = 0; r < M; ++r) {
            for (int c = 0; c < 15; ++c) IN1[c] = src[r + M * c];
            std::fill(CONC, CONC + CLASS_COUNT, 0.0);
            std::fill(BEDCHA, BEDCHA + BED_SIZE, 0.0);
            run_case(IN1, CONC, BEDCHA, IN2, out, nullptr);
            for (int c = 0; c < OUT1_SIZE; ++c) o1[r + M * c] = out.OUT1[c];
            for (int c = 0; c < OUT2_SIZE; ++c) o2[r + M * c] = out.OUT2[c];
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return py::make_tuple(out1, out2, seconds);
}

py::list name_table(const char* const* names, const char* const* units, int n) {
    py::list out;
    for (int i = 0; i < n; ++i) out.append(py::make_tuple(names[i], units[i]));
    return out;
}

}  // namespace
}  // namespace velmoran

PYBIND11_MODULE(_core, m) {
    using namespace velmoran;
    m.doc() = "The call path of velmoran07m on numpy arrays (used by the velmoran package).";
    m.def("call", &call, py::arg("nlhs"), py::arg("inputs"), py::arg("threads") = 0,
          "call_module with nlhs outputs; inputs are (values, is_double, is_complex, rows, cols)");
    m.def("steps", &steps, py::arg("nlhs"), py::arg("inputs"), py::arg("threads") = 0,
          "call_mud_series with nlhs outputs; inputs as for call");
    m.def("core_loop", &core_loop, py::arg("in1"));
    m.def("available_cpu_count", &available_cpu_count);
    m.def("diagnostics", [] {
        py::list out;
        for (int i = 0; i < DIAGNOSTIC_COUNT; ++i) {
            const CallMessage& d = diagnostic(static_cast<Diagnostic>(i));
            out.append(py::make_tuple(d.identifier, d.text));
        }
        for (int i = 0; i < SERIES_DIAGNOSTIC_COUNT; ++i) {
            const CallMessage& d = series_diagnostic(static_cast<SeriesDiagnostic>(i));
            out.append(py::make_tuple(d.identifier, d.text));
        }
        return out;
    });
    py::dict layout;
    layout["IN1"] = name_table(IN1_NAMES, IN1_UNITS, IN1_SIZE);
    layout["IN2"] = name_table(COHESIVE_PARAMETER_NAMES, COHESIVE_PARAMETER_UNITS, COHESIVE_PARAMETER_COUNT);
    layout["OUT1"] = name_table(OUT1_NAMES, OUT1_UNITS, OUT1_SIZE);
    layout["OUT2"] = name_table(OUT2_NAMES, OUT2_UNITS, OUT2_SIZE);
    layout["OUT3"] = name_table(OUT3_NAMES, OUT3_UNITS, OUT3_SIZE);
    layout["OUT4"] = name_table(OUT4_COLUMN_NAMES, OUT4_COLUMN_UNITS, 3);
    layout["BEDCHA"] = name_table(BEDCHA_COLUMN_NAMES, BEDCHA_COLUMN_UNITS, 3);
    layout["CONC"] = py::make_tuple(CONC_NAME, CONC_UNIT);
    m.attr("LAYOUT") = layout;
    m.attr("VERSION") = py::str(VERSION_TEXT);
}
