// The entry points of libvelmoran_bmi.so: the C++ factories
// (velmoran_bmi.hxx), and the C BMI (velmoran_bmi.h) as a thin adapter over
// the C++ components, each function a call of the bmi::Bmi method of the
// same name with exceptions turned into BMI_FAILURE.
//
// bmi.hxx first: bmi.h then defines BMI_SUCCESS as a macro, which would
// break bmi.hxx's constant of that name were it read after.
#include "bmi/velmoran_bmi.hpp"
#include "bmi/velmoran_bmi.hxx"
// (keep this order)
#include "bmi/velmoran_bmi.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace velmoran {
namespace {

// One message per thread, so a caller must ask for it on the thread whose call failed. A later
// success does not clear it.
thread_local std::string last_error;

// Gets the component back from the untyped pointer. `data` must have been stored as a bmi::Bmi*,
// since a cast from void* is right only for the type that went in. It throws, so call it inside
// guarded().
bmi::Bmi* model(Bmi* self) {
    if (!self || !self->data) throw BmiError("the component is not initialized (or is finalized)");
    return static_cast<bmi::Bmi*>(self->data);
}

// Runs `f`, BMI_SUCCESS; an exception is BMI_FAILURE with its message kept.
template <class F>
int guarded(F&& f) {
    // No exception may leave a function that C calls, so everything that can throw, the lookup by
    // model() included, belongs inside `f`.
    try {
        f();
        return BMI_SUCCESS;
    } catch (const std::exception& e) {
        // The text is copied because the exception object ends with its handler.
        last_error = e.what();
    } catch (...) {
        last_error = "an unknown failure";
    }
    return BMI_FAILURE;
}

// A text into a caller's buffer of `size` chars, cut to fit.
void copy_text(const std::string& s, char* into, std::size_t size) {
    if (!into) throw BmiError("a null text buffer");
    // One char is kept for the terminator: with a size of 2048, a text of 3000 chars is cut to
    // 2047 and the zero goes to into[2047]. `size` must be at least 1, or size - 1 would wrap
    // round.
    const std::size_t n = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(into, s.data(), n);
    into[n] = '\0';
}

// C's names of the components' types (the C++ components give numpy's).
std::string c_type(const std::string& t) {
    if (t == "float64") return "double";
    if (t == "int32") return "int";
    // Any other type name passes through unchanged.
    return t;
}

// The one function of the table that must know the concrete type, as it creates the object; the
// others reach it through bmi::Bmi's virtual methods.
template <class Component>
int initialize(Bmi* self, const char* config_file) {
    return guarded([&] {
        if (!self) throw BmiError("a null Bmi");
        if (!config_file) throw BmiError("initialize: a null configuration file name");
        // A struct that already holds a component keeps it, and Initialize runs again on that same
        // object. If the constructor throws, `data` is still null.
        if (!self->data) self->data = static_cast<bmi::Bmi*>(new Component());
        try {
            model(self)->Initialize(config_file);
        } catch (...) {
            // Nothing remains of a failed initialize: no finalize is owed.
            delete model(self);
            // With `data` null, later calls fail in model() instead of reaching the deleted
            // object, and initialize can be tried again with a new one. The rethrow lets guarded()
            // keep the original message.
            self->data = nullptr;
            throw;
        }
    });
}

// Ends the component but leaves the function table in place, so the struct can be initialized
// again. A second finalize in a row finds `data` null and returns BMI_FAILURE.
int finalize(Bmi* self) {
    return guarded([&] {
        bmi::Bmi* m = model(self);
        self->data = nullptr;
        delete m;  // the component's destructor frees what Finalize does
    });
}

// The component's state after a throw is whatever its method left; unlike initialize, a failure
// here does not delete it.
int update(Bmi* self) { return guarded([&] { model(self)->Update(); }); }
int update_until(Bmi* self, double then) { return guarded([&] { model(self)->UpdateUntil(then); }); }

// The C interface passes no buffer length, so the caller must provide BMI_MAX_COMPONENT_NAME
// chars. The other text getters rely on their own BMI_MAX_ sizes in the same way.
int get_component_name(Bmi* self, char* name) {
    return guarded([&] { copy_text(model(self)->GetComponentName(), name, BMI_MAX_COMPONENT_NAME); });
}
// `count` must point to an int, as only exceptions are turned into BMI_FAILURE. When the method
// throws, the assignment is never reached and the caller's value stays as it was; this holds for
// the other number getters too.
int get_input_item_count(Bmi* self, int* count) { return guarded([&] { *count = model(self)->GetInputItemCount(); }); }
int get_output_item_count(Bmi* self, int* count) {
    return guarded([&] { *count = model(self)->GetOutputItemCount(); });
}
// The caller allocates one buffer of BMI_MAX_VAR_NAME chars per name, the number coming from the
// matching item count function. A null entry throws after the names before it have been written.
void copy_names(const std::vector<std::string>& names, char** into) {
    if (!into) throw BmiError("a null list of name buffers");
    for (std::size_t k = 0; k < names.size(); ++k) copy_text(names[k], into[k], BMI_MAX_VAR_NAME);
}
int get_input_var_names(Bmi* self, char** names) {
    return guarded([&] { copy_names(model(self)->GetInputVarNames(), names); });
}
int get_output_var_names(Bmi* self, char** names) {
    return guarded([&] { copy_names(model(self)->GetOutputVarNames(), names); });
}

// `name` becomes a std::string on the way in, so here and in the functions below it must be a
// zero-terminated text, not null.
int get_var_grid(Bmi* self, const char* name, int* grid) {
    return guarded([&] { *grid = model(self)->GetVarGrid(name); });
}
// Goes through c_type, so a C caller reads "double" where the C++ method says "float64".
int get_var_type(Bmi* self, const char* name, char* type) {
    return guarded([&] { copy_text(c_type(model(self)->GetVarType(name)), type, BMI_MAX_TYPE_NAME); });
}
int get_var_units(Bmi* self, const char* name, char* units) {
    return guarded([&] { copy_text(model(self)->GetVarUnits(name), units, BMI_MAX_UNITS_NAME); });
}
int get_var_itemsize(Bmi* self, const char* name, int* size) {
    return guarded([&] { *size = model(self)->GetVarItemsize(name); });
}
// The size in bytes of the whole variable, by which a caller can allocate the buffer for
// get_value.
int get_var_nbytes(Bmi* self, const char* name, int* nbytes) {
    return guarded([&] { *nbytes = model(self)->GetVarNbytes(name); });
}
int get_var_location(Bmi* self, const char* name, char* location) {
    return guarded([&] { copy_text(model(self)->GetVarLocation(name), location, BMI_MAX_LOCATION_NAME); });
}

int get_current_time(Bmi* self, double* time) { return guarded([&] { *time = model(self)->GetCurrentTime(); }); }
int get_start_time(Bmi* self, double* time) { return guarded([&] { *time = model(self)->GetStartTime(); }); }
int get_end_time(Bmi* self, double* time) { return guarded([&] { *time = model(self)->GetEndTime(); }); }
int get_time_units(Bmi* self, char* units) {
    return guarded([&] { copy_text(model(self)->GetTimeUnits(), units, BMI_MAX_UNITS_NAME); });
}
int get_time_step(Bmi* self, double* time_step) { return guarded([&] { *time_step = model(self)->GetTimeStep(); }); }

// The component writes straight into `dest`; the adapter knows neither its length nor its type and
// checks neither.
int get_value(Bmi* self, const char* name, void* dest) { return guarded([&] { model(self)->GetValue(name, dest); }); }
// Hands on the component's own pointer without a copy. It must not be used after finalize, or
// after a failed initialize, since both delete the component.
int get_value_ptr(Bmi* self, const char* name, void** dest_ptr) {
    return guarded([&] { *dest_ptr = model(self)->GetValuePtr(name); });
}
// `inds` and `dest` must each hold `count` entries. Note the argument order: here `dest` comes
// before the indices, while in set_value_at_indices `src` comes last.
int get_value_at_indices(Bmi* self, const char* name, void* dest, int* inds, int count) {
    return guarded([&] { model(self)->GetValueAtIndices(name, dest, inds, count); });
}
int set_value(Bmi* self, const char* name, void* src) { return guarded([&] { model(self)->SetValue(name, src); }); }
int set_value_at_indices(Bmi* self, const char* name, int* inds, int count, void* src) {
    return guarded([&] { model(self)->SetValueAtIndices(name, inds, count, src); });
}

int get_grid_rank(Bmi* self, int grid, int* rank) { return guarded([&] { *rank = model(self)->GetGridRank(grid); }); }
int get_grid_size(Bmi* self, int grid, int* size) { return guarded([&] { *size = model(self)->GetGridSize(grid); }); }
int get_grid_type(Bmi* self, int grid, char* type) {
    return guarded([&] { copy_text(model(self)->GetGridType(grid), type, BMI_MAX_TYPE_NAME); });
}
// For shape, spacing and origin the caller's array needs one entry per dimension, as many as
// get_grid_rank gives.
int get_grid_shape(Bmi* self, int grid, int* shape) { return guarded([&] { model(self)->GetGridShape(grid, shape); }); }
int get_grid_spacing(Bmi* self, int grid, double* spacing) {
    return guarded([&] { model(self)->GetGridSpacing(grid, spacing); });
}
int get_grid_origin(Bmi* self, int grid, double* origin) {
    return guarded([&] { model(self)->GetGridOrigin(grid, origin); });
}
// A component that throws for a grid without such coordinates shows up here as BMI_FAILURE, with
// its reason in the last error; the same goes for the unstructured queries below.
int get_grid_x(Bmi* self, int grid, double* x) { return guarded([&] { model(self)->GetGridX(grid, x); }); }
int get_grid_y(Bmi* self, int grid, double* y) { return guarded([&] { model(self)->GetGridY(grid, y); }); }
int get_grid_z(Bmi* self, int grid, double* z) { return guarded([&] { model(self)->GetGridZ(grid, z); }); }
int get_grid_node_count(Bmi* self, int grid, int* count) {
    return guarded([&] { *count = model(self)->GetGridNodeCount(grid); });
}
int get_grid_edge_count(Bmi* self, int grid, int* count) {
    return guarded([&] { *count = model(self)->GetGridEdgeCount(grid); });
}
int get_grid_face_count(Bmi* self, int grid, int* count) {
    return guarded([&] { *count = model(self)->GetGridFaceCount(grid); });
}
// The array lengths follow from the counts: two nodes for each edge here, and one entry per face
// for get_grid_nodes_per_face.
int get_grid_edge_nodes(Bmi* self, int grid, int* edge_nodes) {
    return guarded([&] { model(self)->GetGridEdgeNodes(grid, edge_nodes); });
}
int get_grid_face_edges(Bmi* self, int grid, int* face_edges) {
    return guarded([&] { model(self)->GetGridFaceEdges(grid, face_edges); });
}
int get_grid_face_nodes(Bmi* self, int grid, int* face_nodes) {
    return guarded([&] { model(self)->GetGridFaceNodes(grid, face_nodes); });
}
int get_grid_nodes_per_face(Bmi* self, int grid, int* nodes_per_face) {
    return guarded([&] { model(self)->GetGridNodesPerFace(grid, nodes_per_face); });
}

// Fills the whole struct, so it must come before initialize: on a struct still holding a component
// it would overwrite the only pointer to it. The designated initializers must keep the order of
// the fields in bmi.h. Components differ only in their initialize.
template <class Component>
Bmi* register_component(Bmi* m) {
    // A null struct gives null back, with no message recorded.
    if (!m) return nullptr;
    *m = Bmi{
        .data = nullptr,
        .initialize = initialize<Component>,
        .update = update,
        .update_until = update_until,
        .finalize = finalize,
        .get_component_name = get_component_name,
        .get_input_item_count = get_input_item_count,
        .get_output_item_count = get_output_item_count,
        .get_input_var_names = get_input_var_names,
        .get_output_var_names = get_output_var_names,
        .get_var_grid = get_var_grid,
        .get_var_type = get_var_type,
        .get_var_units = get_var_units,
        .get_var_itemsize = get_var_itemsize,
        .get_var_nbytes = get_var_nbytes,
        .get_var_location = get_var_location,
        .get_current_time = get_current_time,
        .get_start_time = get_start_time,
        .get_end_time = get_end_time,
        .get_time_units = get_time_units,
        .get_time_step = get_time_step,
        .get_value = get_value,
        .get_value_ptr = get_value_ptr,
        .get_value_at_indices = get_value_at_indices,
        .set_value = set_value,
        .set_value_at_indices = set_value_at_indices,
        .get_grid_rank = get_grid_rank,
        .get_grid_size = get_grid_size,
        .get_grid_type = get_grid_type,
        .get_grid_shape = get_grid_shape,
        .get_grid_spacing = get_grid_spacing,
        .get_grid_origin = get_grid_origin,
        .get_grid_x = get_grid_x,
        .get_grid_y = get_grid_y,
        .get_grid_z = get_grid_z,
        .get_grid_node_count = get_grid_node_count,
        .get_grid_edge_count = get_grid_edge_count,
        .get_grid_face_count = get_grid_face_count,
        .get_grid_edge_nodes = get_grid_edge_nodes,
        .get_grid_face_edges = get_grid_face_edges,
        .get_grid_face_nodes = get_grid_face_nodes,
        .get_grid_nodes_per_face = get_grid_nodes_per_face,
    };
    return m;
}

}  // namespace
}  // namespace velmoran

