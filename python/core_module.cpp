// The Python extension velmoran._core: the module's call path
// (call_module) on numpy arrays. The package's Python code turns the
// caller's arrays into column-major float64 matrices (copying only when
// the dtype or order requires it) and names the outputs; this file only
// hands them to the core with the GIL released and returns the outputs as
// numpy arrays that own the memory the core wrote into.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "driver/case_driver.hpp"
#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"
#include "protocol/module_call.hpp"
#include "protocol/mud_series.hpp"
#include "protocol/named_cases.hpp"
#include "callpath/work_chunks.hpp"
#include "ground/bedform_codes.hpp"
#include "ground/case_layout.hpp"
#include "ground/parameters.hpp"
#include "ground/quality_flags.hpp"
#include "ground/version.hpp"

namespace py = pybind11;

namespace velmoran {
namespace {

// Whether `bytes` can be held at all: not more than the machine's memory
// and swap. An allocation beyond them is refused here even where the
// kernel would promise it (overcommit) and then kill the process while the
// cases fill it.
bool fits_in_memory(std::size_t bytes) {
    struct sysinfo info;
    if (sysinfo(&info) != 0) return true;
    const double total = (static_cast<double>(info.totalram) + static_cast<double>(info.totalswap)) * info.mem_unit;
    return static_cast<double>(bytes) <= total;
}

// malloc of `bytes`, or std::bad_alloc (which the package turns into a
// MemoryError that states the size of the call).
void* allocate(std::size_t bytes) {
    void* p = fits_in_memory(bytes) ? std::malloc(std::max<std::size_t>(1, bytes)) : nullptr;
    if (!p) throw std::bad_alloc();
    return p;
}

using FArray = py::array_t<double, py::array::f_style | py::array::forcecast>;
using CArray = py::array_t<double, py::array::c_style>;

// A row-major rows x cols matrix copied into column-major order, the rows
// shared out over `threads` threads (the copy is bound by memory, and one
// thread cannot fill the memory bus).
std::unique_ptr<double[]> column_major_copy(const double* src, std::size_t rows, std::size_t cols,
                                            int threads) {
    if (!fits_in_memory(rows * cols * sizeof(double))) throw std::bad_alloc();
    std::unique_ptr<double[]> dst(new double[std::max<std::size_t>(1, rows * cols)]);
    double* d = dst.get();
    py::gil_scoped_release unlocked;
    run_in_chunks(rows, 4096, rows >= 65536 ? std::max(1, threads) : 1,
                  [&](std::size_t first, std::size_t last) {
                      for (std::size_t r = first; r < last; ++r)
                          for (std::size_t c = 0; c < cols; ++c) d[r + rows * c] = src[r * cols + c];
                  });
    return dst;
}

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
        a.data = static_cast<double*>(allocate(d0 * d1 * d2 * sizeof(double)));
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
// is_double, is_complex, rows, cols, pages, dimensions[, row_major]):
// values a column-major float64 array, or a row-major 2-D one when
// row_major (copied here into column-major order on `threads` threads), or
// None for an argument that is not numeric (which the module refuses as
// not double); an N-d array is rows x cols x pages, pages the product of
// the dimensions after the second.
struct Arguments {
    explicit Arguments(const std::vector<py::tuple>& given, int threads = 1) {
        held.reserve(given.size());
        for (const py::tuple& t : given) {
            const py::object values = t[0];
            const double* data = nullptr;
            if (t.size() > 7 && t[7].cast<bool>()) {
                const CArray c = values.cast<CArray>();
                copies.push_back(column_major_copy(c.data(), static_cast<std::size_t>(c.shape(0)),
                                                   static_cast<std::size_t>(c.shape(1)), threads));
                data = copies.back().get();
            } else if (!values.is_none()) {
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
    std::vector<std::unique_ptr<double[]>> copies;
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

// How often the calling thread looks at the signals and the progress.
constexpr auto WATCH_INTERVAL = std::chrono::milliseconds(25);

// Runs job() on a thread of its own, with the GIL released, while the
// calling thread takes the GIL every WATCH_INTERVAL to run Python's signal
// handlers (PyErr_CheckSignals: Ctrl-C raises KeyboardInterrupt) and to
// report done() to `progress` (a callable, or None). On an exception from
// either, `stop` is set (the job's workers look at it between chunks) and
// the job's thread is joined before the exception propagates: no thread
// outlives the call. An exception of the job is rethrown here.
void run_watched(const std::function<void()>& job, std::atomic<bool>& stop,
                 const std::function<std::size_t()>& done, const py::object& progress) {
    std::mutex lock;
    std::condition_variable finished_signal;
    bool finished = false;
    std::exception_ptr failure;
    std::thread runner;
    {
        py::gil_scoped_release unlocked;
        runner = std::thread([&] {
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard<std::mutex> guard(lock);
            finished = true;
            finished_signal.notify_all();
        });
    }
    for (bool over = false; !over;) {
        {
            py::gil_scoped_release unlocked;
            std::unique_lock<std::mutex> guard(lock);
            over = finished_signal.wait_for(guard, WATCH_INTERVAL, [&] { return finished; });
        }
        try {
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            if (!progress.is_none()) progress(done());
        } catch (...) {
            stop.store(true, std::memory_order_relaxed);
            py::gil_scoped_release unlocked;
            runner.join();
            throw;
        }
    }
    {
        py::gil_scoped_release unlocked;
        runner.join();
    }
    if (failure) std::rethrow_exception(failure);
}

// A checked series run as run_watched runs a job: Ctrl-C stops it between
// sites (and every 1024 steps of a site), progress counts the sites done.
CallResult run_series_watched(int nlhs, const MudSeries& series, NumpyOutputs& outputs, int threads,
                              SeriesFailure& failure, const py::object& progress) {
    SeriesControl control;
    CallResult result;
    run_watched([&] { result = call_checked_mud_series(nlhs, series, outputs, threads, &failure, &control); },
                control.stop, [&] { return control.sites_done.load(std::memory_order_relaxed); }, progress);
    return result;
}

// Runs call_mud_series (velmoran07m_steps) watched (run_series_watched).
// Returns (outputs, error, warning, site, step): site and step (1-based) of
// a failure met during the run, else 0.
py::tuple steps(int nlhs, const std::vector<py::tuple>& given, int threads, const py::object& progress) {
    Arguments args(given);
    NumpyOutputs outputs;
    CallResult result;
    SeriesFailure failure;
    MudSeries series;
    if ((result.error = check_mud_series(nlhs, static_cast<int>(args.inputs.size()), args.inputs.data(), series)))
        return py::make_tuple(py::list(), message(result.error), py::none(), 0, 0);
    result = run_series_watched(nlhs, series, outputs, threads, failure, progress);
    py::list made;
    for (int i = 0; i < std::clamp(nlhs, 1, SERIES_MAX_OUTPUTS); ++i) made.append(outputs.take(i));
    return py::make_tuple(made, message(result.error), message(result.warning), failure.site, failure.step);
}

// Runs a series whose forcing is given by element (check_mud_series_forcing)
// with the GIL released: `columns` holds the 17 IN1 elements, each a float
// (one value for every step and site) or (array, step stride, site stride)
// with the strides in doubles (0 repeats the value); `states` the argument
// tuples of CONC0, BEDCHA0 and optionally IN2. Returns (outputs, error,
// warning, site, step) as steps does.
py::tuple named_steps(int nlhs, const std::vector<py::object>& columns, std::size_t S, std::size_t N,
                      const std::vector<py::tuple>& states, int threads, const py::object& progress) {
    if (columns.size() != static_cast<std::size_t>(IN1_SIZE)) throw py::value_error("named_steps: 17 columns");
    SeriesForcing forcing;
    double values[IN1_SIZE];
    std::vector<py::array_t<double>> held;
    for (int c = 0; c < IN1_SIZE; ++c) {
        const py::object& v = columns[c];
        if (py::isinstance<py::tuple>(v)) {
            const py::tuple t = v.cast<py::tuple>();
            held.push_back(t[0].cast<py::array_t<double>>());
            forcing.columns[c] = held.back().data();
            forcing.step_stride[c] = t[1].cast<std::ptrdiff_t>();
            forcing.site_stride[c] = t[2].cast<std::ptrdiff_t>();
        } else {
            values[c] = v.cast<double>();
            forcing.columns[c] = &values[c];
        }
    }
    std::vector<py::tuple> given;
    given.push_back(py::make_tuple(py::none(), true, false, 0, 0, 1, 2));  // IN1: not read
    for (const py::tuple& t : states) given.push_back(t);
    Arguments args(given);
    NumpyOutputs outputs;
    CallResult result;
    SeriesFailure failure;
    MudSeries series;
    if ((result.error = check_mud_series_forcing(nlhs, static_cast<int>(args.inputs.size()), forcing, S, N,
                                                 args.inputs.data(), series))) {
        return py::make_tuple(py::list(), message(result.error), py::none(), 0, 0);
    }
    result = run_series_watched(nlhs, series, outputs, threads, failure, progress);
    py::list made;
    for (int i = 0; i < std::clamp(nlhs, 1, SERIES_MAX_OUTPUTS); ++i) made.append(outputs.take(i));
    return py::make_tuple(made, message(result.error), message(result.warning), failure.site, failure.step);
}

// The results of many sand cases in memory that numpy takes over: one
// block of the output columns asked for (k columns of N values, in the
// order asked), and the bedform code and quality flag of each row when they
// are asked for. Nothing else is allocated for the outputs, so a call that
// asks for three outputs needs 24 bytes a case, not 344.
struct CaseColumns {
    std::size_t N = 0;
    std::vector<int> fields;  // named output index of each column
    double* block = nullptr;
    std::int32_t* codes = nullptr;
    std::int32_t* flags = nullptr;

    CaseColumns(std::size_t n, std::vector<int> wanted, bool code, bool flag) : N(n), fields(std::move(wanted)) {
        for (int f : fields)
            if (f < 0 || f >= NAMED_OUTPUT_COUNT) throw py::value_error("an output index out of range");
        if (n > std::numeric_limits<std::size_t>::max() / (sizeof(double) * (fields.size() + 1)))
            throw std::bad_alloc();  // more bytes than an address can count
        // Refused as a whole (the package states the size and how to split
        // the call), never a part of it allocated.
        if (!fits_in_memory(n * (sizeof(double) * fields.size() + sizeof(std::int32_t) * (code + flag))))
            throw std::bad_alloc();
        try {
            block = static_cast<double*>(allocate(fields.size() * n * sizeof(double)));
            if (code) codes = static_cast<std::int32_t*>(allocate(n * sizeof(std::int32_t)));
            if (flag) flags = static_cast<std::int32_t*>(allocate(n * sizeof(std::int32_t)));
        } catch (const std::bad_alloc&) {
            release();
            throw;
        }
    }
    ~CaseColumns() { release(); }
    void release() {
        std::free(block);
        std::free(codes);
        std::free(flags);
        block = nullptr;
        codes = flags = nullptr;
    }

    RowOutputs outputs() const {
        RowOutputs o;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            double* column = block + N * k;
            if (fields[k] < OUT1_SIZE)
                o.out1[fields[k]] = column;
            else
                o.out2[fields[k] - OUT1_SIZE] = column;
        }
        o.bedform_code = codes;
        o.quality_flag = flags;
        return o;
    }

    // (k x N float64 array, N int32 array or None, N int32 array or None),
    // owning the memory.
    py::tuple take() {
        const auto n = static_cast<py::ssize_t>(N);
        const auto item = static_cast<py::ssize_t>(sizeof(double));
        py::capsule block_owner(block, [](void* p) { std::free(p); });
        py::array_t<double> values({static_cast<py::ssize_t>(fields.size()), n}, {item * n, item}, block,
                                   block_owner);
        block = nullptr;
        auto int_column = [n](std::int32_t*& p) -> py::object {
            if (!p) return py::none();
            py::capsule owner(p, [](void* q) { std::free(q); });
            py::array_t<std::int32_t> a({n}, {static_cast<py::ssize_t>(sizeof(std::int32_t))}, p, owner);
            p = nullptr;
            return a;
        };
        py::object code_array = int_column(codes);
        py::object flag_array = int_column(flags);
        return py::make_tuple(values, code_array, flag_array);
    }
};

int thread_count(int threads, const CallMessage*& warning) {
    if (threads > 0) return threads;
    const ThreadChoice choice = requested_thread_count();
    if (choice.setting_ignored) warning = &diagnostic(Diagnostic::threads);
    return choice.count;
}

// Rows a call runs straight through: at most a few tens of milliseconds on
// one thread, shorter than a user waits for Ctrl-C.
constexpr std::size_t UNWATCHED_ROWS = 4096;

// Runs the rows through run_case_rows with the GIL released; a call of more
// than UNWATCHED_ROWS rows, or with a progress bar, runs watched
// (run_watched): Ctrl-C stops the workers at their next chunk of rows.
void run_rows_watched(const CallBuffers& b, const RowInputs& rows, std::size_t M, const RowOutputs& o,
                      int threads, const py::object& progress) {
    if (M <= UNWATCHED_ROWS && progress.is_none()) {
        py::gil_scoped_release unlocked;
        run_case_rows(b, rows, M, o, threads);
        return;
    }
    RowWatch watch;
    run_watched([&] { run_case_rows(b, rows, M, o, threads, &watch); }, watch.stop,
                [&] { return watch.done.load(std::memory_order_relaxed); }, progress);
}

// Sand cases from a matrix IN1 (or one vector): the module's checks of a
// call with one input and two outputs, then the rows on the worker threads.
// `fields`: the named outputs wanted (indices of OUT1 then OUT2 elements);
// `code`, `flag`: whether the bedform codes and quality flags are wanted.
// Returns (columns, codes, flags, error, warning).
py::tuple matrix_cases(const py::tuple& in1, const std::vector<int>& fields, bool code, bool flag, int threads,
                       const py::object& progress) {
    const CallMessage* warning = nullptr;
    threads = thread_count(threads, warning);
    Arguments args({in1}, threads);
    CallBuffers b;
    if (const CallMessage* e = check_call_arguments(2, 1, args.inputs.data(), b))
        return py::make_tuple(py::none(), py::none(), py::none(), message(e), py::none());
    RowInputs rows;
    for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) {
        rows.columns[c] = b.matrix ? b.matrix_in1 + b.case_count * c : b.IN1 + c;
        rows.steps[c] = b.matrix ? 1 : 0;
    }
    CaseColumns out(b.case_count, fields, code, flag);
    run_rows_watched(b, rows, b.case_count, out.outputs(), threads, progress);
    py::tuple made = out.take();
    return py::make_tuple(made[0], made[1], made[2], py::none(), message(warning));
}

// Sand cases from name-value pairs, as velmoran07m_cases takes them: a
// value is text (a formula by name) or an argument tuple of a scalar or a
// vector. The outputs as for matrix_cases. Returns (columns, codes, flags,
// error, warning).
py::tuple named_cases(const std::vector<std::pair<std::string, py::object>>& pairs, const std::vector<int>& fields,
                      bool code, bool flag, int threads, const py::object& progress) {
    std::vector<py::tuple> arrays;
    std::vector<std::string> texts;
    texts.reserve(2 * pairs.size());
    std::vector<int> array_at(pairs.size(), -1);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        texts.push_back(pairs[i].first);
        if (py::isinstance<py::str>(pairs[i].second)) {
            texts.push_back(pairs[i].second.cast<std::string>());
        } else {
            texts.emplace_back();
            array_at[i] = static_cast<int>(arrays.size());
            arrays.push_back(pairs[i].second.cast<py::tuple>());
        }
    }
    Arguments args(arrays);
    std::vector<NamedArgument> named(2 * pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        named[2 * i].text = texts[2 * i].c_str();
        if (array_at[i] < 0)
            named[2 * i + 1].text = texts[2 * i + 1].c_str();
        else
            named[2 * i + 1].array = args.inputs[array_at[i]];
    }
    NamedCases cases;
    NamedCallMessage error;
    if (!parse_named_cases(static_cast<int>(named.size()), named.data(), cases, error))
        return py::make_tuple(py::none(), py::none(), py::none(), py::make_tuple(error.identifier, error.text),
                              py::none());
    const CallMessage* warning = nullptr;
    CaseColumns out(cases.case_count, fields, code, flag);
    threads = thread_count(threads, warning);
    run_rows_watched(cases.buffers, cases.rows, cases.case_count, out.outputs(), threads, progress);
    py::tuple made = out.take();
    return py::make_tuple(made[0], made[1], made[2], py::none(), message(warning));
}

// The core alone: run_case on every row of a column-major M x 15..17
// matrix, in order on the calling thread, as a matrix call runs a row
// (columns 1 to 15; 16 and 17 are 0), with the classification that gives
// the bedform code, as cases() asks for it. The benchmarks' reference.
// Returns (OUT1, OUT2, seconds).
py::tuple core_loop(const FArray& in1) {
    if (in1.ndim() != 2 || in1.shape(1) < MATRIX_IN1_COLUMNS) throw py::value_error("core_loop: an M x 15..17 matrix");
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
        RowInputs rows;
        for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) {
            rows.columns[c] = src + M * c;
            rows.steps[c] = 1;
        }
        double IN1[IN1_SIZE];
        double IN2[IN2_SIZE] = {};
        double CONC[CLASS_COUNT];
        double BEDCHA[BED_SIZE];
        CaseOutputs out;
        for (std::size_t r = 0; r < M; ++r) {
            load_row(rows, r, IN1);
            std::fill(CONC, CONC + CLASS_COUNT, 0.0);
            std::fill(BEDCHA, BEDCHA + BED_SIZE, 0.0);
            run_case(IN1, CONC, BEDCHA, IN2, out, nullptr, {.bedform_code = true});
            for (int c = 0; c < OUT1_SIZE; ++c) o1[r + M * c] = out.OUT1[c];
            for (int c = 0; c < OUT2_SIZE; ++c) o2[r + M * c] = out.OUT2[c];
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return py::make_tuple(out1, out2, seconds);
}

// Every argument's elements from the layout table: name, unit, position
// (0-based element, or column of a table), span, then the metadata:
// description, UDUNITS-2 unit, CF standard name, CSDMS Standard Name.
py::dict layout_table() {
    py::dict layout;
    for (const ArgumentLayout& a : ARGUMENT_LAYOUTS) {
        py::list elements;
        for (int i = 0; i < a.count; ++i) {
            const LayoutElement& e = a.elements[i];
            elements.append(py::make_tuple(e.name, e.unit, e.position, e.span, e.description, e.udunits,
                                           e.standard_name, e.csdms_name));
        }
        layout[a.argument] = elements;
    }
    return layout;
}

}  // namespace
}  // namespace velmoran

PYBIND11_MODULE(_core, m) {
    using namespace velmoran;
    m.doc() = "The call path of velmoran07m on numpy arrays (used by the velmoran package).";
    m.def("call", &call, py::arg("nlhs"), py::arg("inputs"), py::arg("threads") = 0,
          "call_module with nlhs outputs; inputs are (values, is_double, is_complex, rows, cols)");
    m.def("steps", &steps, py::arg("nlhs"), py::arg("inputs"), py::arg("threads") = 0,
          py::arg("progress") = py::none(), "call_mud_series with nlhs outputs; inputs as for call");
    m.def("named_steps", &named_steps, py::arg("nlhs"), py::arg("columns"), py::arg("steps"), py::arg("sites"),
          py::arg("states"), py::arg("threads") = 0, py::arg("progress") = py::none());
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
    m.def("matrix_cases", &matrix_cases, py::arg("in1"), py::arg("fields"), py::arg("code"), py::arg("flag"),
          py::arg("threads") = 0, py::arg("progress") = py::none());
    m.def("named_cases", &named_cases, py::arg("pairs"), py::arg("fields"), py::arg("code"), py::arg("flag"),
          py::arg("threads") = 0, py::arg("progress") = py::none());
    m.attr("LAYOUT") = layout_table();
    py::list defaults;
    for (const NamedDefault& d : NAMED_DEFAULTS)
        defaults.append(py::make_tuple(IN1_ELEMENTS[d.position].name, d.value, d.required));
    m.attr("CASE_DEFAULTS") = defaults;
    py::list formulas;
    for (const char* f : TRANSPORT_FORMULA_NAMES) formulas.append(f);
    m.attr("FORMULAS") = formulas;
    py::list bedforms;
    for (const BedformCodeEntry& e : BEDFORM_CODES)
        bedforms.append(py::make_tuple(static_cast<int>(e.code), e.name, e.message));
    m.attr("BEDFORM_CODES") = bedforms;
    m.attr("BEDFORM_CODE_UNDEFINED") = BEDFORM_CODE_UNDEFINED;
    py::list quality;
    for (const QualityBitEntry& e : QUALITY_BITS) quality.append(py::make_tuple(e.mask, e.name, e.description));
    m.attr("QUALITY_BITS") = quality;
    m.attr("VERSION") = py::str(VERSION_TEXT);
    m.attr("VERSION_NUMBER") = py::str(VELMORAN_VERSION_NUMBER);
}
