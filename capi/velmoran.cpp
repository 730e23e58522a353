// The C library on the typed call path: the sand cases through run_cases
// (the matrix rows and the named call alike), the mud sites through
// MudSites, the typed refusals turned into the header's codes.
#include "velmoran.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "callpath/cases.hpp"
#include "callpath/mud_sites.hpp"
#include "callpath/refusal.hpp"
#include "callpath/threads.hpp"
#include "cohesive/bed_layers.hpp"
#include "ground/case_layout.hpp"
#include "ground/version.hpp"

using namespace velmoran;

namespace {

// The loops below walk the callers' arrays with the layout's constants, while C callers size those
// arrays with the VELMORAN_ macros; a mismatch would send reads and writes past the end of a
// caller's array, so it stops the build here.
static_assert(VELMORAN_IN1_SIZE == IN1_SIZE && VELMORAN_CASE_COLUMNS == MATRIX_IN1_COLUMNS &&
                  VELMORAN_OUT1_SIZE == OUT1_SIZE && VELMORAN_OUT2_SIZE == OUT2_SIZE &&
                  VELMORAN_OUT3_SIZE == OUT3_SIZE && VELMORAN_CLASS_COUNT == CLASS_COUNT &&
                  VELMORAN_BED_ROWS == BED_ROWS && VELMORAN_IN2_SIZE == IN2_SIZE,
              "the header's sizes are the layout's");
// The calls below put matrix column c straight into inputs[c] without a lookup, which holds only
// while the header's column numbers and case_input's positions agree.
static_assert(VELMORAN_IN1_CURRENT_SPEED == case_input::current_speed &&
                  VELMORAN_IN1_TIME_STEP == case_input::time_step,
              "a row's columns are the case inputs of the same position");

// One row of the table that serves both directions: from a code to its texts, and from a refusal's
// identifier back to its code. The pointers are handed to C callers as they are, so a caller must
// not free them.
struct Code {
    int code;
    const char* identifier;
    const char* text;  // the rule, without the row or site
};

// Every code that a call can return, with its identifier: the typed call
// path's (refusal_id::) and the library's own.
const Code CODES[] = {
    // Retired: a site's unusable imposed stress or time step is its NaN and
    // flag; the codes keep their identifiers for callers that name them.
    {VELMORAN_E_IMPOSED_STRESS, refusal_id::imposed_stress,
     "Under IOPT1 = 10 a site's imposed_bed_shear_stress must be finite and not negative (Pa)"},
    {VELMORAN_E_TIME_STEP, refusal_id::time_step,
     "A site's time_step must be finite and not negative (s)"},
    {VELMORAN_E_BED, refusal_id::bed,
     "A site's bed table has a value that is not finite or is negative, or fails the bed check "
     "(layer_top_depth 0 in the first row, then not decreasing; critical_erosion_stress > 0 and "
     "dry_density in (0, 4000) in every layer; the rows after the last layer all 0)"},
    {VELMORAN_E_CONCENTRATION, refusal_id::concentration,
     "A site's suspended_mud_concentration is not finite or is negative (kg/m^3)"},
    {VELMORAN_E_PARAMETER, refusal_id::parameter,
     "A site's IN2 override is outside its parameter's range (velmoran07 --help: the IN2 table)"},
    {VELMORAN_E_BUSY, "velmoran:busy",
     "The handle is being stepped by another thread: one handle is used by one thread at a time"},
    {VELMORAN_E_MUD_OPTION, refusal_id::mud_option,
     "A sand case has IOPT1 7 or 10, the mud algorithm, which runs at mud sites with a bed "
     "(velmoran_mud_step)"},
    {VELMORAN_W_THREADS, "velmoran:threads",
     "VELMORAN_THREADS is not a whole number from 1 to 1024 and is ignored: the call runs on "
     "the CPUs the process may run on"},
    {VELMORAN_E_SAND_OPTION, refusal_id::sand_option,
     "A mud site's IOPT1 is not a mud option; a mud site runs IOPT1 = 7 or 10"},
    {VELMORAN_E_NULL_ARGUMENT, "velmoran:nullArgument", "A required array argument is a null pointer"},
    {VELMORAN_E_SIZE, "velmoran:size",
     "The number of cases or sites is too large for this machine's memory"},
    {VELMORAN_E_MEMORY, refusal_id::memory,
     "Out of memory (or no thread could be started) for this call"},
    {VELMORAN_E_SHAPE, "velmoran:shape", "An array argument does not have the shape the call needs"},
    {VELMORAN_E_NO_SITES, refusal_id::count, "A set of mud sites needs at least one site"},
    {VELMORAN_E_MISSING, refusal_id::missing, "A required input is not given: it has no default"},
    {VELMORAN_E_WAVE_PERIOD, refusal_id::wave_period,
     "'wave_height' is given without 'wave_period' (s): a wave needs both"},
    {VELMORAN_E_FORMULA, refusal_id::formula,
     "IOPT1 of a named call must be a transport formula, 1 to 5"},
    {VELMORAN_E_NAME, "velmoran:name",
     "A name is not an input or a result of a case, or is given twice"},
    {VELMORAN_E_CANCELLED, "velmoran:cancelled", "The caller's cancel hook stopped the call"},
};
// A change in the number of formulas also needs new wording in the VELMORAN_E_FORMULA row, whose
// "1 to 5" is plain text.
static_assert(TRANSPORT_FORMULA_COUNT == 5, "the formula code's text counts the formulas");

// Linear search of CODES. VELMORAN_OK has no row there, so it gives nullptr just as an unknown
// number does, and callers that accept 0 must test for it first.
const Code* find_code(int code) {
    for (const Code& c : CODES)
        if (c.code == code) return &c;
    return nullptr;
}

// Matches on the identifier, so a new kind of refusal in the typed path needs its own row in
// CODES; without one it would be reported as out of memory.
int code_of(const Refusal& r) {
    for (const Code& c : CODES)
        if (r.identifier == c.identifier) return c.code;
    return VELMORAN_E_MEMORY;  // not reached: every refusal of the path has its code
}

// Cuts the text to size - 1 characters and terminates it. With size 8 the text "velmoran" has 8
// characters, so n is 7 and the buffer holds "velmora" and the final zero. A null buffer or a size
// of 0 writes nothing.
void put_message(char* message, std::size_t size, std::string_view text) {
    if (!message || size == 0) return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(message, text.data(), n);
    message[n] = '\0';
}

void put_index(std::ptrdiff_t* refused_index, std::ptrdiff_t index) {
    if (refused_index) *refused_index = index;
}

// The code must have a row in CODES, because the result of find_code is used without a null test.
// The refused index is left alone: it keeps the -1 that the calling function stored at its start.
int report(int code, char* message, std::size_t size) {
    put_message(message, size, find_code(code)->text);
    return code;
}

// A refusal of the typed path: its message, its index, its code. The cases
// of a matrix are its rows: "case k" is said "row k".
int report(const Refusal& r, char* message, std::size_t size, std::ptrdiff_t* refused_index,
           bool rows = false) {
    std::string text = r.message;
    const std::string prefix = "case " + std::to_string(r.index) + ":";
    // Only a message that really begins with this case's own prefix is changed. For index 3, "case
    // 3: ..." matches "case 3:" and its first 4 characters become "row", giving "row 3: ...".
    // Other messages, and refusals with a negative index, pass through as written.
    if (rows && r.index >= 0 && text.compare(0, prefix.size(), prefix) == 0)
        text.replace(0, 4, "row");
    put_message(message, size, text);
    put_index(refused_index, r.index);
    return code_of(r);
}

// threads 0: the default, with its warning.
int thread_count(int threads, char* message, std::size_t size) {
    // Any positive request is taken, capped at MAX_THREADS; 0 and negative numbers both fall
    // through to the default below.
    if (threads > 0) return std::min(threads, MAX_THREADS);
    const ThreadChoice choice = requested_thread_count();
    // The warning stays in the message buffer only if the call then succeeds, since success writes
    // no text of its own; a later refusal or cancel overwrites it.
    if (choice.setting_ignored) put_message(message, size, find_code(VELMORAN_W_THREADS)->text);
    return choice.count;
}

// Runs job() under the caller's cancel hook: the job on a thread of its own
// with a watch, the hook polled on the calling thread before it and every
// VELMORAN_CANCEL_POLL_MS; on a cancel the watch stops the job's workers
// between chunks and the job is joined. Returns whether it was cancelled.
// Without a hook, or when no thread can be started, the job runs on the
// calling thread to its end. An exception of the job is rethrown here.
bool run_cancellable(const velmoran_cancel* cancel, const std::function<void(RunWatch*)>& job) {
    if (!cancel || !cancel->cancelled) {
        job(nullptr);
        return false;
    }
    // A cancel already requested at this point returns before the job has started, so none of its
    // work is done.
    if (cancel->cancelled(cancel->data)) return true;
    // The runner thread uses these locals by reference, so the function must not leave them while
    // the thread is alive; the join below comes before both the rethrow and the return.
    RunWatch watch;
    std::mutex lock;
    std::condition_variable finished_signal;
    bool finished = false;
    std::exception_ptr failure;
    std::thread runner;
    try {
        runner = std::thread([&] {
            try {
                job(&watch);
            } catch (...) {
                // An exception that leaves a thread's function ends the whole process, so it is
                // stored here and rethrown on the calling thread after the join.
                failure = std::current_exception();
            }
            // The flag is set under the same mutex that the waiting side holds while testing it,
            // so the notification cannot slip in between that test and the wait.
            std::lock_guard<std::mutex> guard(lock);
            finished = true;
            finished_signal.notify_all();
        });
    } catch (const std::system_error&) {
        // The thread's constructor threw, so the job has not begun and runs exactly once, here. It
        // gets no watch, and the hook is not polled again.
        job(nullptr);
        return false;
    }
    bool cancelled = false;
    for (bool over = false; !over;) {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate keeps a spurious wakeup from counting as the end, and a finished job ends
        // the wait at once instead of at the next poll. With a 5 ms interval, a 12 ms job is
        // polled at about 5 and 10 ms and then returns at about 12 ms.
        over = finished_signal.wait_for(guard, std::chrono::milliseconds(VELMORAN_CANCEL_POLL_MS),
                                        [&] { return finished; });
        if (!over) {
            // The hook is the caller's code and may take long; the mutex is released first so that
            // the runner can record its end meanwhile.
            guard.unlock();
            if (cancel->cancelled(cancel->data)) {
                // Relaxed order is enough: the flag only asks the workers to stop and publishes no
                // other data. What the job wrote becomes visible to this thread through the join.
                watch.stop.store(true, std::memory_order_relaxed);
                cancelled = true;
                over = true;
            }
        }
    }
    // Joined on the cancelled path too, since the job may still be writing to the caller's arrays
    // until its current chunks end.
    runner.join();
    // A failure of the job takes precedence over a cancel: the exception leaves here before the
    // cancelled result is returned.
    if (failure) std::rethrow_exception(failure);
    return cancelled;
}

// Overwrites whatever the message held, a thread warning included, and sets the index to -1
// because a cancel belongs to no single case or site.
int report_cancelled(char* message, std::size_t size, std::ptrdiff_t* refused_index) {
    put_index(refused_index, -1);
    return report(VELMORAN_E_CANCELLED, message, size);
}

// Tests by division, so the check itself cannot overflow, that n items of per_item doubles have a
// byte count a size_t can hold. With a 64-bit size_t and 26 doubles an item, the largest n
// accepted is 88686269585142075. It says nothing about whether that memory exists. per_item must
// not be 0.
bool fits(std::size_t n, std::size_t per_item) {
    return n <= std::numeric_limits<std::size_t>::max() / sizeof(double) / per_item;
}

// Exact, case-sensitive comparison. The returned position is used directly as the index into
// inputs or outputs, so the element table and those arrays must keep the same order.
int find_name(const LayoutElement* elements, int count, const char* name) {
    for (int k = 0; k < count; ++k)
        if (std::strcmp(name, elements[k].name) == 0) return k;
    return -1;
}

// Offers the nearest known name when nearest_element_name finds one, and otherwise points to the
// command that lists the names.
int refuse_name(const char* name, const char* what, const LayoutElement* elements, int count,
                char* message, std::size_t size) {
    std::string text = std::string("'") + name + "' is not " + what;
    if (const char* near = nearest_element_name(elements, count, name))
        text += std::string("; did you mean '") + near + "'?";
    else
        text += " (velmoran07 --layout lists them)";
    put_message(message, size, text);
    return VELMORAN_E_NAME;
}

int refuse_twice(const char* name, char* message, std::size_t size) {
    put_message(message, size, std::string("'") + name + "' is given twice");
    return VELMORAN_E_NAME;
}

}  // namespace