extern "C" {

// The cast to bmi::Bmi* before the pointer turns into void* matches the cast in the destroy
// function. If memory runs out the result is null. Objects made here go back through destroy, not
// through the C table's finalize.
void* bmi_velmoran_sand_transport_create(void) {
    return static_cast<bmi::Bmi*>(new (std::nothrow) velmoran::SandTransport());
}
void* bmi_velmoran_mud_bed_create(void) { return static_cast<bmi::Bmi*>(new (std::nothrow) velmoran::MudBed()); }
// Deletes through the virtual destructor, so the component's own destructor runs; null is accepted
// and does nothing.
void bmi_velmoran_sand_transport_destroy(void* model) { delete static_cast<bmi::Bmi*>(model); }
void bmi_velmoran_mud_bed_destroy(void* model) { delete static_cast<bmi::Bmi*>(model); }

// Creates no component: `data` stays null until initialize, and any call before that returns
// BMI_FAILURE.
Bmi* register_bmi_velmoran_sand_transport(Bmi* model) {
    return velmoran::register_component<velmoran::SandTransport>(model);
}
Bmi* register_bmi_velmoran_mud_bed(Bmi* model) { return velmoran::register_component<velmoran::MudBed>(model); }

// Points into this thread's own string, so copy the text before another failing call on the thread
// replaces it. Before any failure it is empty.
const char* bmi_velmoran_last_error(void) { return velmoran::last_error.c_str(); }
// Puts a message from outside guarded() in the same per-thread place; null stores an empty text.
void bmi_velmoran_fail(const char* message) { velmoran::last_error = message ? message : ""; }

}  // extern "C"
