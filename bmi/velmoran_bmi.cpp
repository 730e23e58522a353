#include "bmi/velmoran_bmi.hpp"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "bmi/variable_metadata.hpp"
#include "protocol/matrix_runner.hpp"
#include "protocol/named_cases.hpp"
#include "velmoran.h"

namespace velmoran {

namespace {

constexpr int CELL_GRID = 0;
constexpr int SCALAR_GRID = 1;

// Names of the bed's surface state, outputs of MudBed (the units are the
// BEDCHA columns').
constexpr const char* SURFACE_STRESS_NAME = "sea_bottom_sediment_surface-layer__erosion_critical_shear_stress";
constexpr const char* SURFACE_DENSITY_NAME = "sea_bottom_sediment_surface-layer_bulk~dry__mass-per-volume_density";
// The imposed stress of IOPT1 = 10 (IN1 element 3), an input of MudBed.
constexpr const char* IMPOSED_STRESS_NAME = "sea_bottom_water__magnitude_of_imposed_shear_stress";
constexpr const char* IMPOSED_STRESS_KEY = "imposed_bed_shear_stress";
constexpr const char* BEDFORM_CODE_NAME = "sea_bottom_surface_bedform__type_code";
constexpr const char* QUALITY_FLAG_NAME = "model_output__quality_flag";

// The start value of an IN1 element the configuration does not give: the
// named call's default; NaN for one without a default (depth, grain).
bool named_default(int position, double& value) {
    for (const NamedDefault& d : NAMED_DEFAULTS)
        if (d.position == position) {
            value = d.value;
            return !d.required;
        }
    value = 0.0;  // time_step and ulva_cover: set apart
    return true;
}

}  // namespace

// ---------------------------------------------------------------- common

void BmiGridComponent::fail(const std::string& what) const {
    throw std::runtime_error(std::string(component_) + ": " + what);
}

void BmiGridComponent::require_initialized() const {
    if (!initialized_) fail("called before initialize (or after finalize)");
}

BmiGridComponent::Variable* BmiGridComponent::find(const std::string& name) {
    for (auto& v : variables_)
        if (v->name == name) return v.get();
    return nullptr;
}

BmiGridComponent::Variable& BmiGridComponent::variable(const std::string& name) {
    require_initialized();
    if (Variable* v = find(name)) return *v;
    fail("no variable named '" + name + "'");
}

BmiGridComponent::Variable& BmiGridComponent::add(const std::string& name, const std::string& units,
                                                 bool is_int, int grid, bool input, bool output) {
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
    const std::size_t n = grid == SCALAR_GRID ? 1 : cells();
    if (is_int)
        v->codes.assign(n, 0);
    else
        v->values.assign(n, 0.0);
    variables_.push_back(std::move(v));
    return *variables_.back();
}

double BmiGridComponent::config_number(const YAML::Node& n, const std::string& what) const {
    try {
        if (n.IsScalar()) return n.as<double>();
    } catch (const YAML::Exception&) {
    }
    fail(what + " must be a number");
}

void BmiGridComponent::Initialize(std::string config_file) {
    Finalize();
    YAML::Node config;
    try {
        config = YAML::LoadFile(config_file);
    } catch (const YAML::Exception& e) {
        fail("cannot read the configuration " + config_file + ": " + e.what());
    }
    if (!config.IsMap()) fail("the configuration " + config_file + " is not a YAML mapping");
    std::vector<std::string> used = {"grid", "time_step", "end_time", "threads", "IOPT1"};
    const YAML::Node grid = config["grid"];
    if (!grid || !grid.IsMap() || !grid["shape"] || !grid["shape"].IsSequence() || grid["shape"].size() != 2)
        fail("the configuration needs grid: {shape: [ny, nx], spacing: [dy, dx], origin: [y0, x0]}");
    for (int k = 0; k < 2; ++k) {
        const double s = config_number(grid["shape"][k], "grid.shape");
        if (!(s >= 1 && s <= 1e9 && s == std::floor(s))) fail("grid.shape must be two whole numbers of at least 1");
        shape_[k] = static_cast<int>(s);
    }
    if (static_cast<double>(shape_[0]) * shape_[1] * sizeof(double) > std::numeric_limits<int>::max())
        fail("grid.shape has more cells than BMI's byte counts (an int) hold");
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
    end_time_ = config["end_time"] ? config_number(config["end_time"], "end_time")
                                   : std::numeric_limits<double>::max();
    if (!(end_time_ >= 0)) fail("end_time must be 0 or more");
    const double threads = config["threads"] ? config_number(config["threads"], "threads") : 0;
    if (!(threads >= 0 && threads <= 1024 && threads == std::floor(threads)))
        fail("threads must be a whole number from 0 (the model's default) to 1024");
    threads_ = static_cast<int>(threads);
    if (config["IOPT1"]) iopt1_ = config_number(config["IOPT1"], "IOPT1");
    time_ = 0;
    configure(config, used);
    for (const auto& entry : config) {
        const std::string key = entry.first.as<std::string>();
        if (std::find(used.begin(), used.end(), key) == used.end())
            fail("the configuration's key '" + key + "' is not one of this component's");
    }
    initialized_ = true;
}

void BmiGridComponent::add_inputs(const YAML::Node& config, std::vector<std::string>& used,
                                  const int* positions, int count, Variable** into) {
    for (int k = 0; k < count; ++k) {
        const LayoutElement& e = IN1_ELEMENTS[positions[k]];
        const VariableMetadata m = variable_metadata(e);
        double value = 0;
        if (config[e.name]) {
            value = config_number(config[e.name], e.name);
            used.push_back(e.name);
        } else if (!named_default(e.position, value)) {
            fail(std::string(e.name) + " has no default: give its start value in the configuration");
        }
        Variable& v = add(m.name, m.units, false, CELL_GRID, true, false);
        std::fill(v.values.begin(), v.values.end(), value);
        into[k] = &v;
    }
}

int BmiGridComponent::thread_count() const {
    return threads_ > 0 ? threads_ : requested_thread_count().count;
}

void BmiGridComponent::Update() {
    require_initialized();
    step(GetTimeStep());
}

void BmiGridComponent::UpdateUntil(double time) {
    require_initialized();
    if (!(time >= time_)) fail("update_until: the time " + std::to_string(time) + " is before the current time");
    const double dt = GetTimeStep();
    while (time_ + dt <= time) step(dt);
    // A last step shorter than time_step, so that the time ends at `time`.
    if (time > time_) step(time - time_);
    time_ = time;
}

void BmiGridComponent::Finalize() {
    variables_.clear();
    initialized_ = false;
    scalar_grid_ = false;
}

std::string BmiGridComponent::GetComponentName() { return component_; }

int BmiGridComponent::GetInputItemCount() { return static_cast<int>(GetInputVarNames().size()); }
int BmiGridComponent::GetOutputItemCount() { return static_cast<int>(GetOutputVarNames().size()); }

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
std::string BmiGridComponent::GetVarType(std::string name) { return variable(name).is_int ? "int" : "double"; }
std::string BmiGridComponent::GetVarUnits(std::string name) { return variable(name).units; }
int BmiGridComponent::GetVarItemsize(std::string name) {
    return variable(name).is_int ? static_cast<int>(sizeof(std::int32_t)) : static_cast<int>(sizeof(double));
}
int BmiGridComponent::GetVarNbytes(std::string name) {
    Variable& v = variable(name);
    const std::size_t bytes = v.count() * (v.is_int ? sizeof(std::int32_t) : sizeof(double));
    if (bytes > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        fail("the variable '" + name + "' has more bytes than an int counts");
    return static_cast<int>(bytes);
}
std::string BmiGridComponent::GetVarLocation(std::string name) {
    return variable(name).grid == SCALAR_GRID ? "none" : "node";
}

double BmiGridComponent::GetCurrentTime() { require_initialized(); return time_; }
double BmiGridComponent::GetStartTime() { require_initialized(); return 0.0; }
double BmiGridComponent::GetEndTime() { require_initialized(); return end_time_; }
std::string BmiGridComponent::GetTimeUnits() { return "s"; }
double BmiGridComponent::GetTimeStep() { require_initialized(); return time_step_; }

void BmiGridComponent::GetValue(std::string name, void* dest) {
    Variable& v = variable(name);
    if (!dest) fail("get_value: a null destination");
    std::memcpy(dest, v.data(), v.count() * (v.is_int ? sizeof(std::int32_t) : sizeof(double)));
}

void* BmiGridComponent::GetValuePtr(std::string name) { return variable(name).data(); }

void BmiGridComponent::GetValueAtIndices(std::string name, void* dest, int* inds, int count) {
    Variable& v = variable(name);
    if (count < 0 || (count > 0 && (!dest || !inds))) fail("get_value_at_indices: no indices or destination");
    const std::size_t item = v.is_int ? sizeof(std::int32_t) : sizeof(double);
    for (int k = 0; k < count; ++k)
        if (inds[k] < 0 || static_cast<std::size_t>(inds[k]) >= v.count())
            fail("get_value_at_indices: the index " + std::to_string(inds[k]) + " is outside '" + name + "'");
    auto* out = static_cast<char*>(dest);
    const auto* in = static_cast<const char*>(v.data());
    for (int k = 0; k < count; ++k) std::memcpy(out + item * k, in + item * inds[k], item);
}

void BmiGridComponent::SetValue(std::string name, void* src) {
    Variable& v = variable(name);
    if (!v.input) fail("set_value: '" + name + "' is an output, not an input");
    if (!src) fail("set_value: a null source");
    std::memcpy(v.data(), src, v.count() * (v.is_int ? sizeof(std::int32_t) : sizeof(double)));
}

void BmiGridComponent::SetValueAtIndices(std::string name, int* inds, int count, void* src) {
    Variable& v = variable(name);
    if (!v.input) fail("set_value_at_indices: '" + name + "' is an output, not an input");
    if (count < 0 || (count > 0 && (!src || !inds))) fail("set_value_at_indices: no indices or source");
    for (int k = 0; k < count; ++k)
        if (inds[k] < 0 || static_cast<std::size_t>(inds[k]) >= v.count())
            fail("set_value_at_indices: the index " + std::to_string(inds[k]) + " is outside '" + name + "'");
    const std::size_t item = v.is_int ? sizeof(std::int32_t) : sizeof(double);
    auto* out = static_cast<char*>(v.data());
    const auto* in = static_cast<const char*>(src);
    for (int k = 0; k < count; ++k) std::memcpy(out + item * inds[k], in + item * k, item);
}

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
    for (int i = 0; i < shape_[1]; ++i) x[i] = origin_[1] + i * spacing_[1];
}
void BmiGridComponent::GetGridY(const int grid, double* y) {
    check_grid(grid);
    if (grid != CELL_GRID) fail("the scalar grid has no coordinates");
    for (int j = 0; j < shape_[0]; ++j) y[j] = origin_[0] + j * spacing_[0];
}
void BmiGridComponent::GetGridZ(const int grid, double*) {
    check_grid(grid);
    fail("grid " + std::to_string(grid) + " has no z coordinate (rank " + std::to_string(GetGridRank(grid)) + ")");
}
int BmiGridComponent::GetGridNodeCount(const int grid) { return GetGridSize(grid); }
int BmiGridComponent::GetGridEdgeCount(const int grid) {
    check_grid(grid);
    if (grid != CELL_GRID) return 0;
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
    if (is_cohesive(decode_case_option(iopt1_)))
        fail("IOPT1 must be a sand-transport formula (1 to 5), not the mud algorithm (7 or 10): "
             "the mud bed is the MudBed component");
    int positions[MATRIX_IN1_COLUMNS - 1];
    for (int c = 1; c < MATRIX_IN1_COLUMNS; ++c) positions[c - 1] = c;
    add_inputs(config, used, positions, MATRIX_IN1_COLUMNS - 1, in1_ + 1);
    // The outputs; an element that is an input too (the ripple) is the same
    // variable and buffer: a row reads its inputs before it writes.
    for (int c = 0; c < OUT1_SIZE; ++c) {
        const VariableMetadata m = variable_metadata(OUT1_ELEMENTS[c]);
        out1_[c] = &add(m.name, m.units, false, CELL_GRID, false, true);
    }
    for (int c = 0; c < OUT2_SIZE; ++c) {
        const VariableMetadata m = variable_metadata(OUT2_ELEMENTS[c]);
        out2_[c] = &add(m.name, m.units, false, CELL_GRID, false, true);
    }
    code_ = &add(BEDFORM_CODE_NAME, "1", true, CELL_GRID, false, true);
    std::fill(code_->codes.begin(), code_->codes.end(), BEDFORM_CODE_UNDEFINED);
    flag_ = &add(QUALITY_FLAG_NAME, "1", true, CELL_GRID, false, true);
}

void SandTransport::step(double dt) {
    const std::size_t n = cells();
    RowInputs rows;
    rows.columns[0] = &iopt1_;
    rows.steps[0] = 0;
    for (int c = 1; c < MATRIX_IN1_COLUMNS; ++c) {
        rows.columns[c] = in1_[c]->values.data();
        rows.steps[c] = 1;
    }
    RowOutputs out;
    for (int c = 0; c < OUT1_SIZE; ++c) out.out1[c] = out1_[c]->values.data();
    for (int c = 0; c < OUT2_SIZE; ++c) out.out2[c] = out2_[c]->values.data();
    out.bedform_code = code_->codes.data();
    out.quality_flag = flag_->codes.data();
    CallBuffers b{};  // no mud, no overrides
    run_case_rows(b, rows, n, out, thread_count());
    time_ += dt;
}

// ---------------------------------------------------------------- mud

MudBed::~MudBed() { close(); }

void MudBed::close() {
    velmoran_mud_free(sites_);
    sites_ = nullptr;
}

void MudBed::Finalize() {
    close();
    BmiGridComponent::Finalize();
}

double MudBed::GetTimeStep() {
    require_initialized();
    return time_step_var_->values[0];
}

void MudBed::configure(const YAML::Node& config, std::vector<std::string>& used) {
    if (!config["IOPT1"]) iopt1_ = 7;
    const CaseOption option = decode_case_option(iopt1_);
    if (!is_cohesive(option))
        fail("IOPT1 must be the mud algorithm, 7 (after the boundary layer) or 10 (under an imposed "
             "bed shear stress)");
    int positions[MATRIX_IN1_COLUMNS - 1];
    for (int c = 1; c < MATRIX_IN1_COLUMNS; ++c) positions[c - 1] = c;
    add_inputs(config, used, positions, MATRIX_IN1_COLUMNS - 1, in1_ + 1);
    stress_ = &add(IMPOSED_STRESS_NAME, "Pa", false, CELL_GRID, true, false);
    if (config[IMPOSED_STRESS_KEY]) {
        used.push_back(IMPOSED_STRESS_KEY);
        std::fill(stress_->values.begin(), stress_->values.end(),
                  config_number(config[IMPOSED_STRESS_KEY], IMPOSED_STRESS_KEY));
    }
    const int ulva[] = {in1::ulva_cover};
    add_inputs(config, used, ulva, 1, &ulva_);
    scalar_grid_ = true;
    const VariableMetadata dt = variable_metadata(IN1_ELEMENTS[in1::time_step]);
    time_step_var_ = &add(dt.name, dt.units, false, SCALAR_GRID, true, false);
    time_step_var_->values[0] = time_step_;

    for (int c = 0; c < OUT3_SIZE; ++c) {
        const VariableMetadata m = variable_metadata(OUT3_ELEMENTS[c]);
        out3_[c] = &add(m.name, m.units, false, CELL_GRID, false, true);
    }
    surface_stress_ = &add(SURFACE_STRESS_NAME, variable_metadata(BEDCHA_COLUMNS[1]).units, false,
                           CELL_GRID, false, true);
    surface_density_ = &add(SURFACE_DENSITY_NAME, variable_metadata(BEDCHA_COLUMNS[2]).units, false,
                            CELL_GRID, false, true);

    // The starting bed and suspension of every site.
    used.insert(used.end(), {"bed", "concentration", "parameters"});
    const YAML::Node bed = config["bed"];
    if (!bed || !bed.IsSequence() || bed.size() < 1 || bed.size() > static_cast<std::size_t>(BED_ROWS))
        fail("the configuration needs bed: a list of 1 to 20 layers [depth of top (m), critical "
             "stress (Pa), dry density (kg/m^3)]");
    double table[BED_SIZE] = {};
    for (std::size_t r = 0; r < bed.size(); ++r) {
        if (!bed[r].IsSequence() || bed[r].size() != 3)
            fail("bed: each layer is [depth of top, critical stress, dry density]");
        for (int c = 0; c < 3; ++c) table[r + BED_ROWS * c] = config_number(bed[r][c], "bed");
    }
    double conc[CLASS_COUNT] = {};
    if (const YAML::Node k = config["concentration"]) {
        if (!k.IsSequence() || k.size() != static_cast<std::size_t>(CLASS_COUNT))
            fail("concentration must be a list of the 21 settling classes' concentrations (kg/m^3)");
        for (int c = 0; c < CLASS_COUNT; ++c) conc[c] = config_number(k[c], "concentration");
    }
    double in2[IN2_SIZE];
    std::fill(in2, in2 + IN2_SIZE, -999.0);
    in2[0] = 0;
    if (const YAML::Node p = config["parameters"]) {
        if (!p.IsMap()) fail("parameters must map cohesive parameter names to values");
        in2[0] = 1;
        for (const auto& entry : p) {
            const std::string name = entry.first.as<std::string>();
            const ArgumentLayout* layout = find_argument_layout("IN2");
            const int k = find_element(*layout, name.c_str());
            if (k < 1) fail("parameters: '" + name + "' is not a cohesive parameter");
            in2[k] = config_number(entry.second, name);
        }
    }
    const std::size_t n = cells();
    std::vector<double> conc0(n * CLASS_COUNT), bed0(n * BED_SIZE), in2_rows(n * IN2_SIZE);
    for (std::size_t i = 0; i < n; ++i) {
        for (int c = 0; c < CLASS_COUNT; ++c) conc0[i + n * c] = conc[c];
        std::memcpy(&bed0[BED_SIZE * i], table, sizeof table);
        for (int e = 0; e < IN2_SIZE; ++e) in2_rows[i + n * e] = in2[e];
    }
    char message[512];
    close();
    if (velmoran_mud_init(&sites_, n, conc0.data(), bed0.data(), in2[0] != 0 ? in2_rows.data() : nullptr, message,
                          sizeof message) != VELMORAN_OK)
        fail(std::string("bed: ") + message);
    rows_.assign(n * IN1_SIZE, 0.0);
    out3_rows_.assign(n * OUT3_SIZE, 0.0);
    velmoran_mud_surface(sites_, surface_stress_->values.data(), surface_density_->values.data(), nullptr);
}

void MudBed::step(double dt) {
    const std::size_t n = cells();
    if (!(dt > 0 && std::isfinite(dt))) fail("the time step must be finite and above 0");
    const bool imposed = decode_case_option(iopt1_) == CaseOption::mud_imposed_stress;
    std::fill(rows_.begin(), rows_.begin() + n, iopt1_);
    for (int c = 1; c < MATRIX_IN1_COLUMNS; ++c) {
        const double* from = (c == in1::current_speed && imposed ? stress_ : in1_[c])->values.data();
        std::copy(from, from + n, rows_.begin() + n * c);
    }
    std::fill(rows_.begin() + n * in1::time_step, rows_.begin() + n * (in1::time_step + 1), dt);
    std::copy(ulva_->values.begin(), ulva_->values.end(), rows_.begin() + n * in1::ulva_cover);
    char message[512];
    const int code = velmoran_mud_step(sites_, rows_.data(), out3_rows_.data(), thread_count(), message,
                                       sizeof message);
    if (code != VELMORAN_OK)
        fail(std::string(message) + " (" + velmoran_error_identifier(code) + "); no site was stepped");
    for (int c = 0; c < OUT3_SIZE; ++c)
        std::copy(out3_rows_.begin() + n * c, out3_rows_.begin() + n * (c + 1), out3_[c]->values.begin());
    velmoran_mud_surface(sites_, surface_stress_->values.data(), surface_density_->values.data(), nullptr);
    time_ += dt;
}

void MudBed::state(double* conc, double* bed) {
    require_initialized();
    velmoran_mud_state(sites_, conc, bed);
}

}  // namespace velmoran
