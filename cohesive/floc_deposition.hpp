// Settling of the suspended mud classes and the laying of the deposit on the
// bed-layer table.
#pragma once

#include "cohesive/bed_layers.hpp"
#include "ground/parameters.hpp"

namespace velmoran {

struct DepositionInputs {
    double water_depth;          // m
    double time_step;            // s
    double bed_shear_stress;     // Pa
    double water_density;        // kg/m^3
    double total_concentration;  // kg/m^3, sum of CONC at the start of the step
    double kinematic_viscosity;  // m^2/s
};

struct DepositionResult {
    double final_total_concentration;  // kg/m^3
    double deposited_mass;             // kg/m^2
};

// floc_settling_velocity (m/s) at a total concentration C above CLIM1:
// flocculation (KFLOC C^MFLOC) up to CLIM2, hindered settling to 50 kg/m^3,
// a power law to 82 kg/m^3 and 1e-5 m/s beyond.
double compute_floc_settling_velocity(const CohesiveParameters& p,
                                      double C,                     // kg/m^3
                                      double water_density,         // kg/m^3
                                      double kinematic_viscosity);  // m^2/s

// Settles every class over the time step, fastest first, until a class finds
// the bed stress at or above its critical deposition stress.
void deposit_flocs(const CohesiveParameters& p, const DepositionInputs& in,
                   double CONC[CLASS_COUNT], DepositionResult& out);

// Lays deposited_mass on the bed as fresh mud of density RHOMUD: it thickens a
// thin fresh top layer, or else becomes a new top layer (merging two layers
// first when the table is full). Lowers net_bed_lowering by the thickness.
void add_deposit_to_bed(const CohesiveParameters& p, int& layer_count, const BedLayerTable& bed,
                        double bed_shear_stress,    // Pa
                        double deposited_mass,      // kg/m^2
                        double& net_bed_lowering);  // in/out: m

// Removes the one interface whose density lies furthest above the straight
// line through its neighbours, keeping the dry mass of the layers around it.
// Counts the layers itself; does nothing to a table of two layers or fewer,
// nor when every removal would need a density outside 0..max_dry_density.
void merge_bed_layers(const BedLayerTable& bed);

}  // namespace velmoran
