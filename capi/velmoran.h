/* libvelmoran: the velmoran07m sediment-transport model for C, C++ and
 * Fortran callers. C99; no global state.
 *
 * Threads. What may run at once, from any threads:
 * - the sand-case functions (velmoran_run_cases*, velmoran_cases_by_name*),
 *   velmoran_version, velmoran_error_identifier, velmoran_error_message and
 *   velmoran_mud_create / _init*: they share nothing (each call's arrays
 *   are the caller's; an input array may be read by several calls at once);
 * - calls on distinct velmoran_mud handles.
 * One handle is used by one thread at a time: every call on it (a step,
 * velmoran_mud_state, _surface, _sites, _free) must finish before another
 * call on the same handle starts on another thread. A handle may move from
 * thread to thread when the caller orders the calls (a mutex, a join).
 * A step on a handle that another thread is stepping at that moment is
 * refused with VELMORAN_E_BUSY and changes nothing (one atomic
 * compare-exchange a step; the misuse is caught, not made safe: a state,
 * surface or free call beside a step is not caught). Undefined (data races,
 * wrong numbers): two threads calling on one handle at once otherwise, and
 * any use of a handle after velmoran_mud_free. velmoran_mud_free(NULL) does
 * nothing. The library's own worker threads (threads > 1) end before a call
 * returns; the cancel hook runs on the calling thread. VELMORAN_THREADS is
 * read at each call: changing the environment (setenv) while a call runs is
 * undefined, as for getenv.
 *
 * Matrices are column-major (element (r, c) of an n-row matrix at r + n*c);
 * the layouts of the rows are those of the module's IN1, OUT1, OUT2, OUT3,
 * CONC and BEDCHA (velmoran07 --layout). The named call takes the inputs
 * and results by the layout table's names instead.
 *
 * Every function that can fail returns 0 or one of the codes below, and then
 * writes the reason, always terminated and cut to message_size, into
 * `message` (which may be NULL when message_size is 0): one sentence that
 * names the element and counts rows, cases and sites from 0, as C does
 * ("row 3: IOPT1 = 7 is the mud algorithm, ..."). The _at and _ex forms and the
 * named call also write, into *refused_index (NULL: not wanted), the
 * 0-based row, case or site that was refused first, or -1 when the call ran
 * or its refusal is of the call as a whole. A call that fails writes no
 * output. On success `message` holds "" or a warning (an unusable
 * VELMORAN_THREADS, VELMORAN_W_THREADS). */
#ifndef VELMORAN_H
#define VELMORAN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define VELMORAN_API __attribute__((visibility("default")))
#else
#define VELMORAN_API
#endif

/* The sizes of the rows (VELMORAN_IN1_SIZE, VELMORAN_CASE_COLUMNS,
 * VELMORAN_OUT1_SIZE, VELMORAN_OUT2_SIZE, VELMORAN_OUT3_SIZE,
 * VELMORAN_CLASS_COUNT, VELMORAN_BED_ROWS, VELMORAN_IN2_SIZE) and the 0-based
 * positions of their elements (VELMORAN_IN1_WATER_DEPTH, ...), written by
 * the build from the model's layout table. */
#include "velmoran_sizes.h"

/* VELMORAN_VERSION_MAJOR, _MINOR, _PATCH and VELMORAN_VERSION_STRING
 * ("0.91"), written by the build from the project's version. */
#include "velmoran_version.h"

/* Return codes; velmoran_error_identifier(k) names the rule of code k
 * ("velmoran:<name>"). The numbers are those of earlier releases, so that
 * compiled callers keep working; the numbers left out are retired codes of
 * checks no C caller can fail (the array classes, sparse and complex
 * arrays, argument counts and the shapes of the module's arguments: 1-11,
 * 14-21, 23-26, 29-31, 33, 34), which no call returns any more. */