struct velmoran_mud {
    // Held by pointer so that a cancelled step can replace the whole state in one move while the
    // caller's handle keeps its address.
    std::unique_ptr<MudSites> sites;
    // Set while a step runs: a second thread's step on the handle meanwhile
    // is refused (VELMORAN_E_BUSY) instead of racing on the state. One
    // compare-exchange a step.
    std::atomic<bool> stepping{false};
};

namespace {
// Holds the handle's stepping flag for one step, if it was free.
class StepGuard {
public:
    explicit StepGuard(velmoran_mud& m) : m_(m) {
        bool expected = false;
        // The strong form is needed because the weak one may fail spuriously, which would report a
        // free handle as busy. Acquire pairs with the release in the destructor, so a step sees
        // the state left by the previous step even if that ran on another thread.
        held_ = m_.stepping.compare_exchange_strong(expected, true, std::memory_order_acquire);
    }
    ~StepGuard() {
        // Only the guard that took the flag clears it; a refused guard clearing it would let a
        // third thread in beside the step still running.
        if (held_) m_.stepping.store(false, std::memory_order_release);
    }
    bool held() const { return held_; }
    // A copy would clear the flag a second time, possibly while another step holds it.
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;

private:
    velmoran_mud& m_;
    bool held_ = false;
};
}  // namespace

