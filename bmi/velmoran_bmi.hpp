// The model as Basic Model Interface 2.0 components on a uniform
// rectilinear grid (grid 0, shape [ny, nx], every cell one case):
//
//   SandTransport  inputs the forcing fields of IN1 (depth, current, waves,
//                  grain, water); update() computes every cell for the
//                  current forcing (the matrix runner's rows) and advances
//                  the time by time_step; outputs OUT1, OUT2, the bedform
//                  code and the quality flag.
//   MudBed         each cell a mud site with its suspended mud (CONC) and
//                  bed layers (BEDCHA); inputs the forcing (or, for IOPT1 =
//                  10, the imposed bed shear stress), the ULVA cover and the
//                  time step (grid 1, a scalar); update() advances every site
//                  one step (the mud series' step); outputs OUT3 and the
//                  state of the bed's surface layer.
//
// Variables carry the CSDMS Standard Names and UDUNITS-2 units of the layout
// table (ground/case_layout.hpp); an element that is both an input and an
// output there (the ripple height and length) is one variable, fed back:
// the ripple a step predicts is the given ripple of the next unless set.
// The per-cell tables (OUT4, the settling classes, the bed layers) stay out
// of the interface; MudBed::state() gives CONC and BEDCHA.
//
// initialize(config) reads YAML:
//   grid: {shape: [ny, nx], spacing: [dy, dx], origin: [y0, x0]}
//   time_step: 3600        # s
//   end_time: 86400        # s, optional (no end: the largest double)
//   IOPT1: 1               # SandTransport 1 to 5; MudBed 7 or 10
//   threads: 0             # optional, 0 the model's default
//   water_depth: 10        # any input by its layout name: a uniform start
//   ...                    # value (otherwise the named call's default,
//                          # ulva_cover 0)
//   bed: [[0, 0.2, 300], [0.01, 0.5, 500]]   # MudBed: layers [depth of top
//                          # m, critical stress Pa, dry density kg/m^3]
//   concentration: [...]   # MudBed: 21 values, kg/m^3
//   parameters: {CDRAGRED: -0.1}              # MudBed, optional: IN2
// Every failure throws std::runtime_error with a message that names the
// component and what is wrong; nothing crashes on an unknown name or a
// call before initialize.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bmi/bmi.hxx"

namespace YAML {
class Node;
}
struct velmoran_mud;  // the C library's mud sites

namespace velmoran {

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
        bool is_int;        // "int" (int32) or "double"
        int grid;           // 0 the cells, 1 a scalar
        bool input, output;
        std::vector<double> values;        // when double
        std::vector<std::int32_t> codes;   // when int
        void* data() { return is_int ? static_cast<void*>(codes.data()) : values.data(); }
        std::size_t count() const { return is_int ? codes.size() : values.size(); }
    };

protected:
    explicit BmiGridComponent(const char* component) : component_(component) {}
    // The component's own part of the configuration, after the grid, the
    // time and the threads; marks the keys it reads in `used`.
    virtual void configure(const YAML::Node& config, std::vector<std::string>& used) = 0;
    // The start values of the IN1 elements at these positions, from the
    // configuration or the named call's defaults, as input variables.
    void add_inputs(const YAML::Node& config, std::vector<std::string>& used, const int* positions,
                    int count, Variable** into);
    double config_number(const YAML::Node& node, const std::string& what) const;
    void require_initialized() const;
    [[noreturn]] void fail(const std::string& what) const;
    Variable& variable(const std::string& name);
    Variable* find(const std::string& name);
    // Adds a variable, or marks an existing one of the same name as both.
    Variable& add(const std::string& name, const std::string& units, bool is_int, int grid,
                  bool input, bool output);
    std::size_t cells() const { return static_cast<std::size_t>(shape_[0]) * shape_[1]; }
    void check_grid(int grid) const;
    // One step of `dt` seconds, which then advances the time by dt.
    virtual void step(double dt) = 0;
    int thread_count() const;

    const char* component_;
    bool initialized_ = false;
    int shape_[2] = {0, 0};
    double spacing_[2] = {1, 1}, origin_[2] = {0, 0};
    double time_ = 0, time_step_ = 1, end_time_ = 0;
    double iopt1_ = 1;
    int threads_ = 0;
    bool scalar_grid_ = false;  // grid 1 exists
    std::vector<std::unique_ptr<Variable>> variables_;  // stable addresses
};

class SandTransport final : public BmiGridComponent {
public:
    SandTransport() : BmiGridComponent("velmoran SandTransport") {}

private:
    void configure(const YAML::Node& config, std::vector<std::string>& used) override;
    void step(double dt) override;
    Variable* in1_[15] = {};    // IN1 elements 1 to 15 (IOPT1 is the config's)
    Variable* out1_[16] = {};
    Variable* out2_[26] = {};
    Variable* code_ = nullptr;
    Variable* flag_ = nullptr;
};

class MudBed final : public BmiGridComponent {
public:
    MudBed() : BmiGridComponent("velmoran MudBed") {}
    ~MudBed() override;
    void Finalize() override;
    double GetTimeStep() override;
    // The state of every site: CONC N x 21 and BEDCHA 20 x 3 x N, cells in
    // the grid's row-major order.
    void state(double* conc, double* bed);

private:
    void configure(const YAML::Node& config, std::vector<std::string>& used) override;
    void step(double dt) override;
    void close();
    ::velmoran_mud* sites_ = nullptr;
    Variable* in1_[15] = {};   // IN1 elements 2 to 15 (IOPT1 is the config's)
    Variable* stress_ = nullptr;  // IN1(3) under IOPT1 = 10
    Variable* ulva_ = nullptr;
    Variable* time_step_var_ = nullptr;
    Variable* out3_[5] = {};
    Variable* surface_stress_ = nullptr;
    Variable* surface_density_ = nullptr;
    std::vector<double> rows_, out3_rows_;
};

}  // namespace velmoran
