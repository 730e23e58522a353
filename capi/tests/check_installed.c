/* A C99 program on the installed library, built with pkg-config alone:
 * the version, sand cases on one and several threads, a refusal with its
 * code, message and row, the named call, and mud sites stepped and refused. Exit status 0 when
 * every check holds. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <velmoran.h>

static int failures = 0;
#define CHECK(cond)                                                  \
    do {                                                             \
        if (!(cond)) {                                               \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                              \
        }                                                            \
    } while (0)

enum { N = 64, SITES = 4 };

int main(void) {
    static double in1[N * 15], a1[N * 16], a2[N * 26], b1[N * 16], b2[N * 26];
    char message[256];
    size_t r;
    int c, s;

    CHECK(strcmp(velmoran_version(), "version 0.91") == 0);
    /* The compile-time version is the linked library's. */
    CHECK(strcmp(velmoran_version(), "version " VELMORAN_VERSION_STRING) == 0);
    {
        char version_text[32];
        if (VELMORAN_VERSION_PATCH == 0)
            snprintf(version_text, sizeof version_text, "%d.%d", VELMORAN_VERSION_MAJOR, VELMORAN_VERSION_MINOR);
        else
            snprintf(version_text, sizeof version_text, "%d.%d.%d", VELMORAN_VERSION_MAJOR, VELMORAN_VERSION_MINOR,
                     VELMORAN_VERSION_PATCH);
        CHECK(strcmp(version_text, VELMORAN_VERSION_STRING) == 0);
    }
#if VELMORAN_VERSION_MAJOR != 0 || VELMORAN_VERSION_MINOR != 91
    CHECK(!"the macros are those of version 0.91");
