// The model's two BMI 2.0 components, SandTransport and MudBed, for C++,
// in the shared library libvelmoran_bmi.so.0: a framework opens the library
// (dlopen) and looks a factory up by its name (dlsym):
//
//   void* bmi_velmoran_sand_transport_create()    a new bmi::Bmi*
//   void* bmi_velmoran_mud_bed_create()
//   void  bmi_velmoran_sand_transport_destroy(void*)   deletes one
//   void  bmi_velmoran_mud_bed_destroy(void*)
//
// Initialize reads a YAML configuration (README, BMI); a failing call
// throws a std::runtime_error. Types are numpy's names, "float64" and
// "int32" (what a Python framework over the C++ component reads). This
// header and the BMI project's bmi.hxx may be included together; it cannot
// share a file with bmi.h, whose BMI_SUCCESS is a macro.
//
// Threads: distinct components may run at once on distinct threads; one
// component is used from one thread at a time. Use after destroy is
// undefined.
#ifndef VELMORAN_BMI_HXX
#define VELMORAN_BMI_HXX

// The BMI project's bmi.hxx when it is installed, else this library's copy
// (the same declarations under the same include guard).
#if defined(__has_include)
#if __has_include(<bmi.hxx>)
#include <bmi.hxx>
#else
#include "bmi.hxx"
#endif
#else
#include "bmi.hxx"
#endif

extern "C" {
// A new component, a bmi::Bmi* (nullptr when memory runs out).
void* bmi_velmoran_sand_transport_create();
void* bmi_velmoran_mud_bed_create();
// Deletes a component of the create above; nullptr does nothing.
void bmi_velmoran_sand_transport_destroy(void* model);
void bmi_velmoran_mud_bed_destroy(void* model);
}

#endif
