// A library of one component (libvelmoran_bmi_sand_transport.so,
// libvelmoran_bmi_mud_bed.so) under the single-component names frameworks
// look up when their configuration names none: bmi_model_create and
// bmi_model_destroy (C++, a bmi::Bmi* as void*) and register_bmi (C). Each
// forwards to libvelmoran_bmi's entry points of its component, built with
// VELMORAN_COMPONENT sand_transport or mud_bed.
#include "bmi/velmoran_bmi.hxx"
// (after bmi.hxx, whose BMI_SUCCESS constant the macro of bmi.h would break)
#include "bmi/velmoran_bmi.h"

#define VELMORAN_PASTE(a, b, c) a##b##c
#define VELMORAN_JOIN(a, b, c) VELMORAN_PASTE(a, b, c)  // b expanded first
#define VELMORAN_ENTRY(prefix, suffix) VELMORAN_JOIN(prefix, VELMORAN_COMPONENT, suffix)

extern "C" {

void* bmi_model_create() { return VELMORAN_ENTRY(bmi_velmoran_, _create)(); }
void bmi_model_destroy(void* model) { VELMORAN_ENTRY(bmi_velmoran_, _destroy)(model); }
Bmi* register_bmi(Bmi* model) { return VELMORAN_ENTRY(register_bmi_velmoran_, )(model); }

}  // extern "C"
