// The Basic Model Interface 2.0 for C++: the abstract class a coupling
// framework drives. Failures are reported by exceptions. The declarations
// are those of the BMI project's bmi.hxx (class bmi::Bmi) under its include
// guard, so that a program including both this copy and an installed
// bmi.hxx sees one class, and a framework's bmi::Bmi* drives the components.
#ifndef BMI_HXX
#define BMI_HXX

#include <string>
#include <vector>

namespace bmi {

// The methods below return a value or nothing, so neither code comes back from a call; a caller
// learns of a failure by catching the exception.
const int BMI_SUCCESS = 0;
const int BMI_FAILURE = 1;

const int MAX_COMPONENT_NAME = 2048;
const int MAX_VAR_NAME = 2048;
const int MAX_UNITS_NAME = 2048;
const int MAX_TYPE_NAME = 2048;

// Apart from the destructor every method is pure virtual, so a component must define them all
// before it can be created, even those that make no sense for its grid.
class Bmi {
public:
    // Virtual so that deleting a component through a pointer to this base runs the component's own
    // destructor.
    virtual ~Bmi() {}

    // Model control.
    virtual void Initialize(std::string config_file) = 0;
    virtual void Update() = 0;
    virtual void UpdateUntil(double time) = 0;
    virtual void Finalize() = 0;

    // Model information.
    virtual std::string GetComponentName() = 0;
    virtual int GetInputItemCount() = 0;
    virtual int GetOutputItemCount() = 0;
    virtual std::vector<std::string> GetInputVarNames() = 0;
    virtual std::vector<std::string> GetOutputVarNames() = 0;

    // Variable information.
    virtual int GetVarGrid(std::string name) = 0;
    virtual std::string GetVarType(std::string name) = 0;
    virtual std::string GetVarUnits(std::string name) = 0;
    virtual int GetVarItemsize(std::string name) = 0;
    // Sizes the buffer for GetValue in bytes; divided by GetVarItemsize it gives the number of
    // values.
    virtual int GetVarNbytes(std::string name) = 0;
    virtual std::string GetVarLocation(std::string name) = 0;

    // Time.
    virtual double GetCurrentTime() = 0;
    virtual double GetStartTime() = 0;
    virtual double GetEndTime() = 0;
    virtual std::string GetTimeUnits() = 0;
    virtual double GetTimeStep() = 0;

    // Getters and setters.
    virtual void GetValue(std::string name, void* dest) = 0;
    // The pointer carries no type, so the caller must cast it to match GetVarType before reading.
    virtual void* GetValuePtr(std::string name) = 0;
    virtual void GetValueAtIndices(std::string name, void* dest, int* inds, int count) = 0;
    virtual void SetValue(std::string name, void* src) = 0;
    // The indices and their count come before the buffer here, but after it in GetValueAtIndices;
    // the void pointer would not make the compiler notice every mix-up.
    virtual void SetValueAtIndices(std::string name, int* inds, int count, void* src) = 0;

    // Grid information.
    virtual int GetGridRank(const int grid) = 0;
    virtual int GetGridSize(const int grid) = 0;
    virtual std::string GetGridType(const int grid) = 0;

    // Uniform rectilinear.
    virtual void GetGridShape(const int grid, int* shape) = 0;
    // No length is passed: the caller's array needs one entry per dimension, so GetGridRank has to
    // be asked first.
    virtual void GetGridSpacing(const int grid, double* spacing) = 0;
    virtual void GetGridOrigin(const int grid, double* origin) = 0;

    // Non-uniform rectilinear, curvilinear.
    virtual void GetGridX(const int grid, double* x) = 0;
    virtual void GetGridY(const int grid, double* y) = 0;
    virtual void GetGridZ(const int grid, double* z) = 0;

    // Unstructured.
    virtual int GetGridNodeCount(const int grid) = 0;
    virtual int GetGridEdgeCount(const int grid) = 0;
    virtual int GetGridFaceCount(const int grid) = 0;
    virtual void GetGridEdgeNodes(const int grid, int* edge_nodes) = 0;
    virtual void GetGridFaceEdges(const int grid, int* face_edges) = 0;
    virtual void GetGridFaceNodes(const int grid, int* face_nodes) = 0;
    virtual void GetGridNodesPerFace(const int grid, int* nodes_per_face) = 0;
};

}  // namespace bmi

#endif  // BMI_HXX
