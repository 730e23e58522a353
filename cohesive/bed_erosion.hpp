// Erosion of a layered mud bed and release of the eroded mud into the
// settling classes of the water column.
#pragma once

#include "cohesive/bed_layers.hpp"
#include "ground/parameters.hpp"

namespace velmoran {

// The lowest layer is uniform and, for erosion, this thick (m).
constexpr double bottom_layer_thickness = 1000.0;

struct ErosionForcing {
    double bed_shear_stress;     // Pa
    double suspension_capacity;  // kg/m^2 the water column can still take up
    double time_step;            // s
};

struct ErosionResult {
    double eroded_mass;            // kg/m^2 (in: running total, normally 0)
    double net_bed_lowering;       // m, the erosion depth D
    double front_critical_stress;  // Pa, critical stress at the erosion front
};

// Erodes layer by layer until the time step, the suspension capacity or the
// rising critical stress stops it. Reads RKERO and E0; BEDCHA is not changed.
void erode_bed(const CohesiveParameters& p, int layer_count, const BedLayerTable& bed,
               const ErosionForcing& forcing, ErosionResult& result);

// Cuts the top net_bed_lowering metres off the table: the new surface is at
// depth 0 with the properties found at the old depth D.
void remove_eroded_layers(int& layer_count, const BedLayerTable& bed,
                          double net_bed_lowering);  // D (m)

struct ResuspensionInputs {
    double front_critical_stress;  // Pa
    double water_depth;            // m
    double water_density;          // kg/m^3
    double bed_shear_stress;       // Pa
    double eroded_mass;            // kg/m^2
};

// Spreads eroded_mass / water_depth over seven neighbouring settling classes
// with the Gaussian resuspension weights; returns the new sum of CONC.
void resuspend_eroded_mass(const CohesiveParameters& p, const ResuspensionInputs& in,
                           double CONC[CLASS_COUNT], double& final_total_concentration);

}  // namespace velmoran