enum velmoran_status {
    VELMORAN_OK = 0,
    /* Retired: no call returns 12 or 13 since 0.91.x; a site's imposed
     * stress or time step that the step cannot use is that site's NaN
     * results and quality flag (velmoran_mud_step_flags). */
    VELMORAN_E_IMPOSED_STRESS = 12, /* velmoran:imposedStress */
    VELMORAN_E_TIME_STEP = 13,      /* velmoran:timeStep */
    VELMORAN_E_BED = 22,            /* velmoran:bed: a site's bed table has a value not finite or
                                       negative, or fails the bed check */
    VELMORAN_E_MUD_OPTION = 27,     /* velmoran:mudOption: a sand case or row of IOPT1 7 or 10 */
    VELMORAN_W_THREADS = 28,        /* velmoran:threads: VELMORAN_THREADS unusable (a warning,
                                       never returned) */
    VELMORAN_E_SAND_OPTION = 32,    /* velmoran:sandOption: a mud site whose IOPT1 is not 7 or 10 */
    VELMORAN_E_NULL_ARGUMENT = 35,  /* velmoran:nullArgument: a required pointer is NULL */
    VELMORAN_E_SIZE = 36,           /* velmoran:size: a count too large for memory */
    VELMORAN_E_MEMORY = 37,         /* velmoran:memory: out of memory or threads */
    VELMORAN_E_SHAPE = 38,          /* velmoran:shape: an array of the wrong shape (Fortran) */
    VELMORAN_E_NO_SITES = 39,       /* velmoran:count: a set of 0 mud sites */
    VELMORAN_E_MISSING = 40,        /* velmoran:missing: a named call without an input that has
                                       no default (water_depth, grain_diameter) */
    VELMORAN_E_WAVE_PERIOD = 41,    /* velmoran:wavePeriod: wave_height named without wave_period */
    VELMORAN_E_FORMULA = 42,        /* velmoran:formula: a named IOPT1 that is not 1 to 5 */
    VELMORAN_E_NAME = 43,           /* velmoran:name: a name that is no input or result, or twice */
    VELMORAN_E_CANCELLED = 44,      /* velmoran:cancelled: the caller's cancel hook stopped the call
                                       (the _ex forms; see velmoran_cancel) */
    VELMORAN_E_CONCENTRATION = 45,  /* velmoran:concentration: a site's suspended mud not finite
                                       or negative */
    VELMORAN_E_PARAMETER = 46,      /* velmoran:parameter: an IN2 override outside its range */
    VELMORAN_E_BUSY = 47,           /* velmoran:busy: a step on a handle that another thread is
                                       stepping (see Threads above) */
    VELMORAN_STATUS_COUNT = 48
};
/* The former names of codes that stay. */
#define VELMORAN_E_BEDCHA_INCORRECT VELMORAN_E_BED
#define VELMORAN_E_COHESIVE_MATRIX VELMORAN_E_MUD_OPTION
#define VELMORAN_E_STEPS_IN1_OPTION VELMORAN_E_SAND_OPTION

/* The module's version string, "version " and the library's version
 * (pkg-config --modversion velmoran), e.g. "version 0.91". */
VELMORAN_API const char *velmoran_version(void);

/* The identifier of a return code ("velmoran:timeStep", ...), "" for 0,
 * NULL for a code that is none of the above (a retired one included). */
VELMORAN_API const char *velmoran_error_identifier(int code);
/* The rule of a return code in one sentence, without the row or site that
 * a call's message names; NULL as above. */
VELMORAN_API const char *velmoran_error_message(int code);

/* The cancel hook of the long calls (the _ex forms): while the call runs,
 * on threads of its own, the calling thread calls cancelled(data) once
 * before the work begins and then every VELMORAN_CANCEL_POLL_MS
 * milliseconds, always on the calling thread, never on the library's
 * threads. A non-zero return stops the call: the workers stop at the end of
 * the chunk of cases or sites they are in (a few milliseconds of work), are
 * joined, and the call returns VELMORAN_E_CANCELLED, within
 * VELMORAN_CANCEL_POLL_MS plus one chunk of the request. A cancelled call
 * of cases has written a part of its outputs, which are not to be used; a
 * cancelled mud step leaves every site as it was before the call (out3
 * partly written). The hook is the caller's own state (the library keeps
 * none): a flag that a signal handler sets, a deadline, a user's button. A
 * NULL hook, or a NULL `cancelled`, runs the call as the forms without a
 * hook do. A call refused by its checks returns the refusal, not
 * VELMORAN_E_CANCELLED. */
#define VELMORAN_CANCEL_POLL_MS 5
typedef struct velmoran_cancel {
    int (*cancelled)(void *data); /* non-zero: stop the call */
    void *data;                   /* passed to cancelled */
} velmoran_cancel;