extern "C" {

const char* velmoran_version(void) { return VELMORAN_VERSION_TEXT; }

const char* velmoran_error_identifier(int code) {
    // Success has no row in CODES, so without this test it would give NULL like an unknown code.
    if (code == VELMORAN_OK) return "";
    const Code* c = find_code(code);
    return c ? c->identifier : nullptr;
}

const char* velmoran_error_message(int code) {
    if (code == VELMORAN_OK) return "";
    const Code* c = find_code(code);
    return c ? c->text : nullptr;
}

// Turns the two result matrices and the input matrix into column pointers, runs them through
// run_cases under the cancel hook, and maps the outcome to a code. The shorter forms end up here
// with a null hook or a null index pointer.
int velmoran_run_cases_ex(size_t n, const double* in1, double* out1, double* out2, int threads,
                          const velmoran_cancel* cancel, char* message, size_t message_size,
                          ptrdiff_t* refused_index) {
    // Message and index are reset before any check, so that each return below leaves them defined,
    // success included.
    put_message(message, message_size, "");
    put_index(refused_index, -1);
    // Comes before the null test, so an empty call may pass NULL for in1.
    if (n == 0) return VELMORAN_OK;
    if (!in1) return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
    // OUT2 has the widest rows of the three matrices, so if n of them fit, the offsets n * c into
    // in1 and out1 cannot overflow either.
    if (!fits(n, OUT2_SIZE)) return report(VELMORAN_E_SIZE, message, message_size);
    try {
        // Column c of the rows is the case input of position c (IOPT1, then
        // the forcing); the mud step's inputs keep their defaults, which no
        // sand case reads.
        InputColumns in;
        in.count = n;
        // Column-major with stride 1: for n = 100, column 2 begins at in1[200] and case 3 reads it
        // from in1[203].
        for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) in.inputs[c] = InputColumn{in1 + n * c, 1, 0};
        ResultColumns out;
        for (int c = 0; c < OUT1_SIZE && out1; ++c) out.outputs[c] = out1 + n * c;
        // OUT2's results follow OUT1's in outputs, hence the OUT1_SIZE offset: column 0 of out2 is
        // outputs[16]. When out2 is NULL the loop does not run and those entries stay unset.
        for (int c = 0; c < OUT2_SIZE && out2; ++c) out.outputs[OUT1_SIZE + c] = out2 + n * c;
        const int t = thread_count(threads, message, message_size);
        Refused r;
        // The refusal comes back through r, captured by reference, because the job returns
        // nothing; reading it afterwards is in order since the job has ended by then.
        if (run_cancellable(cancel, [&](RunWatch* watch) { r = run_cases(in, out, t, watch); }))
            return report_cancelled(message, message_size, refused_index);
        if (r) return report(*r, message, message_size, refused_index, true);
        return VELMORAN_OK;
    } catch (const std::exception&) {
        return report(VELMORAN_E_MEMORY, message, message_size);
    }
}

