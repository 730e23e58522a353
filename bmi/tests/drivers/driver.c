/* A framework's use of the C components: opens libvelmoran_bmi by its file
   name, finds each component's registration function by name, and drives
   it through the Bmi struct's functions alone, writing the drivers' common
   text (driver.cpp).
     driver_c LIBRARY SAND_CONFIG MUD_CONFIG OUT */
#include <dlfcn.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "velmoran/bmi/velmoran_bmi.h"

/* Loads the library, then runs both components through one sequence: main fills a Bmi struct by
   its registration function and hands it to drive, which initializes it, prints its description,
   alters two depths, advances it and finalizes it. print_values runs after each advance. The two
   statics below are shared by the helpers, so main sets them before the first BMI call. A BMI call
   that does not return BMI_SUCCESS ends the process with status 1. */
static FILE *out;
static const char *(*last_error)(void);

/* The do-while makes the macro a single statement, and #call puts the text of the failing call
   into the message. last_error is null when the library lacks that symbol; the message then ends
   empty. */
#define CHECK(call)                                                                  \
  do {                                                                               \
    if ((call) != BMI_SUCCESS) {                                                     \
      fprintf(stderr, "%s failed: %s\n", #call, last_error ? last_error() : "");     \
      exit(1);                                                                       \
    }                                                                                \
  } while (0)

/* Copies the bytes into an integer, which C allows where a pointer cast would break aliasing
   rules. 1.0 prints as 3FF0000000000000, and -0.0 stays distinct from 0.0, as rounded decimals
   might not. */
static void hex(double x) {
  uint64_t bits;
  memcpy(&bits, &x, sizeof bits);
  fprintf(out, " %016" PRIX64, bits);
}

/* The caller owns the array and its count buffers, and releases them with free_names and the same
   count. */
static char **name_list(int count) {
  char **names = malloc(sizeof(char *) * (size_t)count);
  int k;
  for (k = 0; k < count; ++k) names[k] = malloc(BMI_MAX_VAR_NAME);
  return names;
}

static void free_names(char **names, int count) {
  int k;
  for (k = 0; k < count; ++k) free(names[k]);
  free(names);
}

static void print_values(Bmi *m) {
  double t;
  int count, k, i;
  char **names;
  CHECK(m->get_current_time(m, &t));
  hex(t);
  fprintf(out, " time\n");
  CHECK(m->get_output_item_count(m, &count));
  names = name_list(count);
  CHECK(m->get_output_var_names(m, names));
  for (k = 0; k < count; ++k) {
    char type[BMI_MAX_TYPE_NAME];
    int nbytes, itemsize, n;
    CHECK(m->get_var_type(m, names[k], type));
    CHECK(m->get_var_nbytes(m, names[k], &nbytes));
    CHECK(m->get_var_itemsize(m, names[k], &itemsize));
    /* The number of values follows from the sizes: 96 bytes of 8-byte items give n = 12. */
    n = nbytes / itemsize;
    fprintf(out, "value %s", names[k]);
    /* The C interface calls the integer type "int", where the C++ driver tests for "int32". Other
       types are read as double. */
    if (strcmp(type, "int") == 0) {
      int *v = malloc((size_t)nbytes);
      CHECK(m->get_value(m, names[k], v));
      for (i = 0; i < n; ++i) fprintf(out, " %d", v[i]);
      free(v);
    } else {
      double *v = malloc((size_t)nbytes), two[2];
      void *live;
      int inds[2];
      CHECK(m->get_value(m, names[k], v));
      for (i = 0; i < n; ++i) hex(v[i]);
      /* The live array and two cells by index, the same numbers. */
      CHECK(m->get_value_ptr(m, names[k], &live));
      /* Last cell first, so a call that ignored the indices and copied from the start would show.
         n must be at least 1. */
      inds[0] = n - 1;
      inds[1] = 0;
      CHECK(m->get_value_at_indices(m, names[k], two, inds, 2));
      /* Comparing bytes lets a NaN match itself. A mismatch goes into the output text, so it also
         shows when the drivers' files are compared. */
      if (memcmp(live, v, (size_t)nbytes) != 0 || memcmp(&two[0], &v[n - 1], sizeof(double)) != 0 ||
          memcmp(&two[1], &v[0], sizeof(double)) != 0)
        fprintf(out, " MISMATCH");
      free(v);
    }
    fprintf(out, "\n");
  }
  free_names(names, count);
}

static void drive(Bmi *m, const char *config) {
  char text[BMI_MAX_COMPONENT_NAME], units[BMI_MAX_UNITS_NAME], location[BMI_MAX_LOCATION_NAME];
  int inputs, outputs, pass, k, grid, itemsize, nbytes, shape[2], rank, size;
  double spacing[2], origin[2], *x, *y, t, dt;
  /* Flat cell indices, so the configured grid needs at least seven cells. */
  int inds[2] = {1, 6};
  double depths[2] = {25.0, 3.0};
  CHECK(m->initialize(m, config));
  CHECK(m->get_component_name(m, text));
  fprintf(out, "component %s\n", text);
  CHECK(m->get_input_item_count(m, &inputs));
  CHECK(m->get_output_item_count(m, &outputs));
  fprintf(out, "inputs %d outputs %d\n", inputs, outputs);
  for (pass = 0; pass < 2; ++pass) {
    int count = pass == 0 ? inputs : outputs;
    char **names = name_list(count);
    CHECK((pass == 0 ? m->get_input_var_names : m->get_output_var_names)(m, names));
    for (k = 0; k < count; ++k) {
      CHECK(m->get_var_units(m, names[k], units));
      CHECK(m->get_var_grid(m, names[k], &grid));
      CHECK(m->get_var_itemsize(m, names[k], &itemsize));
      CHECK(m->get_var_nbytes(m, names[k], &nbytes));
      CHECK(m->get_var_location(m, names[k], location));
      fprintf(out, "%s %s [%s] grid %d itemsize %d nbytes %d %s\n", pass == 0 ? "input" : "output", names[k],
              units, grid, itemsize, nbytes, location);
    }
    free_names(names, count);
  }
  CHECK(m->get_grid_shape(m, 0, shape));
  CHECK(m->get_grid_type(m, 0, text));
  CHECK(m->get_grid_rank(m, 0, &rank));
  CHECK(m->get_grid_size(m, 0, &size));
  fprintf(out, "grid 0 %s rank %d size %d shape %d %d\n", text, rank, size, shape[0], shape[1]);
  CHECK(m->get_grid_spacing(m, 0, spacing));
  CHECK(m->get_grid_origin(m, 0, origin));
  /* shape is rows, then columns: for 3 by 4, x takes 4 values and y takes 3. */
  x = malloc(sizeof(double) * (size_t)shape[1]);
  y = malloc(sizeof(double) * (size_t)shape[0]);
  CHECK(m->get_grid_x(m, 0, x));
  CHECK(m->get_grid_y(m, 0, y));
  fprintf(out, "spacing origin x y");
  hex(spacing[0]);
  hex(spacing[1]);
  hex(origin[0]);
  hex(origin[1]);
  for (k = 0; k < shape[1]; ++k) hex(x[k]);
  for (k = 0; k < shape[0]; ++k) hex(y[k]);
  free(x);
  free(y);
  fprintf(out, "\ntimes");
  CHECK(m->get_start_time(m, &t));
  hex(t);
  CHECK(m->get_end_time(m, &t));
  hex(t);
  CHECK(m->get_time_step(m, &dt));
  hex(dt);
  CHECK(m->get_time_units(m, units));
  fprintf(out, " %s\n", units);
  /* Two cells of another depth: a deep one and a shallow one. */
  CHECK(m->set_value_at_indices(m, "sea_water__depth", inds, 2, depths));
  for (k = 0; k < 3; ++k) {
    CHECK(m->update(m));
    print_values(m);
  }
  CHECK(m->get_current_time(m, &t));
  /* Asks for a time between whole steps: with dt = 600, three updates reach 1800 and this call
     asks for 2100. */
  CHECK(m->update_until(m, t + 0.5 * dt));
  print_values(m);
  CHECK(m->finalize(m));
}

int main(int argc, char **argv) {
  const char *registrations[2] = {"register_bmi_velmoran_sand_transport", "register_bmi_velmoran_mud_bed"};
  void *library;
  int c;
  if (argc != 5) {
    fprintf(stderr, "usage: %s LIBRARY SAND_CONFIG MUD_CONFIG OUT\n", argv[0]);
    return 2;
  }
  /* RTLD_NOW makes an unresolved symbol fail here and not in a later call; RTLD_LOCAL keeps the
     library's names out of global lookup, so they are reached through this handle. */
  library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  *(void **)(&last_error) = dlsym(library, "bmi_velmoran_last_error");
  out = fopen(argv[4], "w");
  if (!out) return 1;
  for (c = 0; c < 2; ++c) {
    Bmi *(*registration)(Bmi *);
    Bmi model;
    *(void **)(&registration) = dlsym(library, registrations[c]);
    if (!registration) {
      fprintf(stderr, "%s: no %s\n", argv[1], registrations[c]);
      return 1;
    }
    registration(&model);
    /* Index 0 pairs the sand registration with argv[2], index 1 the mud one with argv[3]. */
    drive(&model, argv[2 + c]);
  }
  fclose(out);
  /* Comes after the last use of model and last_error, whose functions live in the library. */
  dlclose(library);
  return 0;
}