/* n sand cases, row k of in1 (n x 15: IOPT1 and the forcing, the first 15
 * elements of IN1) the inputs of case k; out1 n x 16 and out2 n x 26 (either
 * may be NULL: not wanted) its results. IOPT1 is truncated toward zero and a
 * value that is no option runs formula 1; a mud option (7 or 10) is refused
 * (VELMORAN_E_MUD_OPTION: the mud runs at mud sites, velmoran_mud_step).
 * Results are bit for bit those of the module for any thread count.
 * threads: 1 to 1024 (more is 1024), or 0 (or less) for the default
 * (VELMORAN_THREADS or the CPUs the process may run on). n = 0 does
 * nothing. */
VELMORAN_API int velmoran_run_cases(size_t n, const double *in1, double *out1, double *out2,
                                    int threads, char *message, size_t message_size);
/* The same, with the first refused row in *refused_index. */
VELMORAN_API int velmoran_run_cases_at(size_t n, const double *in1, double *out1, double *out2,
                                       int threads, char *message, size_t message_size,
                                       ptrdiff_t *refused_index);
/* The same, stopped by `cancel` (may be NULL). */
VELMORAN_API int velmoran_run_cases_ex(size_t n, const double *in1, double *out1, double *out2,
                                       int threads, const velmoran_cancel *cancel, char *message,
                                       size_t message_size, ptrdiff_t *refused_index);

/* One input of the named call: case k reads data[k * stride] (stride in
 * doubles; 0 gives every case the one value data[0]). */
typedef struct velmoran_input {
    const char *name; /* a case input of the layout table: "water_depth", ... */
    const double *data;
    ptrdiff_t stride;
} velmoran_input;

/* One result of the named call: data[k] receives it for case k (n values). */
typedef struct velmoran_output {
    const char *name; /* a result of the layout table, OUT1's or OUT2's: "mass_transport_rate", ... */
    double *data;     /* NULL: not wanted */
} velmoran_output;

/* The typed call: n sand cases from the inputs by name (velmoran07 --layout
 * lists them, with their units); an input not named takes its default (IOPT1
 * 1, no current, no waves, quartz in sea water of salinity 35 at 10 deg C,
 * ...), except water_depth and grain_diameter, which must be given
 * (VELMORAN_E_MISSING). IOPT1, when given, must be a formula 1 to 5
 * (VELMORAN_E_FORMULA; 7 or 10 is VELMORAN_E_MUD_OPTION). A name that is no
 * input or result, or a name given twice, is VELMORAN_E_NAME, and the
 * message gives the nearest name ("did you mean 'water_depth'?").
 * bedform_code and quality_flag (n each, or NULL) receive the bedform code
 * and the quality flag bits of each case. Each case runs only the steps the
 * results asked for read; every result is bit for bit velmoran_run_cases'.
 * threads as there; n = 0 does nothing. */
VELMORAN_API int velmoran_cases_by_name(size_t n, const velmoran_input *inputs, size_t n_inputs,
                                        const velmoran_output *outputs, size_t n_outputs,
                                        int32_t *bedform_code, int32_t *quality_flag,
                                        int threads, char *message, size_t message_size,
                                        ptrdiff_t *refused_index);
/* The same, stopped by `cancel` (may be NULL). */
VELMORAN_API int velmoran_cases_by_name_ex(size_t n, const velmoran_input *inputs, size_t n_inputs,
                                           const velmoran_output *outputs, size_t n_outputs,
                                           int32_t *bedform_code, int32_t *quality_flag,
                                           int threads, const velmoran_cancel *cancel,
                                           char *message, size_t message_size,
                                           ptrdiff_t *refused_index);

/* Mud beds at n_sites sites, each advanced one time step at a time as the
 * module advances CONC and BEDCHA fed back from call to call. */
typedef struct velmoran_mud velmoran_mud;

/* conc0: n_sites x 21, the suspended mud of each site (kg/m^3); bed0:
 * 20 x 3 x n_sites, each site's BEDCHA (layer top depth m, critical erosion
 * stress Pa, dry density kg/m^3; unused rows 0); in2: NULL or n_sites x 30,
 * row k the module's IN2 of site k. Returns NULL, with the message naming
 * the first refused site and element, when a state is refused: a
 * concentration not finite or negative (VELMORAN_E_CONCENTRATION), a bed
 * value not finite or negative or a bed that fails the bed check
 * (VELMORAN_E_BED), an IN2 override (read when its element 1 is not 0)
 * other than -999 outside its parameter's range (VELMORAN_E_PARAMETER:
 * densities and rates positive, PRS in 0 to 1, RHOMUD and DPROFA in
 * (0, 4000) kg/m^3; the IN2 table of velmoran07 --help); or when n_sites
 * is 0 or memory runs out. */