int velmoran_run_cases_at(size_t n, const double* in1, double* out1, double* out2, int threads,
                          char* message, size_t message_size, ptrdiff_t* refused_index) {
    return velmoran_run_cases_ex(n, in1, out1, out2, threads, nullptr, message, message_size,
                                 refused_index);
}

int velmoran_run_cases(size_t n, const double* in1, double* out1, double* out2, int threads,
                       char* message, size_t message_size) {
    return velmoran_run_cases_at(n, in1, out1, out2, threads, message, message_size, nullptr);
}

int velmoran_cases_by_name_ex(size_t n, const velmoran_input* inputs, size_t n_inputs,
                              const velmoran_output* outputs, size_t n_outputs,
                              int32_t* bedform_code, int32_t* quality_flag, int threads,
                              const velmoran_cancel* cancel, char* message, size_t message_size,
                              ptrdiff_t* refused_index) {
    put_message(message, message_size, "");
    put_index(refused_index, -1);
    // A null array is accepted when its count is 0, so a call may ask for the two integer results
    // alone.
    if ((n_inputs > 0 && !inputs) || (n_outputs > 0 && !outputs))
        return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
    // The names first, so that a misspelt one is told even with no case.
    InputColumns in;
    in.count = n;
    // Marks the stricter option rule of the named call; the matrix call leaves this at its
    // default.
    in.formulas_only = true;
    for (std::size_t i = 0; i < n_inputs; ++i) {
        const velmoran_input& a = inputs[i];
        if (!a.name || !a.data) return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
        const int k = find_name(CASE_INPUT_ELEMENTS, CASE_INPUT_COUNT, a.name);
        if (k < 0)
            return refuse_name(a.name, "an input of a case", CASE_INPUT_ELEMENTS, CASE_INPUT_COUNT,
                               message, message_size);
        // A non-null data pointer doubles as the mark that the input was already given, which
        // works because null data is refused a few lines above.
        if (in.inputs[k].data) return refuse_twice(a.name, message, message_size);
        in.inputs[k] = InputColumn{a.data, a.stride, 0};
    }
    ResultColumns out;
    // Results need marks of their own: a result may be named with null data, so the pointer cannot
    // tell whether the name was seen before.
    bool named[CASE_OUTPUT_COUNT] = {};
    for (std::size_t i = 0; i < n_outputs; ++i) {
        const velmoran_output& r = outputs[i];
        if (!r.name) return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
        const int k = find_name(CASE_OUTPUT_ELEMENTS, CASE_OUTPUT_COUNT, r.name);
        if (k < 0)
            return refuse_name(r.name, "a result of a case", CASE_OUTPUT_ELEMENTS,
                               CASE_OUTPUT_COUNT, message, message_size);
        if (named[k]) return refuse_twice(r.name, message, message_size);
        named[k] = true;
        out.outputs[k] = r.data;
    }
    out.bedform_code = bedform_code;
    out.quality_flag = quality_flag;
    // With no cases run_cases is not reached, so an omitted required input goes unreported here,
    // unlike a misspelt name.
    if (n == 0) return VELMORAN_OK;
    // One double per case is the measure here, as each named result is a separate array of n
    // values.
    if (!fits(n, 1)) return report(VELMORAN_E_SIZE, message, message_size);
    try {
        const int t = thread_count(threads, message, message_size);
        Refused r;
        if (run_cancellable(cancel, [&](RunWatch* watch) { r = run_cases(in, out, t, watch); }))
            return report_cancelled(message, message_size, refused_index);
        // Called without the rows argument, so the message keeps its "case k" wording.
        if (r) return report(*r, message, message_size, refused_index);
        return VELMORAN_OK;
    } catch (const std::exception&) {
        return report(VELMORAN_E_MEMORY, message, message_size);
    }
}

