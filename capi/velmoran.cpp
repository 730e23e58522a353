// The C library on the host-free call paths: the sand cases through the
// module's checks and the matrix runner, the mud steps through the mud
// series (one step a call, the state kept here between calls).
#include "velmoran.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "cohesive/bed_layers.hpp"
#include "protocol/call_arguments.hpp"
#include "protocol/matrix_runner.hpp"
#include "protocol/mud_series.hpp"

using namespace velmoran;

namespace {

// Each C code against its diagnostic: the module's list first, the series'
// after it, in the lists' own order.
#define VELMORAN_SAME_CODE(code, name) \
    static_assert(code == 1 + static_cast<int>(Diagnostic::name), #code);
VELMORAN_SAME_CODE(VELMORAN_E_INPUT_COUNT, inputCount)
VELMORAN_SAME_CODE(VELMORAN_E_OUTPUT_COUNT, outputCount)
VELMORAN_SAME_CODE(VELMORAN_E_IN1_CLASS, IN1class)
VELMORAN_SAME_CODE(VELMORAN_E_IN1_SPARSE, IN1sparse)
VELMORAN_SAME_CODE(VELMORAN_E_IN1_COMPLEX, IN1complex)
VELMORAN_SAME_CODE(VELMORAN_E_IN1_SIZE, IN1size)
VELMORAN_SAME_CODE(VELMORAN_E_IN1_COLUMNS, IN1columns)
VELMORAN_SAME_CODE(VELMORAN_E_MATRIX_INPUTS, matrixInputs)
VELMORAN_SAME_CODE(VELMORAN_E_MATRIX_OUTPUTS, matrixOutputs)
VELMORAN_SAME_CODE(VELMORAN_E_COHESIVE_INPUTS, cohesiveInputs)
VELMORAN_SAME_CODE(VELMORAN_E_COHESIVE_IN1_SIZE, cohesiveIN1size)
VELMORAN_SAME_CODE(VELMORAN_E_IMPOSED_STRESS, imposedStress)
VELMORAN_SAME_CODE(VELMORAN_E_TIME_STEP, timeStep)
VELMORAN_SAME_CODE(VELMORAN_E_CONC_CLASS, CONCclass)
VELMORAN_SAME_CODE(VELMORAN_E_CONC_SPARSE, CONCsparse)
VELMORAN_SAME_CODE(VELMORAN_E_CONC_COMPLEX, CONCcomplex)
VELMORAN_SAME_CODE(VELMORAN_E_CONC_SIZE, CONCsize)
VELMORAN_SAME_CODE(VELMORAN_E_BEDCHA_CLASS, BEDCHAclass)
VELMORAN_SAME_CODE(VELMORAN_E_BEDCHA_SPARSE, BEDCHAsparse)
VELMORAN_SAME_CODE(VELMORAN_E_BEDCHA_COMPLEX, BEDCHAcomplex)
VELMORAN_SAME_CODE(VELMORAN_E_BEDCHA_SIZE, BEDCHAsize)
VELMORAN_SAME_CODE(VELMORAN_E_BEDCHA_INCORRECT, BEDCHAincorrect)
VELMORAN_SAME_CODE(VELMORAN_E_IN2_CLASS, IN2class)
VELMORAN_SAME_CODE(VELMORAN_E_IN2_SPARSE, IN2sparse)
VELMORAN_SAME_CODE(VELMORAN_E_IN2_COMPLEX, IN2complex)
VELMORAN_SAME_CODE(VELMORAN_E_IN2_SIZE, IN2size)
VELMORAN_SAME_CODE(VELMORAN_E_COHESIVE_MATRIX, cohesiveMatrix)
VELMORAN_SAME_CODE(VELMORAN_W_THREADS, threads)
#undef VELMORAN_SAME_CODE
constexpr int SERIES_FIRST = 1 + DIAGNOSTIC_COUNT;
#define VELMORAN_SAME_CODE(code, name) \
    static_assert(code == SERIES_FIRST + static_cast<int>(SeriesDiagnostic::name), #code);
VELMORAN_SAME_CODE(VELMORAN_E_STEPS_INPUT_COUNT, inputCount)
VELMORAN_SAME_CODE(VELMORAN_E_STEPS_OUTPUT_COUNT, outputCount)
VELMORAN_SAME_CODE(VELMORAN_E_STEPS_IN1_SIZE, IN1size)
VELMORAN_SAME_CODE(VELMORAN_E_STEPS_IN1_OPTION, IN1option)
VELMORAN_SAME_CODE(VELMORAN_E_STEPS_CONC0_SIZE, CONC0size)
VELMORAN_SAME_CODE(VELMORAN_E_STEPS_BEDCHA0_SIZE, BEDCHA0size)
#undef VELMORAN_SAME_CODE
constexpr int LIBRARY_FIRST = SERIES_FIRST + SERIES_DIAGNOSTIC_COUNT;
static_assert(VELMORAN_E_NULL_ARGUMENT == LIBRARY_FIRST, "the library's codes follow the series'");
static_assert(VELMORAN_IN1_SIZE == IN1_SIZE && VELMORAN_CASE_COLUMNS == MATRIX_IN1_COLUMNS &&
                  VELMORAN_OUT1_SIZE == OUT1_SIZE && VELMORAN_OUT2_SIZE == OUT2_SIZE &&
                  VELMORAN_OUT3_SIZE == OUT3_SIZE && VELMORAN_CLASS_COUNT == CLASS_COUNT &&
                  VELMORAN_BED_ROWS == BED_ROWS && VELMORAN_IN2_SIZE == IN2_SIZE,
              "the header's sizes are the layout's");

// The library's own messages: what a C caller can get wrong that an array
// of the hosts cannot be.
const CallMessage LIBRARY_MESSAGES[] = {
    {"velmoran:nullArgument", "A required array argument is a null pointer"},
    {"velmoran:size", "The number of cases or sites is too large for this machine's memory"},
    {"velmoran:memory", "Out of memory (or no thread could be started) for this call"},
    {"velmoran:shape", "An array argument does not have the shape the call needs"},
    {"velmoran:noSites", "A set of mud sites needs at least one site"},
};
static_assert(LIBRARY_FIRST + sizeof LIBRARY_MESSAGES / sizeof LIBRARY_MESSAGES[0] ==
                  VELMORAN_STATUS_COUNT,
              "one message per library code");

const CallMessage* message_of(int code) {
    if (code >= 1 && code < SERIES_FIRST) return &diagnostic(static_cast<Diagnostic>(code - 1));
    if (code >= SERIES_FIRST && code < LIBRARY_FIRST)
        return &series_diagnostic(static_cast<SeriesDiagnostic>(code - SERIES_FIRST));
    if (code >= LIBRARY_FIRST && code < VELMORAN_STATUS_COUNT)
        return &LIBRARY_MESSAGES[code - LIBRARY_FIRST];
    return nullptr;
}

int code_of(const CallMessage* m) {
    for (int code = 1; code < VELMORAN_STATUS_COUNT; ++code)
        if (message_of(code) == m) return code;
    return VELMORAN_E_MEMORY;  // not reached: every message has its code
}

void put_message(char* message, std::size_t size, const char* text) {
    if (!message || size == 0) return;
    const std::size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(message, text, n);
    message[n] = '\0';
}

int report(int code, char* message, std::size_t size) {
    put_message(message, size, message_of(code)->text);
    return code;
}

int report(const CallMessage* m, char* message, std::size_t size) {
    put_message(message, size, m->text);
    return code_of(m);
}

// threads 0: the module's default, with its warning.
int thread_count(int threads, char* message, std::size_t size) {
    if (threads > 0) return std::min(threads, MAX_THREADS);
    const ThreadChoice choice = requested_thread_count();
    if (choice.setting_ignored) put_message(message, size, diagnostic(Diagnostic::threads).text);
    return choice.count;
}

bool fits(std::size_t n, std::size_t per_item) {
    return n <= std::numeric_limits<std::size_t>::max() / sizeof(double) / per_item;
}

}  // namespace

struct velmoran_mud {
    std::size_t sites;
    bool has_in2;
    std::vector<double> IN2;  // N x 30, row k the IN2 of site k
    // The state as the series keeps it: CONC N x 21, BEDCHA 20 x 3 x N; a
    // step writes the spare pair, which replaces the state when it succeeds.
    std::vector<double> conc, bed, spare_conc, spare_bed;
    std::vector<double> out3;  // the step's OUT3 as 1 x 5 x N
};

extern "C" {

const char* velmoran_version(void) { return VERSION_TEXT; }

const char* velmoran_error_identifier(int code) {
    if (code == VELMORAN_OK) return "";
    const CallMessage* m = message_of(code);
    return m ? m->identifier : nullptr;
}

const char* velmoran_error_message(int code) {
    if (code == VELMORAN_OK) return "";
    const CallMessage* m = message_of(code);
    return m ? m->text : nullptr;
}

int velmoran_run_cases(size_t n, const double* in1, double* out1, double* out2, int threads,
                       char* message, size_t message_size) {
    put_message(message, message_size, "");
    if (n == 0) return VELMORAN_OK;
    if (!in1) return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
    if (!fits(n, OUT2_SIZE)) return report(VELMORAN_E_SIZE, message, message_size);
    try {
        // The module's checks of IN1 alone with two outputs: one row is the
        // module's vector call, more rows its matrix call.
        const ArgumentArray arg{true, n, MATRIX_IN1_COLUMNS, in1};
        CallBuffers b;
        if (const CallMessage* e = check_call_arguments(2, 1, &arg, b))
            return report(e, message, message_size);
        RowInputs rows;
        for (int c = 0; c < MATRIX_IN1_COLUMNS; ++c) {
            rows.columns[c] = in1 + n * c;
            rows.steps[c] = 1;
        }
        const int t = thread_count(threads, message, message_size);
        run_case_rows(b, rows, n, matrix_row_outputs(n, out1, out2), t);
        return VELMORAN_OK;
    } catch (const std::exception&) {
        return report(VELMORAN_E_MEMORY, message, message_size);
    }
}

int velmoran_mud_init(velmoran_mud** sites, size_t n_sites, const double* conc0,
                      const double* bed0, const double* in2, char* message, size_t message_size) {
    put_message(message, message_size, "");
    if (!sites) return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
    *sites = nullptr;
    if (n_sites == 0) return report(VELMORAN_E_NO_SITES, message, message_size);
    if (!conc0 || !bed0) return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
    if (!fits(n_sites, BED_SIZE)) return report(VELMORAN_E_SIZE, message, message_size);
    // The module's plausibility test of each bed; the rest of the module's
    // checks run on every step.
    for (std::size_t k = 0; k < n_sites; ++k)
        if (!check_bed_layers(bed0 + BED_SIZE * k, BED_ROWS))
            return report(&diagnostic(Diagnostic::BEDCHAincorrect), message, message_size);
    try {
        auto m = std::make_unique<velmoran_mud>();
        m->sites = n_sites;
        m->has_in2 = in2 != nullptr;
        if (in2) m->IN2.assign(in2, in2 + n_sites * IN2_SIZE);
        m->conc.assign(conc0, conc0 + n_sites * CLASS_COUNT);
        m->bed.assign(bed0, bed0 + n_sites * BED_SIZE);
        m->spare_conc.resize(m->conc.size());
        m->spare_bed.resize(m->bed.size());
        m->out3.resize(n_sites * OUT3_SIZE);
        *sites = m.release();
        return VELMORAN_OK;
    } catch (const std::exception&) {
        return report(VELMORAN_E_MEMORY, message, message_size);
    }
}

velmoran_mud* velmoran_mud_create(size_t n_sites, const double* conc0, const double* bed0,
                                  const double* in2, char* message, size_t message_size) {
    velmoran_mud* m = nullptr;
    velmoran_mud_init(&m, n_sites, conc0, bed0, in2, message, message_size);
    return m;
}

int velmoran_mud_step(velmoran_mud* m, const double* in1, double* out3, int threads,
                      char* message, size_t message_size) {
    put_message(message, message_size, "");
    if (!m || !in1) return report(VELMORAN_E_NULL_ARGUMENT, message, message_size);
    const std::size_t N = m->sites;
    // One step of every site through the mud series, which reads element c
    // of site k at in1[k + N c] where the caller keeps it.
    SeriesForcing forcing;
    for (int c = 0; c < IN1_SIZE; ++c) {
        forcing.columns[c] = in1 + N * c;
        forcing.step_stride[c] = 0;
        forcing.site_stride[c] = 1;
    }
    const ArgumentArray inputs[SERIES_MAX_INPUTS] = {
        {},
        {true, N, CLASS_COUNT, m->conc.data()},
        {true, BED_ROWS, 3, m->bed.data(), false, false, N, 3},
        {true, N, IN2_SIZE, m->IN2.data()},
    };
    try {
        MudSeries series;
        if (const CallMessage* e = check_mud_series_forcing(3, m->has_in2 ? 4 : 3, forcing, 1, N, inputs, series))
            return report(e, message, message_size);
        MudSeriesOutputs o;
        o.OUT3 = m->out3.data();
        o.CONC = m->spare_conc.data();
        o.BEDCHA = m->spare_bed.data();
        const SeriesFailure f = run_mud_series(series, o, thread_count(threads, message, message_size));
        if (f.error) return report(f.error, message, message_size);
    } catch (const std::exception&) {
        return report(VELMORAN_E_MEMORY, message, message_size);
    }
    m->conc.swap(m->spare_conc);
    m->bed.swap(m->spare_bed);
    if (out3)
        for (std::size_t k = 0; k < N; ++k)
            for (int c = 0; c < OUT3_SIZE; ++c) out3[k + N * c] = m->out3[c + OUT3_SIZE * k];
    return VELMORAN_OK;
}

int velmoran_mud_state(const velmoran_mud* m, double* conc, double* bed) {
    if (!m) return VELMORAN_E_NULL_ARGUMENT;
    if (conc) std::memcpy(conc, m->conc.data(), m->conc.size() * sizeof(double));
    if (bed) std::memcpy(bed, m->bed.data(), m->bed.size() * sizeof(double));
    return VELMORAN_OK;
}

int velmoran_mud_surface(const velmoran_mud* m, double* critical_stress, double* dry_density,
                         int* layer_count) {
    if (!m) return VELMORAN_E_NULL_ARGUMENT;
    for (std::size_t k = 0; k < m->sites; ++k) {
        double* bed = const_cast<double*>(m->bed.data()) + BED_SIZE * k;  // read only
        const BedLayerTable table = make_bed_layer_table(bed, BED_ROWS);
        if (critical_stress) critical_stress[k] = table.critical_erosion_stress(1);
        if (dry_density) dry_density[k] = table.dry_density(1);
        if (layer_count) layer_count[k] = count_bed_layers(table);
    }
    return VELMORAN_OK;
}

size_t velmoran_mud_sites(const velmoran_mud* m) { return m ? m->sites : 0; }

void velmoran_mud_free(velmoran_mud* m) { delete m; }

}  // extern "C"
