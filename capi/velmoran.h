/* libvelmoran: the velmoran07m sediment-transport model for C, C++ and
 * Fortran callers. C99; no global state: every function may be called from
 * any thread, on distinct velmoran_mud objects at the same time.
 *
 * Matrices are column-major (element (r, c) of an n-row matrix at r + n*c),
 * as the module velmoran07m stores them; layouts of the rows are those of the
 * module's IN1, OUT1, OUT2, OUT3, CONC and BEDCHA (velmoran07 --layout).
 *
 * Every function that can fail returns 0 or one of the codes below, and then
 * writes the module's message, always terminated and cut to message_size,
 * into `message` (which may be NULL when message_size is 0). A call that
 * fails writes no output. On success `message` holds "" or a warning (an
 * unusable VELMORAN_THREADS, VELMORAN_W_THREADS). */
#ifndef VELMORAN_H
#define VELMORAN_H

#include <stddef.h>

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

/* Return codes, one per identifier of the module's messages (code k is the
 * identifier velmoran_error_identifier(k) returns), then the series' own
 * ("velmoran07m_steps:<name>"), then the library's ("velmoran:<name>"). */
enum velmoran_status {
    VELMORAN_OK = 0,
    VELMORAN_E_INPUT_COUNT = 1,       /* velmoran07m:inputCount */
    VELMORAN_E_OUTPUT_COUNT = 2,      /* velmoran07m:outputCount */
    VELMORAN_E_IN1_CLASS = 3,         /* velmoran07m:IN1class */
    VELMORAN_E_IN1_SPARSE = 4,        /* velmoran07m:IN1sparse */
    VELMORAN_E_IN1_COMPLEX = 5,       /* velmoran07m:IN1complex */
    VELMORAN_E_IN1_SIZE = 6,          /* velmoran07m:IN1size */
    VELMORAN_E_IN1_COLUMNS = 7,       /* velmoran07m:IN1columns */
    VELMORAN_E_MATRIX_INPUTS = 8,     /* velmoran07m:matrixInputs */
    VELMORAN_E_MATRIX_OUTPUTS = 9,    /* velmoran07m:matrixOutputs */
    VELMORAN_E_COHESIVE_INPUTS = 10,  /* velmoran07m:cohesiveInputs */
    VELMORAN_E_COHESIVE_IN1_SIZE = 11, /* velmoran07m:cohesiveIN1size */
    VELMORAN_E_IMPOSED_STRESS = 12,   /* velmoran07m:imposedStress */
    VELMORAN_E_TIME_STEP = 13,        /* velmoran07m:timeStep */
    VELMORAN_E_CONC_CLASS = 14,       /* velmoran07m:CONCclass */
    VELMORAN_E_CONC_SPARSE = 15,      /* velmoran07m:CONCsparse */
    VELMORAN_E_CONC_COMPLEX = 16,     /* velmoran07m:CONCcomplex */
    VELMORAN_E_CONC_SIZE = 17,        /* velmoran07m:CONCsize */
    VELMORAN_E_BEDCHA_CLASS = 18,     /* velmoran07m:BEDCHAclass */
    VELMORAN_E_BEDCHA_SPARSE = 19,    /* velmoran07m:BEDCHAsparse */
    VELMORAN_E_BEDCHA_COMPLEX = 20,   /* velmoran07m:BEDCHAcomplex */
    VELMORAN_E_BEDCHA_SIZE = 21,      /* velmoran07m:BEDCHAsize */
    VELMORAN_E_BEDCHA_INCORRECT = 22, /* velmoran07m:BEDCHAincorrect */
    VELMORAN_E_IN2_CLASS = 23,        /* velmoran07m:IN2class */
    VELMORAN_E_IN2_SPARSE = 24,       /* velmoran07m:IN2sparse */
    VELMORAN_E_IN2_COMPLEX = 25,      /* velmoran07m:IN2complex */
    VELMORAN_E_IN2_SIZE = 26,         /* velmoran07m:IN2size */
    VELMORAN_E_COHESIVE_MATRIX = 27,  /* velmoran07m:cohesiveMatrix */
    VELMORAN_W_THREADS = 28,          /* velmoran07m:threads (a warning, never returned) */
    VELMORAN_E_STEPS_INPUT_COUNT = 29,  /* velmoran07m_steps:inputCount */
    VELMORAN_E_STEPS_OUTPUT_COUNT = 30, /* velmoran07m_steps:outputCount */
    VELMORAN_E_STEPS_IN1_SIZE = 31,     /* velmoran07m_steps:IN1size */
    VELMORAN_E_STEPS_IN1_OPTION = 32,   /* velmoran07m_steps:IN1option: a step row not IOPT1 7 or 10 */
    VELMORAN_E_STEPS_CONC0_SIZE = 33,   /* velmoran07m_steps:CONC0size */
    VELMORAN_E_STEPS_BEDCHA0_SIZE = 34, /* velmoran07m_steps:BEDCHA0size */
    VELMORAN_E_NULL_ARGUMENT = 35,      /* velmoran:nullArgument: a required pointer is NULL */
    VELMORAN_E_SIZE = 36,               /* velmoran:size: a count too large for memory */
    VELMORAN_E_MEMORY = 37,             /* velmoran:memory: out of memory or threads */
    VELMORAN_E_SHAPE = 38,              /* velmoran:shape: an array of the wrong shape (Fortran) */
    VELMORAN_E_NO_SITES = 39,           /* velmoran:noSites: a set of 0 mud sites */
    VELMORAN_STATUS_COUNT = 40
};