int velmoran_cases_by_name(size_t n, const velmoran_input* inputs, size_t n_inputs,
                           const velmoran_output* outputs, size_t n_outputs,
                           int32_t* bedform_code, int32_t* quality_flag, int threads,
                           char* message, size_t message_size, ptrdiff_t* refused_index) {
    return velmoran_cases_by_name_ex(n, inputs, n_inputs, outputs, n_outputs, bedform_code,
                                     quality_flag, threads, nullptr, message, message_size,
                                     refused_index);
}

int velmoran_mud_init_at(velmoran_mud** sites, size_t n_sites, const double* conc0,
                         const double* bed0, const double* in2, char* message, size_t message_size,
                         ptrdiff_t* refused_index) {
    put_message(message, message_size, "");
    put_index(refused_index, -1);
    // The handle pointer is cleared right after this test, so that every later failure leaves the
    // caller with NULL and not an old value.
    if (!sites) return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
    *sites = nullptr;
    if (n_sites == 0) return report(VELMORAN_E_NO_SITES, message, message_size);
    if (!conc0 || !bed0) return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
    if (!fits(n_sites, BED_SIZE)) return report(VELMORAN_E_SIZE, message, message_size);
    // conc0 n x 21 and in2 n x 30 column-major, bed0 one 20 x 3 table a site.
    const auto N = static_cast<std::ptrdiff_t>(n_sites);
    // The strides tell MudSites how to find an element. Concentration class c of site k is conc0[k
    // + N * c]. Bed tables lie one after another: row 1, column 2 of site 2 is at 2 * 60 + 1 + 2 *
    // 20 = bed0[161], all counted from 0.
    MudStateColumns first;
    first.conc = conc0;
    first.conc_site = 1;
    first.conc_class = N;
    first.bed = bed0;
    first.bed_site = BED_SIZE;
    first.bed_row = 1;
    first.bed_column = BED_ROWS;
    first.bed_rows = BED_ROWS;
    first.in2 = in2;
    first.in2_site = 1;
    first.in2_element = N;
    try {
        // The unique_ptr owns the new handle until the release below, so a refusal or an exception
        // frees it; after the release the caller owns it and must call velmoran_mud_free.
        auto m = std::make_unique<velmoran_mud>();
        if (Refused r = MudSites::create(n_sites, first, m->sites))
            return report(*r, message, message_size, refused_index);
        *sites = m.release();
        return VELMORAN_OK;
    } catch (const std::exception&) {
        return report(VELMORAN_E_MEMORY, message, message_size);
    }
}

