// The model as Basic Model Interface 2.0 components on a uniform
// rectilinear grid (grid 0, shape [ny, nx], every cell one case), on the
// typed call path; the Python components (velmoran.bmi) are these classes:
//
//   SandTransport  every cell a sand case (run_cases); inputs the case
//                  inputs a transport formula reads (depth, current, waves,
//                  grain, water); update() computes every cell for the
//                  current forcing and advances the time by time_step;
//                  outputs OUT1, OUT2, the bedform code and the quality flag.
//   MudBed         every cell a mud site (MudSites) with its suspended mud
//                  (CONC) and bed layers (BEDCHA); inputs exactly the case
//                  inputs its IOPT1 reads (inputs_read): under 7 the
//                  current and the waves, under 10 the imposed bed shear
//                  stress instead; the time step is a scalar (grid 1).
//                  update() advances every site one step; outputs OUT3 and
//                  the state of the bed's surface layer.
//
// Variables carry the CSDMS Standard Names and UDUNITS-2 units of the layout
// table (ground/case_layout.hpp); an element that is both an input and an
// output there (the ripple height and length) is one variable, fed back:
// the ripple a step predicts is the given ripple of the next unless set.
// Types are numpy's names, "float64" and "int32", in C++ as in Python (a
// framework reads them with numpy, where "int" would be int64). The per-cell
// tables (OUT4, the settling classes, the bed layers) stay out of the
// interface; MudBed::state() gives CONC and BEDCHA.
//
// initialize(config) reads YAML:
//   grid: {shape: [ny, nx], spacing: [dy, dx], origin: [y0, x0]}
//   time_step: 3600        # s, above 0
//   end_time: 86400        # s, optional (no end: the largest double)
//   IOPT1: 1               # SandTransport 1 to 5 (default 1); MudBed 7
//                          # (default) or 10; a whole number
//   threads: 0             # optional, a whole number 0 to 1024; 0 the
//                          # model's default (VELMORAN_THREADS or the CPUs)
//   water_depth: 10        # any input the option reads, by its case input
//   ...                    # name: a uniform start value (otherwise its
//                          # default; one without a default must be given)
//   bed: [[0, 0.2, 300], [0.01, 0.5, 500]]   # MudBed: layers [depth of top
//                          # m, critical stress Pa, dry density kg/m^3]
//   concentration: [...]   # MudBed: 21 values, kg/m^3 (default 0)
//   parameters: {CDRAGRED: -0.1}              # MudBed, optional: IN2
// A key that is none of these, or an input the option does not read, is
// refused. Every failure throws BmiError (a std::runtime_error) naming the
// component and what is wrong; a step the model refuses throws
// BmiStepRefused and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmi/bmi.hxx"
#include "callpath/mud_sites.hpp"
#include "callpath/refusal.hpp"

namespace YAML {
class Node;
}

namespace velmoran {

// A call the component refuses: the configuration, a name, a size, a call
// before initialize.
class BmiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A step the typed call path refuses (no site or cell changed).
class BmiStepRefused : public std::runtime_error {
public:
    BmiStepRefused(const std::string& what, Refusal r) : std::runtime_error(what), refusal(std::move(r)) {}
    Refusal refusal;
};

class BmiGridComponent : public bmi::Bmi {
public:
    // Every BMI function, for both components.
    void Initialize(std::string config_file) override;
    void Update() override;
    void UpdateUntil(double time) override;
    void Finalize() override;
    std::string GetComponentName() override;
    int GetInputItemCount() override;
    int GetOutputItemCount() override;
    std::vector<std::string> GetInputVarNames() override;
    std::vector<std::string> GetOutputVarNames() override;
    int GetVarGrid(std::string name) override;
    std::string GetVarType(std::string name) override;
    std::string GetVarUnits(std::string name) override;
    int GetVarItemsize(std::string name) override;
    int GetVarNbytes(std::string name) override;
    std::string GetVarLocation(std::string name) override;
    double GetCurrentTime() override;
    double GetStartTime() override;
    double GetEndTime() override;
    std::string GetTimeUnits() override;
    double GetTimeStep() override;
    void GetValue(std::string name, void* dest) override;
    void* GetValuePtr(std::string name) override;
    void GetValueAtIndices(std::string name, void* dest, int* inds, int count) override;
    void SetValue(std::string name, void* src) override;
    void SetValueAtIndices(std::string name, int* inds, int count, void* src) override;
    int GetGridRank(const int grid) override;
    int GetGridSize(const int grid) override;
    std::string GetGridType(const int grid) override;
    void GetGridShape(const int grid, int* shape) override;
    void GetGridSpacing(const int grid, double* spacing) override;
    void GetGridOrigin(const int grid, double* origin) override;
    void GetGridX(const int grid, double* x) override;
    void GetGridY(const int grid, double* y) override;
    void GetGridZ(const int grid, double* z) override;
    int GetGridNodeCount(const int grid) override;
    int GetGridEdgeCount(const int grid) override;
    int GetGridFaceCount(const int grid) override;
    void GetGridEdgeNodes(const int grid, int* edge_nodes) override;
    void GetGridFaceEdges(const int grid, int* face_edges) override;
    void GetGridFaceNodes(const int grid, int* face_nodes) override;
    void GetGridNodesPerFace(const int grid, int* nodes_per_face) override;

