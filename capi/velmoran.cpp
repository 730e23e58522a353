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
#include "gateway/call_arguments.hpp"
#include "gateway/matrix_runner.hpp"
#include "gateway/mud_series.hpp"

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

// Distinct IN2 rows of one set of sites: each is a series call of every
// step, so a set of all-different rows would step site by site.
constexpr std::size_t MAX_IN2_GROUPS = 4096;

bool fits(std::size_t n, std::size_t per_item) {
    return n <= std::numeric_limits<std::size_t>::max() / sizeof(double) / per_item;
}

}  // namespace

// Sites whose IN2 is the same value run as one series; a group lists
// them in site order and holds the gathered copies of their arrays.
struct MudGroup {
    std::vector<std::size_t> sites;
    double IN2[IN2_SIZE];
    std::vector<double> in1, conc, bed, out3, out_conc, out_bed;
};

struct velmoran_mud {
    std::size_t sites;
    bool has_in2;
    double IN2[IN2_SIZE];  // of every site, when there is one group
    // Two or more distinct IN2 rows: the groups; else empty.
    std::vector<MudGroup> groups;
    // The state as the series keeps it: CONC N x 21, BEDCHA 20 x 3 x N; a
    // step writes the spare pair, which replaces the state when it succeeds.
    std::vector<double> conc, bed, spare_conc, spare_bed;
    std::vector<double> in1;   // the step's IN1 as 1 x 17 x N
    std::vector<double> out3;  // the step's OUT3 as 1 x 5 x N
};

namespace {

// One step of N sites through the mud series: in1 1 x 17 x N, conc N x 21,
// bed 20 x 3 x N, in2 null (no IN2) or 30 values; the results go to out3
// (1 x 5 x N), out_conc and out_bed. The failure's site is 1-based.
SeriesFailure run_series_step(std::size_t N, const double* in1, const double* conc,
                              const double* bed, const double* in2, double* out3,
                              double* out_conc, double* out_bed, int threads) {
    const ArgumentArray inputs[SERIES_MAX_INPUTS] = {
        {true, 1, IN1_SIZE, in1, false, false, N, 3},
        {true, N, CLASS_COUNT, conc},
        {true, BED_ROWS, 3, bed, false, false, N, 3},
        {true, 1, IN2_SIZE, in2},
    };
    MudSeries series;
    if (const CallMessage* e = check_mud_series(3, in2 ? 4 : 3, inputs, series)) return {e, 1, 1};
    MudSeriesOutputs o;
    o.OUT3 = out3;
    o.CONC = out_conc;
    o.BEDCHA = out_bed;
    return run_mud_series(series, o, threads);
}

}  // namespace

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
    if (n_sites == 0) return report(VELMORAN_E_STEPS_IN1_SIZE, message, message_size);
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
        std::fill(std::begin(m->IN2), std::end(m->IN2), 0.0);
        if (in2) {
            // Site k's IN2 is row k of the n x 30 matrix; equal rows (bit
            // for bit) make one group.
            std::vector<std::size_t> group_of(n_sites);
            std::vector<std::vector<double>> rows;
            for (std::size_t k = 0; k < n_sites; ++k) {
                std::vector<double> row(IN2_SIZE);
                for (int e = 0; e < IN2_SIZE; ++e) row[e] = in2[k + n_sites * e];
                std::size_t g = 0;
                while (g < rows.size() && std::memcmp(rows[g].data(), row.data(), sizeof(double) * IN2_SIZE) != 0)
                    ++g;
                if (g == rows.size()) {
                    if (rows.size() == MAX_IN2_GROUPS) return report(VELMORAN_E_SIZE, message, message_size);
                    rows.push_back(row);
                    m->groups.emplace_back();
                    std::memcpy(m->groups.back().IN2, row.data(), sizeof(double) * IN2_SIZE);
                }
                m->groups[g].sites.push_back(k);
            }
            std::memcpy(m->IN2, rows[0].data(), sizeof m->IN2);
            if (m->groups.size() == 1) m->groups.clear();
            for (MudGroup& g : m->groups) {
                const std::size_t n = g.sites.size();
                g.in1.resize(n * IN1_SIZE);
                g.conc.resize(n * CLASS_COUNT);
                g.bed.resize(n * BED_SIZE);
                g.out3.resize(n * OUT3_SIZE);
                g.out_conc.resize(n * CLASS_COUNT);
                g.out_bed.resize(n * BED_SIZE);
            }
        }
        m->conc.assign(conc0, conc0 + n_sites * CLASS_COUNT);
        m->bed.assign(bed0, bed0 + n_sites * BED_SIZE);
        m->spare_conc.resize(m->conc.size());
        m->spare_bed.resize(m->bed.size());
        m->in1.resize(n_sites * IN1_SIZE);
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
    // Site k's IN1 is row k of the n x 17 matrix; the series reads the
    // steps of a site as S x 17 pages (here S = 1).
    for (std::size_t k = 0; k < N; ++k)
        for (int c = 0; c < IN1_SIZE; ++c) m->in1[c + IN1_SIZE * k] = in1[k + N * c];
    try {
        const int t = thread_count(threads, message, message_size);
        if (m->groups.empty()) {
            const SeriesFailure f =
                run_series_step(N, m->in1.data(), m->conc.data(), m->bed.data(), m->has_in2 ? m->IN2 : nullptr,
                                m->out3.data(), m->spare_conc.data(), m->spare_bed.data(), t);
            if (f.error) return report(f.error, message, message_size);
        } else {
            // Each group gathered, stepped and scattered; the failure of the
            // lowest site decides, and then no site changes.
            const CallMessage* error = nullptr;
            std::size_t failed_site = N;
            for (MudGroup& g : m->groups) {
                const std::size_t n = g.sites.size();
                for (std::size_t j = 0; j < n; ++j) {
                    const std::size_t k = g.sites[j];
                    std::memcpy(&g.in1[IN1_SIZE * j], &m->in1[IN1_SIZE * k], sizeof(double) * IN1_SIZE);
                    for (int c = 0; c < CLASS_COUNT; ++c) g.conc[j + n * c] = m->conc[k + N * c];
                    std::memcpy(&g.bed[BED_SIZE * j], &m->bed[BED_SIZE * k], sizeof(double) * BED_SIZE);
                }
                const SeriesFailure f = run_series_step(n, g.in1.data(), g.conc.data(), g.bed.data(), g.IN2,
                                                        g.out3.data(), g.out_conc.data(), g.out_bed.data(), t);
                if (f.error && g.sites[f.site - 1] < failed_site) {
                    error = f.error;
                    failed_site = g.sites[f.site - 1];
                }
            }
            if (error) return report(error, message, message_size);
            for (MudGroup& g : m->groups) {
                const std::size_t n = g.sites.size();
                for (std::size_t j = 0; j < n; ++j) {
                    const std::size_t k = g.sites[j];
                    std::memcpy(&m->out3[OUT3_SIZE * k], &g.out3[OUT3_SIZE * j], sizeof(double) * OUT3_SIZE);
                    for (int c = 0; c < CLASS_COUNT; ++c) m->spare_conc[k + N * c] = g.out_conc[j + n * c];
                    std::memcpy(&m->spare_bed[BED_SIZE * k], &g.out_bed[BED_SIZE * j], sizeof(double) * BED_SIZE);
                }
            }
        }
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