int velmoran_mud_init(velmoran_mud** sites, size_t n_sites, const double* conc0,
                      const double* bed0, const double* in2, char* message, size_t message_size) {
    return velmoran_mud_init_at(sites, n_sites, conc0, bed0, in2, message, message_size, nullptr);
}

velmoran_mud* velmoran_mud_create(size_t n_sites, const double* conc0, const double* bed0,
                                  const double* in2, char* message, size_t message_size) {
    velmoran_mud* m = nullptr;
    // The return code is dropped: on failure m stays null, and the message is the only account of
    // the reason.
    velmoran_mud_init(&m, n_sites, conc0, bed0, in2, message, message_size);
    return m;
}

int velmoran_mud_step_flags(velmoran_mud* m, const double* in1, double* out3,
                            int32_t* quality_flag, int threads, const velmoran_cancel* cancel,
                            char* message, size_t message_size, ptrdiff_t* refused_index) {
    put_message(message, message_size, "");
    put_index(refused_index, -1);
    if (!m || !in1) return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
    // Taken before the handle's state is first read and kept until the function returns, so it
    // also covers the saved copy and its restoring after a cancel. Being a local object, it frees
    // the flag on each path out.
    const StepGuard guard(*m);
    if (!guard.held()) return report(VELMORAN_E_BUSY, message, message_size);
    const std::size_t N = m->sites->sites();
    // Column c of the rows is the case input of position c. Column 2 holds
    // the quantity each site's option reads there: IOPT1 = 10 reads it as
    // imposed_bed_shear_stress, IOPT1 = 7 as current_speed, and the one an
    // option does not read is never read.
    InputColumns forcing;
    forcing.count = N;
    // Unlike the sand matrix, a mud row has all IN1_SIZE columns, so it includes the inputs that
    // the sand cases leave at their defaults.
    for (int c = 0; c < IN1_SIZE; ++c) forcing.inputs[c] = InputColumn{in1 + N * c, 1, 0};
    forcing.inputs[case_input::imposed_bed_shear_stress] =
        forcing.inputs[case_input::current_speed];
    MudResultColumns results;
    for (int c = 0; c < OUT3_SIZE && out3; ++c) results.out3[c] = out3 + N * c;
    results.quality_flag = quality_flag;
    try {
        const int t = thread_count(threads, message, message_size);
        // A step changes each site's state as it runs it: with a hook, the
        // state before it is kept, to be put back when the step is cancelled
        // (a state of the sites always passes the checks of creation).
        std::unique_ptr<MudSites> before;
        // A hook structure without a function counts as no hook, which spares such a call the cost
        // of copying the state.
        const velmoran_cancel* hook = cancel && cancel->cancelled ? cancel : nullptr;
        if (hook) {
            // The saved state is packed site by site, unlike the callers' column-major matrices:
            // site k's concentrations start at k * CLASS_COUNT. That is why only the site strides
            // are set below, the others keeping their defaults.
            std::vector<double> conc(N * CLASS_COUNT), bed(N * BED_SIZE), in2(N * IN2_SIZE);
            for (std::size_t k = 0; k < N; ++k) {
                std::copy_n(m->sites->conc(k), CLASS_COUNT, &conc[k * CLASS_COUNT]);
                std::copy_n(m->sites->bed(k), BED_SIZE, &bed[k * BED_SIZE]);
                std::copy_n(m->sites->in2(k), IN2_SIZE, &in2[k * IN2_SIZE]);
            }
            MudStateColumns state;
            state.conc = conc.data();
            state.conc_site = CLASS_COUNT;
            state.bed = bed.data();
            state.bed_site = BED_SIZE;
            state.in2 = in2.data();
            state.in2_site = IN2_SIZE;
            // If the copy is refused there would be nothing to go back to, so the hook is dropped
            // and the step runs to its end rather than risk being stopped halfway.
            if (MudSites::create(N, state, before)) hook = nullptr;
        }
        Refused r;
        if (run_cancellable(hook, [&](RunWatch* watch) { r = m->sites->step(forcing, results, t, watch); })) {
            // Puts back the state of all sites at once, including those that had already stepped.
            // Values already written to out3 and quality_flag are not undone.
            if (before) m->sites = std::move(before);
            return report_cancelled(message, message_size, refused_index);
        }
        if (r) return report(*r, message, message_size, refused_index);
        return VELMORAN_OK;
    } catch (const std::exception&) {
        return report(VELMORAN_E_MEMORY, message, message_size);
    }
}