VELMORAN_API velmoran_mud *velmoran_mud_create(size_t n_sites, const double *conc0,
                                               const double *bed0, const double *in2,
                                               char *message, size_t message_size);
/* The same with the return code: *sites is the new object, or NULL. */
VELMORAN_API int velmoran_mud_init(velmoran_mud **sites, size_t n_sites, const double *conc0,
                                   const double *bed0, const double *in2, char *message,
                                   size_t message_size);
/* The same, with the first site of a refused bed in *refused_index. */
VELMORAN_API int velmoran_mud_init_at(velmoran_mud **sites, size_t n_sites, const double *conc0,
                                      const double *bed0, const double *in2, char *message,
                                      size_t message_size, ptrdiff_t *refused_index);

/* One step at every site: in1 is n_sites x 17, row k the module's IN1 of
 * site k (IOPT1 7, or 10 with the imposed bed shear stress in Pa in column
 * 2, VELMORAN_IN1_CURRENT_SPEED); out3 (n_sites x 5, or NULL) receives the
 * OUT3 of each site. Each site's result is bit for bit the module's call
 * velmoran07m(IN1, CONC, BEDCHA[, IN2]) on its state.
 * A site whose forcing the step cannot use (a NaN, an impossible value such
 * as a depth that is not positive, a time step that is not finite and
 * positive, under IOPT1 = 10 an imposed stress that is not finite or is
 * negative) gets NaN in out3, keeps its state, and its quality flag says
 * why (velmoran_mud_step_flags); the other sites step as they would alone.
 * A step whose state would come out failing the checks of
 * velmoran_mud_create is undone the same way, so the state always passes
 * them. Only an option that is not 7 or 10 refuses the call
 * (VELMORAN_E_SAND_OPTION, the first such site in site order); a refused
 * step changes no site. */
VELMORAN_API int velmoran_mud_step(velmoran_mud *sites, const double *in1, double *out3,
                                   int threads, char *message, size_t message_size);
/* The same, with the first refused site in *refused_index. */
VELMORAN_API int velmoran_mud_step_at(velmoran_mud *sites, const double *in1, double *out3,
                                      int threads, char *message, size_t message_size,
                                      ptrdiff_t *refused_index);
/* The same, stopped by `cancel` (may be NULL): a cancelled step leaves
 * every site's state as it was. */
VELMORAN_API int velmoran_mud_step_ex(velmoran_mud *sites, const double *in1, double *out3,
                                      int threads, const velmoran_cancel *cancel, char *message,
                                      size_t message_size, ptrdiff_t *refused_index);

/* The same, with each site's quality flag in quality_flag (n_sites int32,
 * or NULL): 0 for a step within every stated limit, else the bits of the
 * named call's quality_flag: 1 input_missing (a NaN the step reads), 2
 * input_impossible (a value no physical step can have, or a step undone
 * because its state would fail the checks), 8 seawater_outside_fit, ...
 * (velmoran07 --help). A second thread that steps the handle while a step
 * runs gets VELMORAN_E_BUSY and changes nothing. */
VELMORAN_API int velmoran_mud_step_flags(velmoran_mud *sites, const double *in1, double *out3,
                                         int32_t *quality_flag, int threads,
                                         const velmoran_cancel *cancel, char *message,
                                         size_t message_size, ptrdiff_t *refused_index);

/* The state: conc n_sites x 21 and bed 20 x 3 x n_sites (either may be
 * NULL). Returns 0, or VELMORAN_E_NULL_ARGUMENT for a NULL `sites`. */
VELMORAN_API int velmoran_mud_state(const velmoran_mud *sites, double *conc, double *bed);

/* The surface layer of every site (row 1 of its BEDCHA): critical erosion
 * stress (Pa) and dry density (kg/m^3), and the number of layers; each
 * array n_sites long, or NULL. */
VELMORAN_API int velmoran_mud_surface(const velmoran_mud *sites, double *critical_stress,
                                      double *dry_density, int *layer_count);

/* Number of sites; 0 for NULL. */
VELMORAN_API size_t velmoran_mud_sites(const velmoran_mud *sites);

/* Frees the handle and its state; NULL does nothing. The handle is not to
 * be used afterwards, nor freed twice. */
VELMORAN_API void velmoran_mud_free(velmoran_mud *sites);

#ifdef __cplusplus
}
#endif

#endif
