/*
 * Advances a mud bed and the suspended mud above it by one time step, changing both in place. The
 * shear velocity becomes a bed stress, which suspended mud and plant cover then adjust; that one
 * stress drives erosion, deposition and resuspension. Erosion runs first on the bed as it stood,
 * then the deposit is laid on what is left, and consolidation comes last if switched on. The layer
 * count, the two mass totals and the net bed lowering carry results from stage to stage, so the
 * order matters.
 */
#include "cohesive/cohesive_step.hpp"

#include "cohesive/bed_erosion.hpp"
#include "cohesive/bed_layers.hpp"
#include "cohesive/bed_stress.hpp"
#include "cohesive/consolidation.hpp"
#include "cohesive/floc_deposition.hpp"

namespace velmoran {

CohesiveStepResults run_cohesive_step(const CohesiveParameters& p, double CONC[CLASS_COUNT],
                                      double BEDCHA[BED_SIZE], int rows,
                                      const CaseInputs& forcing, const SeaWater& water,
                                      const CohesiveStepInputs& in) {
    CohesiveStepResults out{};
    const BedLayerTable bed = make_bed_layer_table(BEDCHA, rows);

    out.net_bed_lowering = 0.0;
    double eroded_mass = 0.0;
    double deposited_mass = 0.0;
    int layer_count = count_bed_layers(bed);
    double total_concentration = 0.0;
    for (int i = 0; i < CLASS_COUNT; ++i) total_concentration += CONC[i];

    double bed_shear_stress = (in.shear_velocity * in.shear_velocity) * water.water_density;
    double suspension_capacity = 0.0;
    // Drag reduction must come before the ULVA term, which compares the already reduced stress
    // with its thresholds. With CDRAGRED -0.02 and 10 kg/m^3 in suspension, 0.41 Pa falls to 0.41
    // exp(-0.2), about 0.336 Pa.
    apply_drag_reduction(p, bed_shear_stress, total_concentration, forcing.water_depth,
                         suspension_capacity);
    add_ulva_stress(p, bed_shear_stress, forcing.ulva_cover, out.ulva_stress_increment);
    out.bed_shear_stress = bed_shear_stress;

    // Erosion test. A stress equal to the surface critical stress erodes only
    // when the critical stress does not rise below the surface (or there is
    // one layer); a NaN on either side erodes nothing.
    const double T1 = bed.critical_erosion_stress(1);
    // Row 2 can be read even for a single layer, as the table view holds at least three rows. Its
    // value may then be stale, so the test below does not depend on it when layer_count is 1.
    const double T2 = bed.critical_erosion_stress(2);
    double front_critical_stress = 0.0;
    if (bed_shear_stress > T1 ||
        (bed_shear_stress == T1 && (bed_shear_stress >= T2 || layer_count == 1))) {
        ErosionResult erosion{
            .eroded_mass = eroded_mass, .net_bed_lowering = 0.0, .front_critical_stress = 0.0};
        erode_bed(p, layer_count, bed,
                  ErosionForcing{.bed_shear_stress = bed_shear_stress,
                                 .suspension_capacity = suspension_capacity,
                                 .time_step = forcing.time_step},
                  erosion);
        eroded_mass = erosion.eroded_mass;
        out.net_bed_lowering = erosion.net_bed_lowering;
        front_critical_stress = erosion.front_critical_stress;
        remove_eroded_layers(layer_count, bed, out.net_bed_lowering);
    }

    // Deposition works on the concentrations of the start of the step; the
    // eroded mud joins the column afterwards.
    if (total_concentration != 0.0) {
        DepositionResult deposition{};
        deposit_flocs(
            p,
            DepositionInputs{.water_depth = forcing.water_depth,
                             .time_step = forcing.time_step,
                             .bed_shear_stress = bed_shear_stress,
                             .water_density = water.water_density,
                             .total_concentration = total_concentration,
                             .kinematic_viscosity = water.kinematic_viscosity},
            CONC, deposition);
        out.final_total_concentration = deposition.final_total_concentration;
        deposited_mass = deposition.deposited_mass;
        add_deposit_to_bed(p, layer_count, bed, bed_shear_stress, deposited_mass,
                           out.net_bed_lowering);
    } else {
        // Resuspension below receives this total, so it must be set even when the column starts
        // without mud.
        out.final_total_concentration = 0.0;
    }

    if (eroded_mass > 0.0)
        resuspend_eroded_mass(p,
                              ResuspensionInputs{.front_critical_stress = front_critical_stress,
                                                 .water_depth = forcing.water_depth,
                                                 .water_density = water.water_density,
                                                 .bed_shear_stress = bed_shear_stress,
                                                 .eroded_mass = eroded_mass},
                              CONC, out.final_total_concentration);

    // NaN for a zero time step; the state in CONC and BEDCHA stays finite.
    out.net_erosion_rate = (eroded_mass - deposited_mass) / forcing.time_step;
    // Mean of the concentrations at the start and end of the step, times depth and current speed.
    // Totals of 0.2 and 0.4 kg/m^3 in 2 m of water at 0.5 m/s give 0.3 kg/(m s).
    out.suspended_load_transport = ((out.final_total_concentration + total_concentration) * 0.5) *
                                   forcing.water_depth * in.transport_current_speed;

    // Runs after the deposit is laid, so fresh mud consolidates too. Settlement adds to the
    // lowering but not to the erosion rate, which counts only mass exchanged with the water.
    if (p.DOCOMPACT != 0) consolidate_bed(p, bed, forcing.time_step, out.net_bed_lowering);
    return out;
}

}  // namespace velmoran