int velmoran_mud_step_ex(velmoran_mud* m, const double* in1, double* out3, int threads,
                         const velmoran_cancel* cancel, char* message, size_t message_size,
                         ptrdiff_t* refused_index) {
    return velmoran_mud_step_flags(m, in1, out3, nullptr, threads, cancel, message, message_size,
                                   refused_index);
}

int velmoran_mud_step_at(velmoran_mud* m, const double* in1, double* out3, int threads,
                         char* message, size_t message_size, ptrdiff_t* refused_index) {
    return velmoran_mud_step_ex(m, in1, out3, threads, nullptr, message, message_size, refused_index);
}

int velmoran_mud_step(velmoran_mud* m, const double* in1, double* out3, int threads,
                      char* message, size_t message_size) {
    return velmoran_mud_step_at(m, in1, out3, threads, message, message_size, nullptr);
}

// Writes both arrays in the layout that velmoran_mud_init reads, so they can be passed back to it
// as conc0 and bed0. It does not take the stepping flag, so the caller must keep it apart from a
// running step.
int velmoran_mud_state(const velmoran_mud* m, double* conc, double* bed) {
    if (!m) return VELMORAN_E_NULL_ARGUMENT;
    const MudSites& s = *m->sites;
    const std::size_t N = s.sites();
    for (std::size_t n = 0; n < N; ++n) {
        // The stored concentrations lie together by site and are spread over columns here: with 10
        // sites, class 2 of site 3 goes to conc[23].
        if (conc)
            for (int c = 0; c < CLASS_COUNT; ++c) conc[n + N * c] = s.conc(n)[c];
        if (bed) std::memcpy(bed + BED_SIZE * n, s.bed(n), BED_SIZE * sizeof(double));
    }
    return VELMORAN_OK;
}

int velmoran_mud_surface(const velmoran_mud* m, double* critical_stress, double* dry_density,
                         int* layer_count) {
    if (!m) return VELMORAN_E_NULL_ARGUMENT;
    const MudSites& s = *m->sites;
    // Builds a layer table over each site's stored bed and reads it in place, without advancing
    // the state. Like velmoran_mud_state, it does not take the stepping flag.
    for (std::size_t k = 0; k < s.sites(); ++k) {
        double* bed = const_cast<double*>(s.bed(k));  // read only
        const BedLayerTable table = make_bed_layer_table(bed, BED_ROWS);
        // The table's layers count from 1, unlike the sites, which count from 0.
        if (critical_stress) critical_stress[k] = table.critical_erosion_stress(1);
        if (dry_density) dry_density[k] = table.dry_density(1);
        if (layer_count) layer_count[k] = count_bed_layers(table);
    }
    return VELMORAN_OK;
}

size_t velmoran_mud_sites(const velmoran_mud* m) { return m ? m->sites->sites() : 0; }

// Deleting the handle also destroys the sites it owns; a null pointer is allowed by delete itself.
// The stepping flag is not consulted, so a step still running must end first.
void velmoran_mud_free(velmoran_mud* m) { delete m; }

}  // extern "C"