    struct Variable {
        std::string name;   // CSDMS Standard Name
        std::string units;  // UDUNITS-2
        bool is_int;        // int32, else float64
        int grid;           // 0 the cells, 1 a scalar
        bool input, output;
        std::size_t count;
        // The values; shared, so that a view a binding hands out outlives a
        // finalize.
        std::shared_ptr<void> storage;
        void* data() const { return storage.get(); }
        double* doubles() const { return static_cast<double*>(storage.get()); }
        std::int32_t* codes() const { return static_cast<std::int32_t*>(storage.get()); }
        std::size_t item_size() const { return is_int ? sizeof(std::int32_t) : sizeof(double); }
    };
    // The variable `name`; BmiError for none of that name or before
    // initialize.
    const Variable& variable(const std::string& name) const;
    // The input `name` for `call` (set_value...): BmiError when it is not
    // one; for the bindings, which check sizes before SetValue.
    const Variable& settable(const std::string& name, const char* call) const;

protected:
    explicit BmiGridComponent(const char* component) : component_(component) {}
    // The component's own part of the configuration, after the grid, the
    // time and the threads; marks the keys it reads in `used`.
    virtual void configure(const YAML::Node& config, std::vector<std::string>& used) = 0;
    // One step of `dt` seconds (> 0), which then advances the time by dt.
    virtual void step(double dt) = 0;
    // The cell inputs that `option` reads (not IOPT1, not the time step), by
    // case_input::, their start values from the configuration or the
    // defaults; a key of a case input the option does not read is refused.
    void add_inputs(const YAML::Node& config, std::vector<std::string>& used, CaseOption option);
    double config_number(const YAML::Node& node, const std::string& what) const;
    void require_initialized() const;
    [[noreturn]] void fail(const std::string& what) const;
    Variable* find(const std::string& name) const;
    Variable& writable(const std::string& name, const char* call);
    // Adds a variable (all `value`), or marks an existing one of the same
    // name as both input and output.
    Variable& add(const std::string& name, const std::string& units, bool is_int, int grid,
                  bool input, bool output, double value = 0);
    std::size_t cells() const { return static_cast<std::size_t>(shape_[0]) * shape_[1]; }
    void check_grid(int grid) const;
    [[noreturn]] void refused(const Refusal& r, const char* what_changed) const;

    const char* component_;
    bool initialized_ = false;
    int shape_[2] = {0, 0};
    double spacing_[2] = {1, 1}, origin_[2] = {0, 0};
    double time_ = 0, time_step_ = 1, end_time_ = 0;
    double iopt1_ = 1;
    int threads_ = 1;           // the threads of a step
    bool scalar_grid_ = false;  // grid 1 exists
    std::vector<std::unique_ptr<Variable>> variables_;
    // The inputs of a step: every cell input's buffer, IOPT1 repeated.
    InputColumns columns_;
};

class SandTransport final : public BmiGridComponent {
public:
    SandTransport() : BmiGridComponent("velmoran SandTransport") {}

private:
    void configure(const YAML::Node& config, std::vector<std::string>& used) override;
    void step(double dt) override;
    ResultColumns results_;
};

class MudBed final : public BmiGridComponent {
public:
    MudBed() : BmiGridComponent("velmoran MudBed") {}
    void Finalize() override;
    double GetTimeStep() override;
    // The state of every site, cells in the grid's row-major order, both in
    // column-major order: CONC N x 21 (conc[n + N * c]) and BEDCHA 20 x 3 x N
    // (each site's table column by column).
    void state(double* conc, double* bed);
    // The typed mud object of the sites (for comparisons and benchmarks).
    const MudSites& sites() const;

private:
    void configure(const YAML::Node& config, std::vector<std::string>& used) override;
    void step(double dt) override;
    void surface();
    std::unique_ptr<MudSites> sites_;
    Variable* time_step_var_ = nullptr;
    Variable* surface_stress_ = nullptr;
    Variable* surface_density_ = nullptr;
    MudResultColumns results_;
};

}  // namespace velmoran
