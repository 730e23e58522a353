/* Runs the recorded inputs through the C library (velmoran.h) and writes
 * every output of every successful call as a record file (see
 * record_python.py): the sand rows of sand.hex by velmoran_run_cases in
 * blocks, on 4 threads and on 1; the mud series of mud_series.hex by
 * velmoran_mud_create, _step (OUT3 and the surface after each step) and
 * _state after the last step.
 * Usage: record_capi REC_DIR OUT_FILE */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "velmoran.h"

/* Replays recorded doubles bit for bit: read_values turns hexadecimal words into doubles, main
   rearranges them into the layouts the library takes, and put_bits writes the results back as
   hexadecimal, so no decimal rounding enters on either side. All records go through the shared
   stream out, which main must open before put_bits runs. A refused call leaves a line marked
   refused in place of its values, and the run goes on with the next block or group. SITES and
   STEPS set both the array sizes and how many values a mud group takes from its file. */
enum { SITES = 8, STEPS = 24 };

static FILE *out;

/* Copies the bits instead of converting the value: 1.0 comes out as 3ff0000000000000, and the sign
   of a zero or the payload of a NaN is kept. */
static void put_bits(const char *call, const char *name, const double *v, size_t n) {
    fprintf(out, "%s\t%s\tx\t", call, name);
    for (size_t i = 0; i < n; ++i) {
        uint64_t b;
        memcpy(&b, &v[i], 8);
        fprintf(out, i ? " %016" PRIx64 : "%016" PRIx64, b);
    }
    fputc('\n', out);
}

/* Returns 0 at the first word that is absent or not hexadecimal, with the values before it already
   stored. White space is skipped, so line breaks in the file carry no meaning. */
static int read_values(FILE *f, double *v, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint64_t b;
        if (fscanf(f, "%16" SCNx64, &b) != 1) return 0;
        memcpy(&v[i], &b, 8);
    }
    return 1;
}

int main(int argc, char **argv) {
    if (argc != 3) { fprintf(stderr, "usage: record_capi REC_DIR OUT_FILE\n"); return 2; }
    char path[4096], msg[512], call[64];
    out = fopen(argv[2], "w");
    snprintf(path, sizeof path, "%s/sand.hex", argv[1]);
    FILE *f = fopen(path, "r");
    if (!out || !f) { perror("record_capi"); return 2; }
    /* The file must hold at least 100000 * 15 values, though the loops below run no more than its
       first 15000 rows. */
    size_t rows = 100000, block = 5000;
    double *rowwise = malloc(rows * 15 * sizeof(double));
    if (!read_values(f, rowwise, rows * 15)) { fprintf(stderr, "sand.hex too short\n"); return 2; }
    fclose(f);
    double *in1 = malloc(block * 15 * sizeof(double)), *o1 = malloc(block * 16 * sizeof(double)),
           *o2 = malloc(block * 26 * sizeof(double));
    /* Takes the values 4 and 1. Four threads run the blocks at 0, 5000 and 10000, one thread only
       the block at 0, so that block is recorded under both counts. */
    for (int threads = 4; threads >= 1; threads -= 3) {
        for (size_t first = 0; first < (threads == 4 ? 15000 : 5000); first += block) {
            /* column-major n x 15, as the module's matrix */
            for (size_t r = 0; r < block; ++r)
                for (int c = 0; c < 15; ++c) in1[c * block + r] = rowwise[(first + r) * 15 + c];
            snprintf(call, sizeof call, "cases%zu.threads%d", first, threads);
            if (velmoran_run_cases(block, in1, o1, o2, threads, msg, sizeof msg) != 0) {
                fprintf(out, "%s\t-\trefused\t\n", call);
                continue;
            }
            put_bits(call, "OUT1", o1, block * 16);
            put_bits(call, "OUT2", o2, block * 26);
        }
    }
    snprintf(path, sizeof path, "%s/mud_series.hex", argv[1]);
    f = fopen(path, "r");
    if (!f) { perror("record_capi"); return 2; }
    static double forcing[STEPS][SITES][17], conc[SITES][21], bed[SITES][60], in2[SITES][30];
    double step_in[17 * SITES], c0[SITES * 21], b0[60 * SITES], i2[SITES * 30], out3[SITES * 5],
        stress[SITES], density[SITES];
    int layers[SITES], flag;
    /* A group is a decimal flag followed by 3264 forcing, 168 conc, 480 bed and 240 in2 words. The
       loop ends when no further flag can be read. */
    for (int g = 0; fscanf(f, "%d", &flag) == 1; ++g) {
        if (!read_values(f, &forcing[0][0][0], sizeof forcing / 8) || !read_values(f, &conc[0][0], sizeof conc / 8) ||
            !read_values(f, &bed[0][0], sizeof bed / 8) || !read_values(f, &in2[0][0], sizeof in2 / 8)) {
            fprintf(stderr, "mud_series.hex: group %d too short\n", g);
            return 2;
        }
        for (int s = 0; s < SITES; ++s) {
            /* The site runs fastest in c0, i2 and step_in, but b0 keeps the 60 values of a site
               together: for s = 3 and k = 2 the index is 19 in c0 and 182 in b0. */
            for (int k = 0; k < 21; ++k) c0[k * SITES + s] = conc[s][k];
            for (int k = 0; k < 60; ++k) b0[s * 60 + k] = bed[s][k];
            for (int k = 0; k < 30; ++k) i2[k * SITES + s] = in2[s][k];
        }
        snprintf(call, sizeof call, "group%d", g);
        /* The in2 words are read even when the flag is 0, since the next group's flag stands after
           them; only the call leaves them out. */
        velmoran_mud *mud = velmoran_mud_create(SITES, c0, b0, flag ? i2 : NULL, msg, sizeof msg);
        if (!mud) { fprintf(out, "%s\t-\trefused\t\n", call); continue; }
        for (int t = 0; t < STEPS; ++t) {
            for (int s = 0; s < SITES; ++s)
                for (int k = 0; k < 17; ++k) step_in[k * SITES + s] = forcing[t][s][k];
            snprintf(call, sizeof call, "group%d.step%d", g, t);
            /* The argument before msg cycles through 1, 2, 3 within one series. */
            if (velmoran_mud_step(mud, step_in, out3, t % 3 + 1, msg, sizeof msg) != 0) {
                fprintf(out, "%s\t-\trefused\t\n", call);
                /* Ends the steps only: the state of the group is still recorded and mud is still
                   freed below. */
                break;
            }
            put_bits(call, "OUT3", out3, SITES * 5);
            velmoran_mud_surface(mud, stress, density, layers);
            put_bits(call, "surface.critical_stress", stress, SITES);
            put_bits(call, "surface.dry_density", density, SITES);
            fprintf(out, "%s\tsurface.layer_count\td\t", call);
            for (int s = 0; s < SITES; ++s) fprintf(out, s ? " %d" : "%d", layers[s]);
            fputc('\n', out);
        }
        /* Overwrites the starting values in c0 and b0, which the next group fills again. */
        velmoran_mud_state(mud, c0, b0);
        snprintf(call, sizeof call, "group%d.state", g);
        put_bits(call, "CONC", c0, SITES * 21);
        put_bits(call, "BEDCHA", b0, SITES * 60);
        velmoran_mud_free(mud);
    }
    fclose(f);
    /* Closing flushes the last buffered output, so a write that fails here becomes exit status 1. */
    return fclose(out) != 0;
}
