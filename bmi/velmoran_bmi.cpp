/*
 * Puts the sand-transport and mud-bed models behind the Basic Model Interface. Initialize reads a
 * YAML configuration, sets up grid and clock, and calls the subclass's configure, which registers
 * the named variables; Update and UpdateUntil then advance the time through the subclass's step.
 * The input and result columns given to the models point straight into the variables' buffers, so
 * a value set by name is what the next step reads, with no copy between. SandTransport runs its
 * cases directly on those buffers, while MudBed keeps a bed and suspension per site in MudSites
 * and copies the bed's surface out after each step. Errors leave as exceptions, and Finalize drops
 * variables and columns together so that the object can be started again.
 */
#include "bmi/velmoran_bmi.hpp"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "bmi/variable_metadata.hpp"
#include "callpath/threads.hpp"
#include "callpath/work_chunks.hpp"

namespace velmoran {

namespace {

// CELL_GRID has one value per cell of the configured shape. SCALAR_GRID has a single value and
// exists only in a component that sets scalar_grid_.
constexpr int CELL_GRID = 0;
constexpr int SCALAR_GRID = 1;

// Names of the bed's surface state, outputs of MudBed (the units are the
// BEDCHA columns').
constexpr const char* SURFACE_STRESS_NAME = "sea_bottom_sediment_surface-layer__erosion_critical_shear_stress";
constexpr const char* SURFACE_DENSITY_NAME = "sea_bottom_sediment_surface-layer_bulk~dry__mass-per-volume_density";
constexpr const char* BEDFORM_CODE_NAME = "sea_bottom_surface_bedform__type_code";
constexpr const char* QUALITY_FLAG_NAME = "model_output__quality_flag";

// The isfinite test is needed because infinity equals its own floor. So 7.0 passes, while 7.5,
// infinity and NaN do not.
bool whole(double x) { return std::isfinite(x) && x == std::floor(x); }

}  // namespace

// ---------------------------------------------------------------- common

void BmiGridComponent::fail(const std::string& what) const {
    // Control never comes back from here. Callers depend on that: variable() ends in a call to
    // fail without returning a value.
    throw BmiError(std::string(component_) + ": " + what);
}

// The exception carries the Refusal itself beside the text, so a caller can act on the identifier
// without parsing the message. what_changed tells what the refused step did to the state.
void BmiGridComponent::refused(const Refusal& r, const char* what_changed) const {
    throw BmiStepRefused(std::string(component_) + ": " + r.message + " (" + r.identifier + "); " + what_changed,
                         r);
}

void BmiGridComponent::require_initialized() const {
    if (!initialized_) fail("called before initialize (or after finalize)");
}

// Returns null for an unknown name, so that add can create the variable where variable() reports
// an error. The pointer is non-const although the method is const, since constness does not pass
// through the owning pointers.
BmiGridComponent::Variable* BmiGridComponent::find(const std::string& name) const {
    for (auto& v : variables_)
        if (v->name == name) return v.get();
    return nullptr;
}

const BmiGridComponent::Variable& BmiGridComponent::variable(const std::string& name) const {
    // Comes before the search, because the list is empty without a start and every name would be
    // reported as unknown.
    require_initialized();
    if (Variable* v = find(name)) return *v;
    fail("no variable named '" + name + "'");
}

// Only the input flag counts, so a variable that is both input and output can be set.
const BmiGridComponent::Variable& BmiGridComponent::settable(const std::string& name, const char* call) const {
    const Variable& v = variable(name);
    if (!v.input) fail(std::string(call) + ": '" + name + "' is an output, not an input");
    return v;
}

BmiGridComponent::Variable& BmiGridComponent::writable(const std::string& name, const char* call) {
    // The cast is well defined because add creates the objects as non-const.
    return const_cast<Variable&>(settable(name, call));
}

// Registers a variable, or widens the roles of one that already has this name. In the second case
// units, type, grid and value are ignored and the existing buffer comes back with its contents.
// The list holds pointers, so references returned earlier stay valid as it grows. cells() is used
// for the size, so shape_ must be set before.
BmiGridComponent::Variable& BmiGridComponent::add(const std::string& name, const std::string& units,
                                                 bool is_int, int grid, bool input, bool output,
                                                 double value) {
    if (Variable* v = find(name)) {
        v->input = v->input || input;
        v->output = v->output || output;
        return *v;
    }
    auto v = std::make_unique<Variable>();
    v->name = name;
    v->units = units;
    v->is_int = is_int;
    v->grid = grid;
    v->input = input;
    v->output = output;
    v->count = grid == SCALAR_GRID ? 1 : cells();
    if (is_int) {
        // The array is allocated under its real type and then shared as void. The second pointer
        // shares ownership with the first, so the buffer is still released as an array of its own
        // type.
        std::shared_ptr<std::int32_t[]> p(new std::int32_t[v->count]);
        std::fill(p.get(), p.get() + v->count, static_cast<std::int32_t>(value));
        v->storage = std::shared_ptr<void>(p, p.get());
    } else {
        std::shared_ptr<double[]> p(new double[v->count]);
        std::fill(p.get(), p.get() + v->count, value);
        v->storage = std::shared_ptr<void>(p, p.get());
    }
    variables_.push_back(std::move(v));
    return *variables_.back();
}

// A sequence, a map and a scalar that does not convert all end in the same message. YAML can spell
// infinity and NaN as numbers, so a caller that needs a finite value or a range has to test it.
double BmiGridComponent::config_number(const YAML::Node& n, const std::string& what) const {
    try {
        if (n.IsScalar()) return n.as<double>();
    } catch (const YAML::Exception&) {
    }
    fail(what + " must be a number");
}

// Checks the common keys, lets configure add the component's own, and rejects what nobody claimed.
// Finalize comes first so that a second start inherits nothing. An exception on the way leaves
// initialized_ false, and calls that need a start keep failing.
void BmiGridComponent::Initialize(std::string config_file) {
    Finalize();
    YAML::Node config;
    try {
        config = YAML::LoadFile(config_file);
    } catch (const YAML::Exception& e) {
        fail("cannot read the configuration " + config_file + ": " + e.what());
    }
    if (!config.IsMap()) fail("the configuration " + config_file + " is not a YAML mapping");
    // Collects the keys that mean something. configure and add_inputs append to it, and the loop
    // at the end compares the configuration with it.
    std::vector<std::string> used = {"grid", "time_step", "end_time", "threads", "IOPT1"};
    const YAML::Node grid = config["grid"];
    if (!grid || !grid.IsMap() || !grid["shape"] || !grid["shape"].IsSequence() || grid["shape"].size() != 2)
        fail("the configuration needs grid: {shape: [ny, nx], spacing: [dy, dx], origin: [y0, x0]}");
    for (int k = 0; k < 2; ++k) {
        // The upper bound keeps the cast to int in range. The condition is written as a negated
        // range because NaN fails every comparison and is refused that way too.
        const double s = config_number(grid["shape"][k], "grid.shape");
        if (!(s >= 1 && s <= 1e9 && whole(s))) fail("grid.shape must be two whole numbers of at least 1");
        shape_[k] = static_cast<int>(s);
    }
    // Computed in double, so the product itself cannot overflow an int. With 8-byte values the
    // limit is 268435455 cells: 16384 by 16384 is one cell too many. The int products and byte
    // counts further down rely on this bound.
    if (static_cast<double>(shape_[0]) * shape_[1] * sizeof(double) > std::numeric_limits<int>::max())
        fail("grid.shape has more cells than BMI's byte counts (an int) hold");
    // Index 0 is y and index 1 is x in all three arrays. The defaults are written at each start,
    // so values of an earlier configuration do not linger.
    spacing_[0] = spacing_[1] = 1;
    origin_[0] = origin_[1] = 0;
    for (const char* key : {"spacing", "origin"}) {
        const YAML::Node n = grid[key];
        if (!n) continue;
        if (!n.IsSequence() || n.size() != 2) fail(std::string("grid.") + key + " must be two numbers [y, x]");
        double* into = std::strcmp(key, "spacing") == 0 ? spacing_ : origin_;
        for (int k = 0; k < 2; ++k) into[k] = config_number(n[k], std::string("grid.") + key);
    }
    if (!(spacing_[0] > 0 && spacing_[1] > 0 && std::isfinite(spacing_[0]) && std::isfinite(spacing_[1])))
        fail("grid.spacing must be two finite numbers above 0");
    if (!config["time_step"]) fail("the configuration needs time_step (s)");
    time_step_ = config_number(config["time_step"], "time_step");
    if (!(time_step_ > 0 && std::isfinite(time_step_))) fail("time_step must be finite and above 0");
    // No end: the largest double, a time every run stays before; finite, so
    // that it survives any format (JSON has no infinity) and arithmetic.
    end_time_ = config["end_time"] ? config_number(config["end_time"], "end_time")
                                   : std::numeric_limits<double>::max();
    if (!(end_time_ >= 0)) fail("end_time must be 0 or more");
    const double threads = config["threads"] ? config_number(config["threads"], "threads") : 0;
    if (!(threads >= 0 && threads <= MAX_THREADS && whole(threads)))
        fail("threads must be a whole number from 0 (the model's default) to " + std::to_string(MAX_THREADS));
    // Both a missing key and an explicit 0 leave the choice to requested_thread_count.
    threads_ = threads > 0 ? static_cast<int>(threads) : requested_thread_count().count;
    // Without the key, configure replaces this 0: SandTransport by 1, MudBed by 7.
    iopt1_ = 0;  // the component's default
    if (config["IOPT1"]) {
        iopt1_ = config_number(config["IOPT1"], "IOPT1");
        if (!whole(iopt1_)) fail("IOPT1 must be a whole number");
    }
    time_ = 0;
    columns_ = InputColumns{};
    columns_.count = cells();
    configure(config, used);
    // Points at the member itself, one number for all cells; the second value is 0 here and 1 for
    // the per-cell buffers. The column thus depends on this object staying where it is.
    columns_.inputs[case_input::IOPT1] = InputColumn{&iopt1_, 0, 0};
    // Only possible after configure, which completes the list of known keys. A misspelled optional
    // key stops the start here, where it would otherwise silently leave a default in force. Only
    // top-level keys are compared.
    for (const auto& entry : config) {
        const std::string key = entry.first.as<std::string>();
        if (std::find(used.begin(), used.end(), key) == used.end())
            fail("the configuration's key '" + key + "' is not one of this component's");
    }
    initialized_ = true;
}

// Registers as an input variable each element that the chosen option reads, and points its column
// at the variable's buffer. The start value is the configuration's, or else the table's default,
// and it fills every cell.
void BmiGridComponent::add_inputs(const YAML::Node& config, std::vector<std::string>& used,
                                  CaseOption option) {
    int read[CASE_INPUT_COUNT];
    const int n = inputs_read(option, read);
    bool reads[CASE_INPUT_COUNT] = {};
    for (int i = 0; i < n; ++i) reads[read[i]] = true;
    for (int k = 0; k < CASE_INPUT_COUNT; ++k) {
        const LayoutElement& e = CASE_INPUT_ELEMENTS[k];
        if (k == case_input::IOPT1 || k == case_input::time_step) continue;  // the configuration's
        // A sea state as a significant height, or the linear wave: one of
        // the two is an input of the component, the wave by default.
        const bool significant = static_cast<bool>(config["significant_wave_height"]);
        if (significant && config["wave_height"])
            fail("the configuration gives both wave_height and significant_wave_height: give one");
        // Skips the height that was not chosen. With neither key given, significant_wave_height
        // drops out and wave_height goes on.
        if (k == (significant ? case_input::wave_height : case_input::significant_wave_height))
            continue;
        if (!reads[k]) {
            if (config[e.name])
                fail(std::string("IOPT1 = ") + std::to_string(static_cast<int>(iopt1_)) + " does not read " +
                     e.name + ": the configuration's key '" + e.name + "' would do nothing");
            continue;
        }
        double value = CASE_INPUT_USE[k].default_value;
        if (config[e.name]) {
            // A wave-ripple predictor also by its name.
            const YAML::Node& n = config[e.name];
            // The text is tried as a predictor's name first. A negative code sends it on to
            // config_number, so a plain number works too and an unknown word fails there.
            const int code = k == case_input::ripple_predictor && n.IsScalar()
                                 ? ripple_predictor_code(n.as<std::string>())
                                 : -1;
            value = code >= 0 ? code : config_number(n, e.name);
            used.push_back(e.name);
        } else if (std::isnan(value)) {
            // A NaN in the table of defaults marks an element that has to be given.
            fail(std::string(e.name) + " has no default: give its start value in the configuration");
        }
        const VariableMetadata m = variable_metadata(e);
        Variable& v = add(m.name, m.units, false, CELL_GRID, true, false, value);
        // A raw pointer into the variable's storage, valid until Finalize, which clears both sides
        // together.
        columns_.inputs[k] = InputColumn{v.doubles(), 1, 0};
    }
}

void BmiGridComponent::Update() {
    require_initialized();
    // Asked anew at each call and checked again, because MudBed answers with a variable that a
    // framework may have changed since Initialize.
    const double dt = GetTimeStep();
    if (!(dt > 0 && std::isfinite(dt))) fail("the time step must be finite and above 0");
    step(dt);
}

// Takes whole steps while they fit, then one shorter step. From time 0 with a step of 60, a target
// of 150 gives steps of 60, 60 and 30. The current time itself is a valid target and does nothing;
// a NaN is refused. The step length is read once, before the loop. If a step is refused, the time
// stays at the end of the last one that succeeded.
void BmiGridComponent::UpdateUntil(double time) {
    require_initialized();
    if (!(time >= time_)) fail("update_until: the time " + std::to_string(time) + " is before the current time");
    const double dt = GetTimeStep();
    if (!(dt > 0 && std::isfinite(dt))) fail("the time step must be finite and above 0");
    while (time_ + dt <= time) step(dt);
    // A last step shorter than time_step, so that the time ends at `time`.
    if (time > time_) step(time - time_);
    // Sets the exact target, since adding up steps can leave a rounding error.
    time_ = time;
}

// Can be called without a start, or twice, with no error. It gives up this object's hold on the
// buffers, so a pointer from GetValuePtr must not be used afterwards unless something else shares
// the buffer.
void BmiGridComponent::Finalize() {
    variables_.clear();
    columns_ = InputColumns{};
    initialized_ = false;
    scalar_grid_ = false;
}

std::string BmiGridComponent::GetComponentName() { return component_; }

int BmiGridComponent::GetInputItemCount() { return static_cast<int>(GetInputVarNames().size()); }
int BmiGridComponent::GetOutputItemCount() { return static_cast<int>(GetOutputVarNames().size()); }

// Names come in the order in which configure registered them. A variable that is both input and
// output appears in this list and in the output list.
std::vector<std::string> BmiGridComponent::GetInputVarNames() {
    require_initialized();
    std::vector<std::string> names;
    for (auto& v : variables_)
        if (v->input) names.push_back(v->name);
    return names;
}

std::vector<std::string> BmiGridComponent::GetOutputVarNames() {
    require_initialized();
    std::vector<std::string> names;
    for (auto& v : variables_)
        if (v->output) names.push_back(v->name);
    return names;
}

int BmiGridComponent::GetVarGrid(std::string name) { return variable(name).grid; }
std::string BmiGridComponent::GetVarType(std::string name) { return variable(name).is_int ? "int32" : "float64"; }
std::string BmiGridComponent::GetVarUnits(std::string name) { return variable(name).units; }
int BmiGridComponent::GetVarItemsize(std::string name) { return static_cast<int>(variable(name).item_size()); }
int BmiGridComponent::GetVarNbytes(std::string name) {
    const Variable& v = variable(name);
    return static_cast<int>(v.count * v.item_size());  // initialize bounds the cells
}
std::string BmiGridComponent::GetVarLocation(std::string name) {
    return variable(name).grid == SCALAR_GRID ? "none" : "node";
}

double BmiGridComponent::GetCurrentTime() { require_initialized(); return time_; }
double BmiGridComponent::GetStartTime() { require_initialized(); return 0.0; }
double BmiGridComponent::GetEndTime() { require_initialized(); return end_time_; }
std::string BmiGridComponent::GetTimeUnits() { return "s"; }
double BmiGridComponent::GetTimeStep() { require_initialized(); return time_step_; }

// Copies the whole variable, so dest needs the number of bytes that GetVarNbytes reports; its size
// cannot be checked here.
void BmiGridComponent::GetValue(std::string name, void* dest) {
    const Variable& v = variable(name);
    if (!dest) fail("get_value: a null destination");
    std::memcpy(dest, v.data(), v.count * v.item_size());
}

// Gives the live buffer, for inputs and outputs alike. Steps write into the same memory, so the
// pointer shows new values without another call.
void* BmiGridComponent::GetValuePtr(std::string name) { return variable(name).data(); }

void BmiGridComponent::GetValueAtIndices(std::string name, void* dest, int* inds, int count) {
    const Variable& v = variable(name);
    if (count < 0 || (count > 0 && (!dest || !inds))) fail("get_value_at_indices: no indices or destination");
    const std::size_t item = v.item_size();
    // All indices are checked before the first copy, so a bad one leaves the destination
    // untouched. A count of 0 is accepted even with null pointers and copies nothing.
    for (int k = 0; k < count; ++k)
        if (inds[k] < 0 || static_cast<std::size_t>(inds[k]) >= v.count)
            fail("get_value_at_indices: the index " + std::to_string(inds[k]) + " is outside '" + name + "' (0 to " +
                 std::to_string(v.count - 1) + ")");
    auto* out = static_cast<char*>(dest);
    const auto* in = static_cast<const char*>(v.data());
    for (int k = 0; k < count; ++k) std::memcpy(out + item * k, in + item * inds[k], item);
}

void BmiGridComponent::SetValue(std::string name, void* src) {
    Variable& v = writable(name, "set_value");
    if (!src) fail("set_value: a null source");
    std::memcpy(v.data(), src, v.count * v.item_size());
}

void BmiGridComponent::SetValueAtIndices(std::string name, int* inds, int count, void* src) {
    Variable& v = writable(name, "set_value_at_indices");
    if (count < 0 || (count > 0 && (!src || !inds))) fail("set_value_at_indices: no indices or source");
    // A separate pass ahead of the writes, so that a bad index late in the list does not leave the
    // variable half changed.
    for (int k = 0; k < count; ++k)
        if (inds[k] < 0 || static_cast<std::size_t>(inds[k]) >= v.count)
            fail("set_value_at_indices: the index " + std::to_string(inds[k]) + " is outside '" + name + "' (0 to " +
                 std::to_string(v.count - 1) + ")");
    const std::size_t item = v.item_size();
    auto* out = static_cast<char*>(v.data());
    const auto* in = static_cast<const char*>(src);
    // An index that occurs twice ends with the later of its values.
    for (int k = 0; k < count; ++k) std::memcpy(out + item * inds[k], in + item * k, item);
}

// Grid 1 is known only after MudBed has set scalar_grid_, so SandTransport refuses it like any
// other unknown number.
void BmiGridComponent::check_grid(int grid) const {
    require_initialized();
    if (grid != CELL_GRID && !(grid == SCALAR_GRID && scalar_grid_)) fail("no grid " + std::to_string(grid));
}

int BmiGridComponent::GetGridRank(const int grid) { check_grid(grid); return grid == CELL_GRID ? 2 : 0; }
int BmiGridComponent::GetGridSize(const int grid) {
    check_grid(grid);
    return grid == CELL_GRID ? shape_[0] * shape_[1] : 1;
}
std::string BmiGridComponent::GetGridType(const int grid) {
    check_grid(grid);
    return grid == CELL_GRID ? "uniform_rectilinear" : "scalar";
}

void BmiGridComponent::GetGridShape(const int grid, int* shape) {
    check_grid(grid);
    if (grid != CELL_GRID) fail("the scalar grid has no shape");
    shape[0] = shape_[0];
    shape[1] = shape_[1];
}
void BmiGridComponent::GetGridSpacing(const int grid, double* spacing) {
    check_grid(grid);
    if (grid != CELL_GRID) fail("the scalar grid has no spacing");
    spacing[0] = spacing_[0];
    spacing[1] = spacing_[1];
}
void BmiGridComponent::GetGridOrigin(const int grid, double* origin) {
    check_grid(grid);
    if (grid != CELL_GRID) fail("the scalar grid has no origin");
    origin[0] = origin_[0];
    origin[1] = origin_[1];
}
void BmiGridComponent::GetGridX(const int grid, double* x) {
    check_grid(grid);
    if (grid != CELL_GRID) fail("the scalar grid has no coordinates");
    // Writes nx values, one per column and not one per cell. With origin 100 and spacing 25 they
    // are 100, 125, 150 and so on.
    for (int i = 0; i < shape_[1]; ++i) x[i] = origin_[1] + i * spacing_[1];
}
void BmiGridComponent::GetGridY(const int grid, double* y) {
    check_grid(grid);
    if (grid != CELL_GRID) fail("the scalar grid has no coordinates");
    for (int j = 0; j < shape_[0]; ++j) y[j] = origin_[0] + j * spacing_[0];
}
void BmiGridComponent::GetGridZ(const int grid, double*) {
    check_grid(grid);
    // Reached only for a grid that exists; an unknown number has already failed with its own
    // message.
    fail("grid " + std::to_string(grid) + " has no z coordinate (rank " + std::to_string(GetGridRank(grid)) + ")");
}
int BmiGridComponent::GetGridNodeCount(const int grid) { return GetGridSize(grid); }
int BmiGridComponent::GetGridEdgeCount(const int grid) {
    check_grid(grid);
    if (grid != CELL_GRID) return 0;
    // Edges along x plus edges along y: a shape of [3, 4] has 3 * 3 + 4 * 2 = 17. The same shape
    // has 2 * 3 = 6 faces, and a grid one cell wide has none.
    return shape_[0] * (shape_[1] - 1) + shape_[1] * (shape_[0] - 1);
}
int BmiGridComponent::GetGridFaceCount(const int grid) {
    check_grid(grid);
    if (grid != CELL_GRID) return 0;
    return (shape_[0] - 1) * (shape_[1] - 1);
}
void BmiGridComponent::GetGridEdgeNodes(const int grid, int*) {
    check_grid(grid);
    fail("get_grid_edge_nodes: not a function of a " + GetGridType(grid) + " grid");
}
void BmiGridComponent::GetGridFaceEdges(const int grid, int*) {
    check_grid(grid);
    fail("get_grid_face_edges: not a function of a " + GetGridType(grid) + " grid");
}
void BmiGridComponent::GetGridFaceNodes(const int grid, int*) {
    check_grid(grid);
    fail("get_grid_face_nodes: not a function of a " + GetGridType(grid) + " grid");
}
void BmiGridComponent::GetGridNodesPerFace(const int grid, int*) {
    check_grid(grid);
    fail("get_grid_nodes_per_face: not a function of a " + GetGridType(grid) + " grid");
}

// ---------------------------------------------------------------- sand

void SandTransport::configure(const YAML::Node& config, std::vector<std::string>& used) {
    if (!config["IOPT1"]) iopt1_ = 1;
    if (!(iopt1_ >= 1 && iopt1_ <= TRANSPORT_FORMULA_COUNT))
        fail("IOPT1 must be a sand-transport formula (1 to " + std::to_string(TRANSPORT_FORMULA_COUNT) +
             "); the mud algorithm (7 or 10) is the MudBed component");
    columns_.formulas_only = true;
    // Inputs have to be added before the outputs. add ignores the value given for a name it
    // already holds, so in the other order a configured start value would be lost for an element
    // that is both.
    add_inputs(config, used, decode_case_option(iopt1_));
    // The outputs; an element that is an input too (the ripple) is the same
    // variable and buffer: a case reads its inputs before it writes.
    results_ = ResultColumns{};
    for (int k = 0; k < CASE_OUTPUT_COUNT; ++k) {
        const VariableMetadata m = variable_metadata(CASE_OUTPUT_ELEMENTS[k]);
        results_.outputs[k] = add(m.name, m.units, false, CELL_GRID, false, true).doubles();
    }
    // Until the first step has run, every cell carries the undefined code.
    results_.bedform_code = add(BEDFORM_CODE_NAME, "1", true, CELL_GRID, false, true, BEDFORM_CODE_UNDEFINED).codes();
    results_.quality_flag = add(QUALITY_FLAG_NAME, "1", true, CELL_GRID, false, true).codes();
}

void SandTransport::step(double dt) {
    // A refusal throws before the clock moves. dt serves only the clock here, as run_cases is not
    // given it.
    if (Refused r = run_cases(columns_, results_, threads_)) refused(*r, "no cell was computed");
    time_ += dt;
}

// ---------------------------------------------------------------- mud

void MudBed::Finalize() {
    // The raw pointers below lead to variables that the base class is about to destroy, so they
    // are cleared along with the sites before its Finalize runs.
    sites_.reset();
    time_step_var_ = surface_stress_ = surface_density_ = nullptr;
    BmiGridComponent::Finalize();
}

// Reads the variable and not time_step_, so a framework can change the step between updates by
// setting it as an input.
double MudBed::GetTimeStep() {
    require_initialized();
    return time_step_var_->doubles()[0];
}

const MudSites& MudBed::sites() const {
    require_initialized();
    return *sites_;
}

// Registers inputs, time step and outputs first, then builds one starting state from bed,
// concentration and parameters and creates all the sites from it.
void MudBed::configure(const YAML::Node& config, std::vector<std::string>& used) {
    if (!config["IOPT1"]) iopt1_ = 7;
    const CaseOption option = decode_case_option(iopt1_);
    if (!is_cohesive(option))
        fail("IOPT1 must be the mud algorithm, 7 (after the boundary layer) or 10 (under an imposed "
             "bed shear stress)");
    add_inputs(config, used, option);
    scalar_grid_ = true;
    const VariableMetadata dt = variable_metadata(CASE_INPUT_ELEMENTS[case_input::time_step]);
    // The configuration's time_step is only the start value; from here on this variable decides
    // the step of Update and UpdateUntil.
    time_step_var_ = &add(dt.name, dt.units, false, SCALAR_GRID, true, false, time_step_);

    results_ = MudResultColumns{};
    for (int c = 0; c < OUT3_SIZE; ++c) {
        const VariableMetadata m = variable_metadata(OUT3_ELEMENTS[c]);
        results_.out3[c] = add(m.name, m.units, false, CELL_GRID, false, true).doubles();
    }
    // These two outputs are not part of results_, so a step does not fill them; surface() does.
    surface_stress_ = &add(SURFACE_STRESS_NAME, variable_metadata(BEDCHA_COLUMNS[1]).units, false,
                           CELL_GRID, false, true);
    surface_density_ = &add(SURFACE_DENSITY_NAME, variable_metadata(BEDCHA_COLUMNS[2]).units, false,
                            CELL_GRID, false, true);
    // Why a cell's results are NaN (its forcing unusable; its state kept).
    results_.quality_flag = add(QUALITY_FLAG_NAME, "1", true, CELL_GRID, false, true).codes();

    // The starting bed and suspension, the same at every site.
    used.insert(used.end(), {"bed", "concentration", "parameters"});
    const YAML::Node bed = config["bed"];
    if (!bed || !bed.IsSequence() || bed.size() < 1 || bed.size() > static_cast<std::size_t>(BED_ROWS))
        fail("the configuration needs bed: a list of 1 to 20 layers [depth of top (m), critical "
             "stress (Pa), dry density (kg/m^3)]");
    // Stored column by column: layer r, quantity c is at r + BED_ROWS * c. With 20 rows, the
    // second layer's critical stress is at 1 + 20 * 1 = 21. Rows beyond the given layers stay 0.
    double table[BED_SIZE] = {};
    for (std::size_t r = 0; r < bed.size(); ++r) {
        if (!bed[r].IsSequence() || bed[r].size() != 3)
            fail("bed: each layer is [depth of top, critical stress, dry density]");
        for (int c = 0; c < 3; ++c) table[r + BED_ROWS * c] = config_number(bed[r][c], "bed");
    }
    // The key is optional, and without it the suspension starts at zero in every class.
    double conc[CLASS_COUNT] = {};
    if (const YAML::Node k = config["concentration"]) {
        if (!k.IsSequence() || k.size() != static_cast<std::size_t>(CLASS_COUNT))
            fail("concentration must be a list of the 21 settling classes' concentrations (kg/m^3)");
        for (int c = 0; c < CLASS_COUNT; ++c) conc[c] = config_number(k[c], "concentration");
    }
    double in2[IN2_SIZE];
    std::fill(in2, in2 + IN2_SIZE, -999.0);  // the parameters not given: their defaults
    // Element 0 is fixed here and cannot be given by name: the test for an index below 1 further
    // down refuses it together with names that are not parameters.
    in2[0] = 1;
    const YAML::Node p = config["parameters"];
    if (p) {
        if (!p.IsMap()) fail("parameters must map cohesive parameter names to values");
        const ArgumentLayout* layout = find_argument_layout("IN2");
        for (const auto& entry : p) {
            const std::string name = entry.first.as<std::string>();
            const int k = find_element(*layout, name.c_str());
            if (k < 1) fail("parameters: '" + name + "' is not a cohesive parameter");
            in2[k] = config_number(entry.second, name);
        }
    }
    MudStateColumns first;
    first.conc = conc;
    first.bed = table;
    // Null when the configuration has no parameters key. Otherwise the whole array goes along,
    // with -999 wherever a name was not given. The three pointers lead to arrays on this
    // function's stack and end with it.
    first.in2 = p ? in2 : nullptr;
    // A state the model refuses is reported as a configuration error, not as a refused step, and
    // the component stays uninitialized.
    if (Refused r = MudSites::create(cells(), first, sites_))
        fail("the first state: " + r->message + " (" + r->identifier + ")");
    // Fills the surface outputs now, so that they can be read before the first update.
    surface();
}

// Copies the top layer's critical stress and dry density of each site into the two surface
// outputs. The sites and both variables must exist, so configure calls it last.
void MudBed::surface() {
    double* stress = surface_stress_->doubles();
    double* density = surface_density_->doubles();
    // On the step's threads: a pass over every site's table costs a tenth
    // of a step on many threads when it runs on one.
    constexpr std::size_t SITES_PER_CHUNK = 4096;
    // At most one worker per started chunk, and at least one: 10000 sites give 10000 / 4096 + 1 =
    // 3, even when more threads are allowed.
    const int workers = static_cast<int>(std::min<std::size_t>(threads_, sites_->sites() / SITES_PER_CHUNK + 1));
    // Each chunk writes only its own range of sites, so the workers need no lock.
    run_in_chunks(sites_->sites(), SITES_PER_CHUNK, workers, [&](std::size_t first, std::size_t last) {
        for (std::size_t n = first; n < last; ++n) {
            const double* bed = sites_->bed(n);
            // Row 0 of columns 1 and 2, in the column-by-column layout that configure filled.
            stress[n] = bed[BED_ROWS];  // the first layer's critical_erosion_stress, dry_density
            density[n] = bed[2 * BED_ROWS];
        }
    });
}

// Uses the dt it is handed and not the time step variable, because the last step of UpdateUntil
// may be shorter.
void MudBed::step(double dt) {
    columns_.inputs[case_input::time_step] = InputColumn{&dt, 0, 0};
    const Refused r = sites_->step(columns_, results_, threads_);
    // The column points at the parameter dt, which ends with this call. It is therefore cleared
    // before the refusal is looked at, so that neither way out leaves it dangling. After a refusal
    // the surface outputs and the time are unchanged.
    columns_.inputs[case_input::time_step] = InputColumn{};
    if (r) refused(*r, "no site was stepped");
    surface();
    time_ += dt;
}

// Copies the state into the caller's arrays, in two layouts. conc runs through all sites of one
// class before the next: with 12 sites, class 2 of site 5 is at 5 + 12 * 2 = 29. bed holds one
// whole table after another. The arrays need CLASS_COUNT and BED_SIZE doubles per site.
void MudBed::state(double* conc, double* bed) {
    require_initialized();
    const std::size_t sites = sites_->sites();
    for (std::size_t n = 0; n < sites; ++n) {
        for (int c = 0; c < CLASS_COUNT; ++c) conc[n + sites * c] = sites_->conc(n)[c];
        std::memcpy(bed + BED_SIZE * n, sites_->bed(n), BED_SIZE * sizeof(double));
    }
}

}  // namespace velmoran