#endif
    /* The header's sizes and element positions, which the build writes from
     * the layout table, are the numbers callers were compiled with. */
    CHECK(VELMORAN_IN1_SIZE == 17 && VELMORAN_CASE_COLUMNS == 15 && VELMORAN_OUT1_SIZE == 16 &&
          VELMORAN_OUT2_SIZE == 26 && VELMORAN_OUT3_SIZE == 5 && VELMORAN_CLASS_COUNT == 21 &&
          VELMORAN_BED_ROWS == 20 && VELMORAN_IN2_SIZE == 30);
    CHECK(VELMORAN_IN1_IOPT1 == 0 && VELMORAN_IN1_WATER_DEPTH == 1 && VELMORAN_IN1_TIME_STEP == 15 &&
          VELMORAN_IN1_ULVA_COVER == 16 && VELMORAN_OUT1_MASS_TRANSPORT_RATE == 13 &&
          VELMORAN_OUT2_WATER_DENSITY == 24 && VELMORAN_OUT3_FINAL_TOTAL_CONCENTRATION == 4 &&
          VELMORAN_BEDCHA_DRY_DENSITY == 2 && VELMORAN_IN2_OVERRIDE_SWITCH == 0);

    /* Depth 5 to 20 m, a current and waves, fine to coarse sand, the five formulas. */
    for (r = 0; r < N; ++r) {
        const double row[15] = {(double)(1 + r % 5), 5 + 0.25 * r, 0.2 + 0.01 * r, 1, 30,
                                (r % 3) * 0.7, 8, 75, 1.5e-4 + 1e-5 * r, 0, 0, 0, 2650, 35, 12};
        for (c = 0; c < 15; ++c) in1[r + N * c] = row[c];
    }
    CHECK(velmoran_run_cases(N, in1, a1, a2, 1, message, sizeof message) == VELMORAN_OK);
    CHECK(message[0] == '\0');
    CHECK(velmoran_run_cases(N, in1, b1, b2, 3, message, sizeof message) == VELMORAN_OK);
    CHECK(memcmp(a1, b1, sizeof a1) == 0 && memcmp(a2, b2, sizeof a2) == 0);
    {
        int moving = 0;
        for (r = 0; r < N; ++r) {
            CHECK(a1[r + N * 13] >= 0 && isfinite(a1[r + N * 13])); /* mass transport rate */
            moving += a1[r + N * 13] > 0;
            CHECK(a2[r + N * 24] > 1020 && a2[r + N * 24] < 1030); /* sea water density */
        }
        CHECK(moving > N / 2);
    }

    /* A mud row among sand cases: refused with its row, counted from 0;
     * nothing written. */
    in1[2] = 7;
    memset(b1, 0, sizeof b1);
    {
        ptrdiff_t refused = -7;
        CHECK(velmoran_run_cases_at(N, in1, b1, NULL, 0, message, sizeof message, &refused) ==
              VELMORAN_E_MUD_OPTION);
        CHECK(refused == 2);
        CHECK(strncmp(message, "row 2: IOPT1 = 7 is the mud algorithm", 37) == 0);
        CHECK(strcmp(velmoran_error_identifier(VELMORAN_E_MUD_OPTION), "velmoran:mudOption") == 0);
        CHECK(velmoran_error_identifier(1) == NULL); /* a retired code */
    }
    for (r = 0; r < N * 16; ++r) CHECK(b1[r] == 0);
    in1[2] = 3;

    /* The named call: row 2's case by name (the rest defaults, which the
     * rows hold), the same bits as the rows; a misspelt name with its hint. */
    {
        double q = -1, depth = in1[2 + N], grain = in1[2 + 8 * N], speed = in1[2 + 2 * N];
        double period = 8, height = in1[2 + 5 * N], dir = 30, wdir = 75, option = 3, t = 12;
        velmoran_input named[10] = {{"IOPT1", &option, 0},          {"water_depth", &depth, 1},
                                    {"current_speed", &speed, 1},   {"current_direction", &dir, 0},
                                    {"wave_height", &height, 0},    {"wave_period", &period, 0},
                                    {"wave_direction", &wdir, 0},   {"grain_diameter", &grain, 0},
                                    {"water_temperature", &t, 0},   {"salinity", NULL, 0}};
        velmoran_output result = {"mass_transport_rate", &q};
        int32_t code;
        ptrdiff_t refused;
        CHECK(velmoran_run_cases(N, in1, a1, NULL, 1, message, sizeof message) == VELMORAN_OK);
        CHECK(velmoran_cases_by_name(1, named, 9, &result, 1, &code, NULL, 1, message,
                                     sizeof message, &refused) == VELMORAN_OK);
        CHECK(memcmp(&q, &a1[2 + N * VELMORAN_OUT1_MASS_TRANSPORT_RATE], sizeof q) == 0);
        CHECK(refused == -1);
        named[9].name = "salinty";
        named[9].data = &t;
        CHECK(velmoran_cases_by_name(1, named, 10, &result, 1, NULL, NULL, 1, message,
                                     sizeof message, &refused) == VELMORAN_E_NAME);
        CHECK(strstr(message, "did you mean 'salinity'?") != NULL);
    }

    /* Mud sites: two layers, no suspension; an imposed stress that erodes. */
    {
        static double conc[SITES * 21], bed[SITES * 60], step[SITES * 17], out3[SITES * 5];
        static double conc1[SITES * 21], bed1[SITES * 60];
        velmoran_mud *sites;
        for (s = 0; s < SITES; ++s) {
            bed[60 * s + 1] = 0.02;
            bed[60 * s + 20] = 0.1;
            bed[60 * s + 21] = 0.4;
            bed[60 * s + 40] = 300;
            bed[60 * s + 41] = 500;
            step[s] = 10;                     /* IOPT1 */
            step[s + SITES * 1] = 5;          /* depth */
            step[s + SITES * 2] = 0.2 + 0.1 * s; /* imposed stress, Pa */
            step[s + SITES * 8] = 3e-5;       /* grain diameter, m (a mud) */
            step[s + SITES * 12] = 2650;
            step[s + SITES * 13] = 35;
            step[s + SITES * 14] = 10;
            step[s + SITES * 15] = 600;       /* time step, s */
        }
        bed[60 * 2 + 20] = 0;  /* site 3: no critical stress in row 1 */
        CHECK(velmoran_mud_create(SITES, conc, bed, NULL, message, sizeof message) == NULL);
        CHECK(strncmp(message, "site 2: the bed table fails the bed check", 41) == 0);
        bed[60 * 2 + 20] = 0.1;
        sites = velmoran_mud_create(SITES, conc, bed, NULL, message, sizeof message);
        CHECK(sites != NULL);
        if (!sites) return 1;
        CHECK(velmoran_mud_step(sites, step, out3, 0, message, sizeof message) == VELMORAN_OK);
        for (s = 0; s < SITES; ++s) {
            CHECK(out3[s + SITES * 3] > 0);  /* net erosion */
            CHECK(out3[s + SITES * 4] > 0);  /* suspended mud */
        }
        CHECK(velmoran_mud_state(sites, conc1, bed1) == VELMORAN_OK);
        step[1 + SITES * 15] = -600; /* site 1: a negative time step, its own NaN and flag */
        {
            ptrdiff_t refused = -7;
            int32_t flags[SITES];
            CHECK(velmoran_mud_step_flags(sites, step, out3, flags, 2, NULL, message, sizeof message,
                                          &refused) == VELMORAN_OK);
            CHECK(refused == -1);
            CHECK(flags[1] == 2);  /* input_impossible */
            CHECK(isnan(out3[1 + SITES * 3]));
            CHECK(flags[0] == 0 && out3[0 + SITES * 3] == out3[0 + SITES * 3]);
        }
        CHECK(strcmp(velmoran_error_identifier(VELMORAN_E_TIME_STEP), "velmoran:timeStep") == 0);
        CHECK(velmoran_mud_state(sites, conc, bed) == VELMORAN_OK);
        for (s = 0; s < 21; ++s) CHECK(conc[1 + SITES * s] == conc1[1 + SITES * s]); /* site 1 as it was */
        CHECK(memcmp(bed + 60, bed1 + 60, 60 * sizeof(double)) == 0);
        velmoran_mud_free(sites);
        velmoran_mud_free(NULL); /* does nothing, as free(NULL) */
    }
    if (failures == 0) printf("velmoran C library: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
