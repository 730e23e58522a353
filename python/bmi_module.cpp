// The Python extension velmoran._bmi: the BMI components of bmi/ (C++) on
// numpy arrays, which python/velmoran/bmi.py wraps in bmipy's class. Every
// answer is the C++ component's; this file only moves arrays: get_value
// into the caller's array, get_value_ptr as a view of the component's own
// buffer (which keeps the buffer alive), set_value from any array numpy can
// read as the variable's type. Steps run with the GIL released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bmi/velmoran_bmi.hpp"

namespace py = pybind11;

namespace {

using velmoran::BmiError;
using velmoran::BmiGridComponent;
using Variable = BmiGridComponent::Variable;

// The package's exception classes (velmoran.bmi.BmiError,
// velmoran.VelmoranError), given once by velmoran.bmi.
PyObject* bmi_error_type = nullptr;
// Both pointers own one reference to their class and are null until set_errors runs; raise() falls
// back on ValueError while they are.
PyObject* refused_type = nullptr;

// release() hands each object's reference over to the raw pointer, so the classes stay alive for
// as long as the module may raise them. A second call first drops the references of the earlier
// one; Py_XDECREF accepts the null pointers of the first call.
void set_errors(py::object bmi_error, py::object refused) {
    Py_XDECREF(bmi_error_type);
    Py_XDECREF(refused_type);
    bmi_error_type = bmi_error.release().ptr();
    refused_type = refused.release().ptr();
}

// Sets Python's error indicator and returns; it throws nothing in C++. The exception translator
// below calls it, and pybind11 then reports the pending error to the interpreter.
void raise(PyObject* type, const py::tuple& args) {
    if (!type) {
        // The message is the last entry in both forms the translator passes: (identifier, text)
        // and (text).
        PyErr_SetString(PyExc_ValueError, py::str(args[args.size() - 1]).cast<std::string>().c_str());
        return;
    }
    // The tuple is unpacked, so the class is called with the identifier and the text as separate
    // arguments, not with one tuple.
    py::object e = py::reinterpret_borrow<py::object>(type)(*args);
    PyErr_SetObject(type, e.ptr());
}

// Thrown as a C++ exception, which the translator turns into the package's BmiError. Being
// noreturn, it can end a branch in a function that returns a value.
[[noreturn]] void refuse(BmiGridComponent& c, const std::string& what) {
    throw BmiError(c.GetComponentName() + ": " + what);
}

py::dtype dtype_of(const Variable& v) {
    return v.is_int ? py::dtype::of<std::int32_t>() : py::dtype::of<double>();
}

// The variable's own buffer as a 1-D array; the array holds the buffer.
py::array view(const Variable& v) {
    // A second shared_ptr on the heap, not a bare pointer: the array then shares ownership of the
    // buffer, whatever the component later does with its own. The capsule deletes it when the last
    // array that refers to it goes.
    auto* keep = new std::shared_ptr<void>(v.storage);
    py::capsule owner(keep, [](void* p) { delete static_cast<std::shared_ptr<void>*>(p); });
    // Naming an owner is what makes this a view. Without a base object pybind11 would copy the
    // data, and writes through the array would not reach the component.
    return py::array(dtype_of(v), {static_cast<py::ssize_t>(v.count)},
                     {static_cast<py::ssize_t>(v.item_size())}, v.data(), owner);
}

// A list is refused, not converted: the conversion would make a new array, and the results written
// there would never reach the caller.
py::array as_array(BmiGridComponent& c, const py::object& a, const std::string& what) {
    if (!py::isinstance<py::array>(a)) refuse(c, what + " must be a numpy array");
    return py::reinterpret_borrow<py::array>(a);
}

// Whether the component may write straight into the memory of `a`: same item type, not big-endian,
// contiguous in row-major order and writeable. A float32 array or a slice such as a[::2] fails
// this and is filled through numpy's copyto.
bool direct(const py::array& a, const Variable& v) {
    // The dtype by number and byte order: an equal dtype need not be the same object.
    return a.dtype().num() == dtype_of(v).num() && a.dtype().byteorder() != '>' &&
           (a.flags() & py::array::c_style) && a.writeable();
}

// Flat indices, 0-based, each within the variable.
std::vector<int> indices(BmiGridComponent& c, const Variable& v, const py::object& inds) {
    // Indices of any shape are accepted and read in row-major order.
    auto a = py::array_t<long long, py::array::c_style | py::array::forcecast>::ensure(inds);
    if (!a) {
        // The failure is reported as a BmiError instead, so no Python error may stay pending when
        // the C++ exception is thrown.
        PyErr_Clear();
        refuse(c, "the indices for '" + v.name + "' must be integers");
    }
    std::vector<int> out(static_cast<std::size_t>(a.size()));
    const long long* p = a.data();
    for (std::size_t k = 0; k < out.size(); ++k) {
        // With 12 items, 0 to 11 pass and 12 is refused. So is -1, which does not count from the
        // end as in numpy. The test is made on the 64-bit value, before the narrowing to int below
        // could turn a huge index into a small one.
        if (p[k] < 0 || static_cast<unsigned long long>(p[k]) >= v.count)
            refuse(c, "the index " + std::to_string(p[k]) + " is outside '" + v.name + "' (0 to " +
                          std::to_string(v.count - 1) + ")");
        out[k] = static_cast<int>(p[k]);
    }
    return out;
}

// `src` as a contiguous array of the variable's type.
py::array values(BmiGridComponent& c, const Variable& v, const py::object& src, const char* call) {
    // An array that already has the type and layout comes back without a copy, so the result may
    // be the caller's own memory. The callers keep it in a local while the component reads from
    // its pointer.
    py::array a;
    if (v.is_int)
        a = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>::ensure(src);
    else
        a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(src);
    if (!a) {
        PyErr_Clear();
        refuse(c, std::string(call) + ": the values for '" + v.name + "' must be numbers");
    }
    return a;
}

// Fills `dest` in place and returns the same object.
py::object get_value(BmiGridComponent& c, const std::string& name, py::object dest) {
    const Variable& v = c.variable(name);
    py::array a = as_array(c, dest, "the array for '" + name + "'");
    // Only the number of items counts, not the shape: a variable of 12 items fits an array of
    // (12,) as well as one of (3, 4).
    if (static_cast<std::size_t>(a.size()) != v.count)
        refuse(c, "the array for '" + name + "' must be a numpy array of " + std::to_string(v.count) + " items");
    // The slow path reads the component's buffer through view(), shaped like the destination, and
    // leaves strides and byte order to numpy. copyto casts within the same kind only, so doubles
    // go into a float32 array but raise an error for an integer one.
    if (direct(a, v))
        c.GetValue(name, a.mutable_data());
    else
        py::module_::import("numpy").attr("copyto")(a, view(v).attr("reshape")(a.attr("shape")));
    return dest;
}

py::object get_value_at_indices(BmiGridComponent& c, const std::string& name, py::object dest,
                                const py::object& inds) {
    const Variable& v = c.variable(name);
    // The indices are checked before the destination is touched. A repeated index is allowed, and
    // the destination needs one item for each index given.
    std::vector<int> at = indices(c, v, inds);
    py::array a = as_array(c, dest, "the array for '" + name + "'");
    if (static_cast<std::size_t>(a.size()) != at.size())
        refuse(c, "the array for '" + name + "' must be a numpy array of " + std::to_string(at.size()) + " items");
    if (direct(a, v)) {
        c.GetValueAtIndices(name, a.mutable_data(), at.data(), static_cast<int>(at.size()));
    } else {
        // The component writes contiguous items of the variable's own type, so they are gathered
        // here first and then copied into the shape, type and strides of the destination.
        py::array got(dtype_of(v), py::array::ShapeContainer{static_cast<py::ssize_t>(at.size())});
        c.GetValueAtIndices(name, got.mutable_data(), at.data(), static_cast<int>(at.size()));
        py::module_::import("numpy").attr("copyto")(a, got.attr("reshape")(a.attr("shape")));
    }
    return dest;
}

void set_value(BmiGridComponent& c, const std::string& name, const py::object& src) {
    const Variable& v = c.settable(name, "set_value");
    py::array a = values(c, v, src, "set_value");
    // Nothing is broadcast: a single number has size 1 and is refused for a variable of 12 items.
    // The checks come before SetValue, so a refused call hands the component nothing.
    if (static_cast<std::size_t>(a.size()) != v.count)
        refuse(c, "set_value: '" + name + "' takes " + std::to_string(v.count) + " values, not " +
                      std::to_string(a.size()));
    // The cast only satisfies the void* parameter. The memory may be the caller's own array, so it
    // must not be written to.
    c.SetValue(name, const_cast<void*>(a.data()));
}

void set_value_at_indices(BmiGridComponent& c, const std::string& name, const py::object& inds,
                          const py::object& src) {
    const Variable& v = c.settable(name, "set_value_at_indices");
    std::vector<int> at = indices(c, v, inds);
    py::array a = values(c, v, src, "set_value_at_indices");
    // One value for each index; a single value is not spread over several indices.
    if (static_cast<std::size_t>(a.size()) != at.size())
        refuse(c, "set_value_at_indices: " + std::to_string(at.size()) + " indices but " +
                      std::to_string(a.size()) + " values");
    c.SetValueAtIndices(name, at.data(), static_cast<int>(at.size()), const_cast<void*>(a.data()));
}

py::tuple names(const std::vector<std::string>& list) { return py::tuple(py::cast(list)); }

// A grid array of `count` items that the C++ component fills.
template <class T, class Fill>
py::array_t<T> grid_array(std::size_t count, Fill fill) {
    // The array starts uninitialised, so `fill` has to write all `count` items.
    py::array_t<T> a(static_cast<py::ssize_t>(count));
    fill(a.mutable_data());
    return a;
}

// x (the columns) or y (the rows) of a grid; the component refuses the
// scalar grid before it writes.
py::array_t<double> coordinates(BmiGridComponent& c, int grid, int axis) {
    // shape holds the rows, then the columns. A grid of 3 rows and 4 columns gives 4 values for
    // axis 1 (x) and 3 for axis 0 (y). Any other rank leaves n at 0, and the call below is still
    // made so that the component can give its own refusal.
    std::size_t n = 0;
    if (c.GetGridRank(grid) == 2) {
        int shape[2];
        c.GetGridShape(grid, shape);
        n = static_cast<std::size_t>(shape[axis]);
    }
    return grid_array<double>(n, [&](double* p) { axis == 1 ? c.GetGridX(grid, p) : c.GetGridY(grid, p); });
}

}  // namespace

