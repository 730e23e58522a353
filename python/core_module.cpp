// The Python extension velmoran._core: the module's call path
// (call_module) on numpy arrays. The package's Python code turns the
// caller's arrays into column-major float64 matrices (copying only when
// the dtype or order requires it) and names the outputs; this file only
// hands them to the core with the GIL released and returns the outputs as
// numpy arrays that own the memory the core wrote into.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sys/mman.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <cstdint>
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
#include "callpath/cases.hpp"
#include "callpath/mud_sites.hpp"
#include "callpath/threads.hpp"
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
// MemoryError that states the size of the call). A large block is asked
// for in huge pages, as numpy asks for its own arrays: the workers first
// touch the fresh result columns together, and one fault per 4 KiB page
// makes them wait on each other in the kernel (6 % of a call of 10^6 cases
// on 15 threads here).
void* allocate(std::size_t bytes) {
    void* p = fits_in_memory(bytes) ? std::malloc(std::max<std::size_t>(1, bytes)) : nullptr;
    if (!p) throw std::bad_alloc();
    constexpr std::size_t HUGE_PAGE_FROM = std::size_t{1} << 22, PAGE = 4096;
    if (bytes >= HUGE_PAGE_FROM) {
        const std::size_t offset = PAGE - reinterpret_cast<std::uintptr_t>(p) % PAGE;
        madvise(static_cast<char*>(p) + offset, bytes - offset, MADV_HUGEPAGE);  // advice only
    }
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

// How often the calling thread looks at the signals and the progress.
constexpr auto WATCH_INTERVAL = std::chrono::milliseconds(25);

// The stops of the watched calls running in this process, on any thread.
// Python runs signal handlers on the main thread only, so a call on another
// thread (a Dask task, a thread pool) never sees Ctrl-C itself: the
// package's SIGINT handler sets them all (stop_running) before it raises
// KeyboardInterrupt in the main thread.
std::mutex running_lock;
std::vector<std::atomic<bool>*> running_stops;

struct RunningStop {
    std::atomic<bool>& stop;
    explicit RunningStop(std::atomic<bool>& s) : stop(s) {
        std::lock_guard<std::mutex> guard(running_lock);
        running_stops.push_back(&stop);
    }
    ~RunningStop() {
        std::lock_guard<std::mutex> guard(running_lock);
        running_stops.erase(std::find(running_stops.begin(), running_stops.end(), &stop));
    }
};

// Sets the stop of every running watched call; returns how many there were.
std::size_t stop_running() {
    std::lock_guard<std::mutex> guard(running_lock);
    for (std::atomic<bool>* s : running_stops) s->store(true, std::memory_order_relaxed);
    return running_stops.size();
}

// Runs job() on a thread of its own, with the GIL released, while the
// calling thread takes the GIL every WATCH_INTERVAL to run Python's signal
// handlers (PyErr_CheckSignals: Ctrl-C raises KeyboardInterrupt) and to
// report done() to `progress` (a callable, or None). On an exception from
// either, `stop` is set (the job's workers look at it between chunks) and
// the job's thread is joined before the exception propagates: no thread
// outlives the call. A stop set from elsewhere (stop_running) is an
// interrupt too: KeyboardInterrupt on this thread. An exception of the job
// is rethrown here.
void run_watched(const std::function<void()>& job, std::atomic<bool>& stop,
                 const std::function<std::size_t()>& done, const py::object& progress) {
    std::mutex lock;
    std::condition_variable finished_signal;
    bool finished = false;
    std::exception_ptr failure;
    std::thread runner;
    RunningStop registered(stop);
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
            if (stop.load(std::memory_order_relaxed)) {
                PyErr_SetNone(PyExc_KeyboardInterrupt);
                throw py::error_already_set();
            }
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

// The InterruptibleRun of a module call made with the GIL released: the
// work watched as run_watched watches it (the GIL taken back for it). An
// interrupt is kept in `raised` (to be rethrown once the call has returned,
// its outputs dropped) and reported to the call as one.
struct PythonInterrupts {
    std::exception_ptr raised;
    bool operator()(const LongWork& work, std::atomic<bool>& stop) {
        py::gil_scoped_acquire locked;
        try {
            run_watched(work, stop, [] { return std::size_t{0}; }, py::none());
        } catch (...) {
            raised = std::current_exception();
            return true;
        }
        return false;
    }
};

// Runs call_module with the GIL released (a matrix of many rows watched,
// PythonInterrupts). Returns (outputs, error,
// warning): outputs a list of nlhs entries (None where nothing was made),
// error and warning each None or (identifier, text).
py::tuple call(int nlhs, const std::vector<py::tuple>& given, int threads) {
    Arguments args(given);
    NumpyOutputs outputs;
    CallResult result;
    PythonInterrupts interrupts;
    {
        py::gil_scoped_release unlocked;
        result = call_module(nlhs, static_cast<int>(args.inputs.size()), args.inputs.data(), outputs,
                             threads, std::ref(interrupts));
    }
    if (interrupts.raised) std::rethrow_exception(interrupts.raised);
    py::list made;
    for (int i = 0; i < std::clamp(nlhs, 1, MAX_OUTPUTS); ++i) made.append(outputs.take(i));
    return py::make_tuple(made, message(result.error), message(result.warning));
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
            if (f < 0 || f >= CASE_OUTPUT_COUNT) throw py::value_error("an output index out of range");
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

    ResultColumns outputs() const {
        ResultColumns o;
        for (std::size_t k = 0; k < fields.size(); ++k) o.outputs[fields[k]] = block + N * k;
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


// Cases (or site steps) a call runs straight through: at most a few tens of
// milliseconds on one thread, shorter than a user waits for Ctrl-C.
constexpr std::size_t UNWATCHED_ROWS = 4096;

// The thread count of a typed call: `threads` when
// given, else requested_thread_count(); an unusable VELMORAN_THREADS is
// reported as the warning (identifier, text).
int typed_thread_count(int threads, py::object& warning) {
    if (threads > 0) return threads;
    const ThreadChoice choice = requested_thread_count();
    if (choice.setting_ignored)
        warning = py::make_tuple("velmoran:threads",
                                 "VELMORAN_THREADS is not a whole number from 1 to 1024 and is "
                                 "ignored; the call runs on the CPUs this process may run on");
    return choice.count;
}

py::object refusal(const Refused& r) {
    if (!r) return py::none();
    return py::make_tuple(r->identifier, r->message, r->index, r->step);
}

// A job on the typed call path, watched (run_watched) unless it is short
// and has no progress bar.
void run_typed_watched(const std::function<void(RunWatch*)>& job, bool short_job,
                       const py::object& progress) {
    if (short_job && progress.is_none()) {
        py::gil_scoped_release unlocked;
        job(nullptr);
        return;
    }
    RunWatch watch;
    run_watched([&] { job(&watch); }, watch.stop,
                [&] { return watch.done.load(std::memory_order_relaxed); }, progress);
}

// The float64 data of an input column: its first element, wherever the
// view's strides put the rest.
const double* column_data(const py::object& values) {
    const py::array a = values.cast<py::array>();
    // By number and byte order, not by identity: a dtype made by unpickling
    // (a Dask worker process) or by numpy 2 is an equal object, not the same.
    const py::dtype t = a.dtype();
    if (t.num() != py::dtype::of<double>().num() || t.byteorder() == '>')
        throw py::type_error("a column must be float64");
    return static_cast<const double*>(a.data());
}

// Input columns from (case_input index, float64 array, stride, outer
// stride) tuples, strides in doubles; `held` keeps the arrays alive.
void set_columns(InputColumns& in, const std::vector<py::tuple>& columns, std::vector<py::object>& held) {
    for (const py::tuple& t : columns) {
        const int k = t[0].cast<int>();
        if (k < 0 || k >= CASE_INPUT_COUNT) throw py::value_error("an input index out of range");
        held.push_back(t[1]);
        in.inputs[k] = InputColumn{column_data(t[1]), t[2].cast<std::ptrdiff_t>(), t[3].cast<std::ptrdiff_t>()};
    }
}

// Sand cases on the typed call path (run_cases): `columns` as set_columns
// reads them, `count` cases (a grid of `grid_rows` rows when > 0), IOPT1
// only a formula when `formulas_only`. The outputs as CaseColumns: the
// results `fields` (case_output:: indices), the bedform code and the
// quality flag when asked for. Returns (block, codes, flags, refusal,
// warning); refusal None or (identifier, message, index, step).
py::tuple typed_cases(std::size_t count, std::size_t grid_rows, const std::vector<py::tuple>& columns,
                      bool formulas_only, const std::vector<int>& fields, bool code, bool flag, int threads,
                      const py::object& progress) {
    py::object warning = py::none();
    threads = typed_thread_count(threads, warning);
    InputColumns in;
    in.count = count;
    in.grid_rows = grid_rows;
    in.formulas_only = formulas_only;
    std::vector<py::object> held;
    set_columns(in, columns, held);
    // The outputs first: a call too large for the memory is refused at
    // once, before the checks read every case.
    CaseColumns out(count, fields, code, flag);
    if (Refused r = check_cases(in))
        return py::make_tuple(py::none(), py::none(), py::none(), refusal(r), warning);
    const ResultColumns results = out.outputs();
    Refused refused;
    run_typed_watched(
        [&](RunWatch* watch) { refused = run_cases(in, results, threads, watch); }, count <= UNWATCHED_ROWS,
        progress);
    if (refused) return py::make_tuple(py::none(), py::none(), py::none(), refusal(refused), warning);
    py::tuple made = out.take();
    return py::make_tuple(made[0], made[1], made[2], py::none(), warning);
}

// A float64 array of `shape` with `strides` (bytes) over memory of
// `elements` doubles that numpy owns after the call.
py::array_t<double> owned_array(std::size_t elements, std::vector<py::ssize_t> shape,
                                std::vector<py::ssize_t> strides) {
    double* data = static_cast<double*>(allocate(elements * sizeof(double)));
    py::capsule owner(data, [](void* p) { std::free(p); });
    return py::array_t<double>(shape, strides, data, owner);
}

// A mud bed at `sites` sites advanced `steps` steps (MudSites::run_steps)
// from forcing by name: `columns` as set_columns reads them, the stride the
// sites' and the outer stride the steps'. The first state: conc (array,
// site stride, class stride) or None; bed (array, site, row and column
// strides, rows); in2 (array, site stride, element stride) or None.
// Returns (OUT3 S x 5 x N, OUT1 S x 16 x N, CONC N x 21, BEDCHA 20 x 3 x N,
// the quality flag S x N (int32), refusal, warning).
py::tuple typed_mud_steps(const std::vector<py::tuple>& columns, std::size_t steps, std::size_t sites,
                          const py::object& conc, const py::tuple& bed, const py::object& in2, int threads,
                          const py::object& progress) {
    py::object warning = py::none();
    threads = typed_thread_count(threads, warning);
    const auto none = [&](const Refused& r) {
        return py::make_tuple(py::none(), py::none(), py::none(), py::none(), py::none(), refusal(r),
                              warning);
    };
    InputColumns forcing;
    forcing.count = sites;
    std::vector<py::object> held;
    set_columns(forcing, columns, held);
    MudStateColumns first;
    if (!conc.is_none()) {
        const py::tuple c = conc.cast<py::tuple>();
        held.push_back(c[0]);
        first.conc = column_data(c[0]);
        first.conc_site = c[1].cast<std::ptrdiff_t>();
        first.conc_class = c[2].cast<std::ptrdiff_t>();
    }
    held.push_back(bed[0]);
    first.bed = column_data(bed[0]);
    first.bed_site = bed[1].cast<std::ptrdiff_t>();
    first.bed_row = bed[2].cast<std::ptrdiff_t>();
    first.bed_column = bed[3].cast<std::ptrdiff_t>();
    first.bed_rows = bed[4].cast<std::size_t>();
    if (!in2.is_none()) {
        const py::tuple p = in2.cast<py::tuple>();
        held.push_back(p[0]);
        first.in2 = column_data(p[0]);
        first.in2_site = p[1].cast<std::ptrdiff_t>();
        first.in2_element = p[2].cast<std::ptrdiff_t>();
    }
    std::unique_ptr<MudSites> mud;
    if (Refused r = MudSites::create(sites, first, mud)) return none(r);
    const std::size_t S = steps, N = sites;
    if (!fits_in_memory(sizeof(double) * N * (S * (OUT3_SIZE + OUT1_SIZE) + CLASS_COUNT + BED_SIZE)))
        throw std::bad_alloc();
    // One step stride for OUT3 and OUT1: the results of a step are one
    // block of (5 + 16) x N, OUT3 and OUT1 views of it (S x 5 x N, S x 16 x N).
    const auto item = static_cast<py::ssize_t>(sizeof(double));
    const auto s = static_cast<py::ssize_t>(S), n = static_cast<py::ssize_t>(N);
    const std::size_t per_step = static_cast<std::size_t>(OUT3_SIZE + OUT1_SIZE) * N;
    double* block = static_cast<double*>(allocate(S * per_step * sizeof(double)));
    py::capsule owner(block, [](void* p) { std::free(p); });
    MudResultColumns results;
    for (int k = 0; k < OUT3_SIZE; ++k) results.out3[k] = block + k * N;
    for (int k = 0; k < OUT1_SIZE; ++k) results.out1[k] = block + (OUT3_SIZE + k) * N;
    results.site_stride = 1;
    results.step_stride = static_cast<std::ptrdiff_t>(per_step);
    py::array_t<std::int32_t> flags({s, n});
    results.quality_flag = flags.mutable_data();
    results.flag_site_stride = 1;
    results.flag_step_stride = static_cast<std::ptrdiff_t>(N);
    const auto step_bytes = item * static_cast<py::ssize_t>(per_step);
    py::array_t<double> out3({s, static_cast<py::ssize_t>(OUT3_SIZE), n}, {step_bytes, item * n, item}, block, owner);
    py::array_t<double> out1({s, static_cast<py::ssize_t>(OUT1_SIZE), n}, {step_bytes, item * n, item},
                             block + OUT3_SIZE * N, owner);
    Refused refused;
    run_typed_watched([&](RunWatch* watch) { refused = mud->run_steps(forcing, S, results, threads, watch); },
                      S * N <= UNWATCHED_ROWS, progress);
    if (refused) return none(refused);
    py::array_t<double> conc_after = owned_array(N * CLASS_COUNT, {n, CLASS_COUNT}, {item * CLASS_COUNT, item});
    // BEDCHA of site k is the 20 x 3 table column by column at k * 60.
    py::array_t<double> bed_after = owned_array(N * BED_SIZE, {BED_ROWS, 3, n}, {item, item * BED_ROWS, item * BED_SIZE});
    double* c = conc_after.mutable_data();
    double* b = bed_after.mutable_data();
    for (std::size_t k = 0; k < N; ++k) {
        std::copy(mud->conc(k), mud->conc(k) + CLASS_COUNT, c + k * CLASS_COUNT);
        std::copy(mud->bed(k), mud->bed(k) + BED_SIZE, b + k * BED_SIZE);
    }
    return py::make_tuple(out3, out1, conc_after, bed_after, flags, py::none(), warning);
}

// The nearest of `names` to `name` (nearest_element_name), or None.
py::object nearest_name(const std::vector<std::string>& names, const std::string& name) {
    std::vector<LayoutElement> elements;
    elements.reserve(names.size());
    for (const std::string& n : names) elements.push_back(LayoutElement{n.c_str(), "", 0, 1, "", "", "", ""});
    const char* near = nearest_element_name(elements.data(), static_cast<int>(elements.size()), name);
    if (!near) return py::none();
    return py::str(near);
}

// The inputs of a case with their use: (name, unit, udunits, default or
// None for none, read by a sand option, by IOPT1 = 7, by IOPT1 = 10,
// description, CF standard name, CSDMS name).
py::list case_input_table() {
    py::list rows;
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) {
        const LayoutElement& e = CASE_INPUT_ELEMENTS[k];
        const CaseInputUse& u = CASE_INPUT_USE[k];
        const py::object value = std::isnan(u.default_value) ? py::object(py::none()) : py::float_(u.default_value);
        rows.append(py::make_tuple(e.name, e.unit, e.udunits, value, option_reads(CaseOption::engelund_hansen, k),
                                   option_reads(CaseOption::mud_with_flow, k),
                                   option_reads(CaseOption::mud_imposed_stress, k), e.description,
                                   e.standard_name, e.csdms_name));
    }
    return rows;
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
    m.def("core_loop", &core_loop, py::arg("in1"));
    m.def("stop_running", &stop_running,
          "stops every watched call running in the process (each raises KeyboardInterrupt); returns their count");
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
    m.def("run_cases", &typed_cases, py::arg("count"), py::arg("grid_rows"), py::arg("columns"),
          py::arg("formulas_only"), py::arg("fields"), py::arg("code"), py::arg("flag"), py::arg("threads") = 0,
          py::arg("progress") = py::none(), "sand cases on the typed call path (run_cases)");
    m.def("mud_run_steps", &typed_mud_steps, py::arg("columns"), py::arg("steps"), py::arg("sites"),
          py::arg("conc"), py::arg("bed"), py::arg("in2"), py::arg("threads") = 0,
          py::arg("progress") = py::none(), "mud sites stepped from named forcing (MudSites::run_steps)");
    m.def("nearest_name", &nearest_name, py::arg("names"), py::arg("name"),
          "the one 'did you mean' of the model (nearest_element_name)");
    m.def("transport_formula_option", [](const std::string& name) { return transport_formula_option(name); });
    m.def("ripple_predictor_code", [](const std::string& name) { return ripple_predictor_code(name); });
    m.attr("CASE_INPUT_TABLE") = case_input_table();
    py::list ranges;
    for (const PlausibleRange& r : PLAUSIBLE_RANGES) ranges.append(py::make_tuple(r.name, r.low, r.high, r.source));
    m.attr("PLAUSIBLE_RANGES") = ranges;
    py::list outputs;
    for (const LayoutElement& e : CASE_OUTPUT_ELEMENTS) outputs.append(e.name);
    m.attr("CASE_OUTPUT_NAMES") = outputs;
    m.attr("CASE_INPUT_COUNT") = CASE_INPUT_COUNT;
    m.attr("CASE_OUTPUT_COUNT") = CASE_OUTPUT_COUNT;
    m.attr("MATRIX_IN1_COLUMNS") = MATRIX_IN1_COLUMNS;
    m.attr("IN1_SIZE") = IN1_SIZE;
    m.attr("IN2_SIZE") = IN2_SIZE;
    m.attr("OUT1_SIZE") = OUT1_SIZE;
    m.attr("OUT2_SIZE") = OUT2_SIZE;
    m.attr("OUT3_SIZE") = OUT3_SIZE;
    m.attr("CLASS_COUNT") = CLASS_COUNT;
    m.attr("BED_ROWS") = BED_ROWS;
    m.attr("BED_COLUMNS") = static_cast<int>(std::size(BEDCHA_COLUMNS));
    m.attr("PROFILE_LEVELS") = PROFILE_LEVELS;
    m.attr("TEXT_LINES") = TEXT_LINES;
    m.attr("MAX_THREADS") = MAX_THREADS;
    m.attr("LAYOUT") = layout_table();
    py::list formulas;
    for (const char* f : TRANSPORT_FORMULA_NAMES) formulas.append(f);
    m.attr("TRANSPORT_FORMULA_NAMES") = formulas;
    py::list predictors;
    for (const char* p : RIPPLE_PREDICTOR_NAMES) predictors.append(p);
    m.attr("RIPPLE_PREDICTOR_NAMES") = predictors;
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
