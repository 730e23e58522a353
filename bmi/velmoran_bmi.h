/* The model's two BMI 2.0 components, SandTransport and MudBed, for C, in
   the shared library libvelmoran_bmi.so.0: a framework opens the library
   (dlopen) and looks a registration function up by its name (dlsym):

     register_bmi_velmoran_sand_transport(Bmi *model)
     register_bmi_velmoran_mud_bed(Bmi *model)

   fill a Bmi struct (bmi.h: its data NULL and every function) and return
   it; initialize creates the component from a YAML configuration (README,
   BMI), finalize deletes it (a failed initialize leaves none, data NULL). A failing call returns BMI_FAILURE and
   bmi_velmoran_last_error() says why. Types are C's, "double" and "int".
   C++ has velmoran_bmi.hxx (the factories of bmi::Bmi components), Fortran
   the module bmi_velmoran; the three are one implementation.

   Threads: distinct components may run at once on distinct threads; one
   component is used from one thread at a time. A call after finalize
   fails; a call on a struct that was never registered is undefined. */
#ifndef VELMORAN_BMI_H
#define VELMORAN_BMI_H

/* The BMI project's bmi.h when it is installed, else this library's copy
   (the same declarations). */
#if defined(__has_include)
#if __has_include(<bmi.h>)
#include <bmi.h>
#else
#include "bmi.h"
#endif
#else
#include "bmi.h"
#endif

#if defined(__cplusplus)
extern "C" {
#endif

/* Fills `model` and returns it (NULL for a NULL model). */
Bmi *register_bmi_velmoran_sand_transport(Bmi *model);
Bmi *register_bmi_velmoran_mud_bed(Bmi *model);

/* The message of the last BMI_FAILURE on the calling thread ("" if none);
   valid until the thread's next failing call. */
const char *bmi_velmoran_last_error(void);
/* Sets that message: the Fortran module's failures of its own (an array of
   the wrong kind or size, a call before initialize). */
void bmi_velmoran_fail(const char *message);

#if defined(__cplusplus)
}
#endif

#endif