PYBIND11_MODULE(_bmi, m) {
    using namespace velmoran;
    m.doc() = "The BMI components of velmoran on numpy arrays (used by velmoran.bmi).";
    m.def("_set_errors", &set_errors, "The exception classes of velmoran.bmi: (BmiError, VelmoranError).");
    // The handlers are tried in order, so a refused step keeps its identifier even if it is a
    // BmiError too. An exception that matches neither leaves the lambda, and pybind11 passes it to
    // its other translators.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const BmiStepRefused& e) {
            raise(refused_type, py::make_tuple(e.refusal.identifier, e.what()));
        } catch (const BmiError& e) {
            raise(bmi_error_type, py::make_tuple(e.what()));
        }
    });

    using C = BmiGridComponent;
    // No constructor is bound here, so Python cannot create a Component itself; SandTransport and
    // MudBed inherit these methods. update and update_until run without the GIL and must not touch
    // Python objects.
    py::class_<C>(m, "Component")
        .def("initialize",
             [](C& c, const py::object& config) {
                 std::string path;
                 try {
                     // os.fspath takes a str or a path object such as pathlib.Path and raises
                     // TypeError for others, which becomes a refusal that shows the object.
                     path = py::module_::import("os").attr("fspath")(config).cast<std::string>();
                 } catch (const py::error_already_set&) {
                     refuse(c, "cannot read the configuration " + py::repr(config).cast<std::string>() +
                                   ": not a path");
                 }
                 c.Initialize(path);
             })
        .def("update", &C::Update, py::call_guard<py::gil_scoped_release>())
        .def("update_until", &C::UpdateUntil, py::call_guard<py::gil_scoped_release>())
        .def("finalize", &C::Finalize)
        .def("get_component_name", &C::GetComponentName)
        .def("get_input_item_count", &C::GetInputItemCount)
        .def("get_output_item_count", &C::GetOutputItemCount)
        .def("get_input_var_names", [](C& c) { return names(c.GetInputVarNames()); })
        .def("get_output_var_names", [](C& c) { return names(c.GetOutputVarNames()); })
        .def("get_var_grid", &C::GetVarGrid)
        .def("get_var_type", &C::GetVarType)
        .def("get_var_units", &C::GetVarUnits)
        .def("get_var_itemsize", &C::GetVarItemsize)
        .def("get_var_nbytes", &C::GetVarNbytes)
        .def("get_var_location", &C::GetVarLocation)
        .def("get_current_time", &C::GetCurrentTime)
        .def("get_start_time", &C::GetStartTime)
        .def("get_end_time", &C::GetEndTime)
        .def("get_time_units", &C::GetTimeUnits)
        .def("get_time_step", &C::GetTimeStep)
        .def("get_value", &get_value)
        .def("get_value_ptr", [](C& c, const std::string& name) { return view(c.variable(name)); })
        .def("get_value_at_indices", &get_value_at_indices)
        .def("set_value", &set_value)
        .def("set_value_at_indices", &set_value_at_indices)
        .def("get_grid_rank", &C::GetGridRank)
        .def("get_grid_size", &C::GetGridSize)
        .def("get_grid_type", &C::GetGridType)
        .def("get_grid_shape",
             [](C& c, int grid) {
                 return grid_array<std::int32_t>(2, [&](std::int32_t* p) { c.GetGridShape(grid, p); });
             })
        .def("get_grid_spacing",
             [](C& c, int grid) { return grid_array<double>(2, [&](double* p) { c.GetGridSpacing(grid, p); }); })
        .def("get_grid_origin",
             [](C& c, int grid) { return grid_array<double>(2, [&](double* p) { c.GetGridOrigin(grid, p); }); })
        .def("get_grid_x", [](C& c, int grid) { return coordinates(c, grid, 1); })
        .def("get_grid_y", [](C& c, int grid) { return coordinates(c, grid, 0); })
        .def("get_grid_z", [](C& c, int grid) { c.GetGridZ(grid, nullptr); })
        .def("get_grid_node_count", &C::GetGridNodeCount)
        .def("get_grid_edge_count", &C::GetGridEdgeCount)
        .def("get_grid_face_count", &C::GetGridFaceCount)
        .def("get_grid_edge_nodes", [](C& c, int grid) { c.GetGridEdgeNodes(grid, nullptr); })
        .def("get_grid_face_edges", [](C& c, int grid) { c.GetGridFaceEdges(grid, nullptr); })
        .def("get_grid_face_nodes", [](C& c, int grid) { c.GetGridFaceNodes(grid, nullptr); })
        .def("get_grid_nodes_per_face", [](C& c, int grid) { c.GetGridNodesPerFace(grid, nullptr); });

    // The base class has to be registered before the classes that name it.
    py::class_<SandTransport, C>(m, "SandTransport").def(py::init<>());
    py::class_<MudBed, C>(m, "MudBed")
        .def(py::init<>())
        .def("state", [](MudBed& c) {
            // The size of grid 0 sets the number of sites in both arrays.
            const auto n = static_cast<py::ssize_t>(c.GetGridSize(0));
            // Column-major, as the C++ component writes them.
            py::array_t<double, py::array::f_style> conc({n, static_cast<py::ssize_t>(CLASS_COUNT)});
            // The site is the last index, so in column-major order the BED_ROWS x 3 table of each
            // site lies in one piece.
            py::array_t<double, py::array::f_style> bed(
                {static_cast<py::ssize_t>(BED_ROWS), py::ssize_t{3}, n});
            // Both arrays are fresh ones that the component fills, unlike the view from
            // get_value_ptr: changing them does not change the bed.
            c.state(conc.mutable_data(), bed.mutable_data());
            return py::make_tuple(conc, bed);
        });
}