/* The module's version string, "version " and the library's version
 * (pkg-config --modversion velmoran), e.g. "version 0.91". */
VELMORAN_API const char *velmoran_version(void);

/* The identifier of a return code ("velmoran07m:IN1size", ...), "" for 0,
 * NULL for a code that is none of the above. */
VELMORAN_API const char *velmoran_error_identifier(int code);
/* The message of a return code, as the calls write it; NULL as above. */
VELMORAN_API const char *velmoran_error_message(int code);

/* n sand cases, as the module's matrix call velmoran07m(IN1) with two
 * outputs: in1 is n x 15 (the first 15 IN1 elements of each case; a mud
 * option, IOPT1 7 or 10, is refused), out1 n x 16 and out2 n x 26 (either
 * may be NULL: not wanted). Results are bit for bit those of the module for
 * any thread count. threads: 1 to 1024 (more is 1024), or 0 (or less) for
 * the module's default (VELMORAN_THREADS or the CPUs the process may run
 * on). n = 0 does nothing. n = 1 is the module's call with one vector, with
 * its checks. */
VELMORAN_API int velmoran_run_cases(size_t n, const double *in1, double *out1, double *out2,
                                    int threads, char *message, size_t message_size);

/* Mud beds at n_sites sites, each advanced one time step at a time as the
 * module advances CONC and BEDCHA fed back from call to call. */
typedef struct velmoran_mud velmoran_mud;

/* conc0: n_sites x 21, the suspended mud of each site (kg/m^3); bed0:
 * 20 x 3 x n_sites, each site's BEDCHA (layer top depth m, critical erosion
 * stress Pa, dry density kg/m^3; unused rows 0); in2: NULL or n_sites x 30,
 * row k the module's IN2 of site k. Returns NULL, with the message, when a
 * bed is refused (or n_sites is 0, or memory runs out). */
VELMORAN_API velmoran_mud *velmoran_mud_create(size_t n_sites, const double *conc0,
                                               const double *bed0, const double *in2,
                                               char *message, size_t message_size);
/* The same with the return code: *sites is the new object, or NULL. */
VELMORAN_API int velmoran_mud_init(velmoran_mud **sites, size_t n_sites, const double *conc0,
                                   const double *bed0, const double *in2, char *message,
                                   size_t message_size);

/* One step at every site: in1 is n_sites x 17, row k the module's IN1 of
 * site k (IOPT1 7 or 10); out3 (n_sites x 5, or NULL) receives the OUT3 of
 * each site. Each site's result is bit for bit the module's call
 * velmoran07m(IN1, CONC, BEDCHA[, IN2]) on its state. A refused step (the
 * first refused site in site order decides the message) changes no site. */
VELMORAN_API int velmoran_mud_step(velmoran_mud *sites, const double *in1, double *out3,
                                   int threads, char *message, size_t message_size);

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

VELMORAN_API void velmoran_mud_free(velmoran_mud *sites);

#ifdef __cplusplus
}
#endif

#endif
