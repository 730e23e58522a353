#include "hydro/boundary_layer.hpp"

#include <cmath>

#include "ground/constants.hpp"
#include "hydro/combined_flow_ripples.hpp"
#include "hydro/wave_current_interaction.hpp"
#include "mathlib/math.hpp"

namespace velmoran {

namespace {

// Grain roughness of a sand bed, kb = 2.5*D (Nikuradse) (-).
constexpr double GRAIN_ROUGHNESS = 2.5;
// Roughness of the moving bedload layer, kb_t = 2.5*D + 180*h_b (-): the
// transport roughness of the second interaction.
constexpr double BEDLOAD_ROUGHNESS = 180.0;

// Drag coefficients of u* = sqrt(f/2)*U100 over a flat and a rippled sand bed.
constexpr double FLAT_DRAG = single(0.0026f);
constexpr double RIPPLE_DRAG = single(0.006f);
// Ripple height from its length, Allen (1970): eta = 0.074*lambda^1.19 in cm.
constexpr double ALLEN_COEFF = single(0.00074f);
constexpr double ALLEN_EXP = single(1.19f);
constexpr double YALIN_LENGTH = 1000.0;  // current ripples, lambda = 1000*D (Yalin 1964)
// Wave ripples, Boyd et al (1988): lambda = 557*A_b*(u_b*A_b/nu)^-0.68.
constexpr double BOYD_COEFF = 557.0;
constexpr double BOYD_EXP = single(-0.68f);
// The current-ripple iteration stops once the relative change of the skin
// shear velocity between two passes, |u*/u*_new - 1|, is below 1e-4 in single
// precision (-).
constexpr double RIPPLE_TOLERANCE = single(1e-4f);
// The measure a pass sets when the pair is settled whatever the change: the
// bed is washed out (u*_new at or above u*up), or there is no flow (both 0).
// Any value below the tolerance ends the iteration as converged (-).
constexpr double RIPPLE_SETTLED = single(1e-5f);
static_assert(RIPPLE_SETTLED < RIPPLE_TOLERANCE, "a settled pass ends the iteration");
// Swart (1974): fw = exp(5.213*(kb/A_b)^0.194 - 5.977), capped at 0.28.
constexpr double SWART_A = single(5.213f), SWART_B = single(0.194f), SWART_C = single(5.977f);
constexpr double SWART_MAX = 0.28;
// A right angle as asin(1) rounded to single precision.
constexpr double RIGHT_ANGLE = single(static_cast<float>(PI / 2.0));

// Current ripples and the roughness they give, Allen (1970) on Yalin (1964).
double allen_height(double length) { return ALLEN_COEFF * vm_pow(100.0 * length, ALLEN_EXP); }

double ripple_roughness(double height, double length) {
    return RIPPLE_ROUGHNESS * (height * height) / length;
}

double shear_velocity(double friction, double speed) {
    return std::sqrt(0.5 * friction * (speed * speed));
}

// The upstream records every regime reads.
struct Context {
    const CohesiveParameters& cohesive;
    const CaseInputs& forcing;
    const SeaWater& water;
    const SedimentProperties& grain;
    const WaveKinematics& waves;
};

struct Bed {
    bool mud;
    bool coarse;
    double given_height;
    double given_length;
};

void restore_given_ripple(const Bed& bed, BoundaryLayerResults& out) {
    out.ripple_height = bed.given_height;
    out.ripple_length = bed.given_length;
}

void current_only(const Context& ctx, const Bed& bed,
                  BoundaryLayerResults& out) {
    BoundaryLayerState& b = out.layer;
    const double d = ctx.forcing.grain_diameter;
    const double uz = ctx.forcing.current_speed;
    const double z = ctx.forcing.current_height;
    const double ucr = ctx.grain.critical_shear_velocity;
    const double uup = ctx.grain.upper_plane_bed_shear_velocity;

    double kb, f;
    if (bed.mud) {
        kb = ROUGHNESS_PER_LENGTH * ctx.cohesive.Z0COH;
        f = ctx.cohesive.FCWCOH;
    } else if (!is_given_ripple(bed.given_height, bed.given_length)) {
        kb = GRAIN_ROUGHNESS * d;
        f = FLAT_DRAG;
    } else {
        kb = ripple_roughness(bed.given_height, bed.given_length);
        f = RIPPLE_DRAG;
    }
    compute_current_log_profile(uz, z, d, kb, out.current_at_boundary_layer_top, out.current_at_1m,
                                b.total_current_shear_velocity);
    double ustar = shear_velocity(f, out.current_at_1m);
    b.skin_current_shear_velocity = ustar;

    // The ripple depends on the shear velocity and the roughness on the
    // ripple; iterate to a consistent pair. A NaN measure ends the loop.
    double measure = 1.0;
    bool left = false;  // the flow does not shape the bed: nothing to iterate
    for (int pass = 0; measure >= RIPPLE_TOLERANCE && pass < MAX_ITERATION_PASSES; ++pass) {
        ++out.iteration_passes;
        if (ustar < ucr || bed.coarse || bed.mud) {
            restore_given_ripple(bed, out);
            left = true;
            break;
        }
        double eta = 0.0, lambda = 0.0;  // washed out at and above u*up
        if (!(ustar >= uup)) {
            lambda = YALIN_LENGTH * d;
            eta = allen_height(lambda);
        }
        out.ripple_height = eta;
        out.ripple_length = lambda;
        if (eta == 0.0) {
            // The roughness that puts the log law through u* at U_z, height z.
            kb = ROUGHNESS_PER_LENGTH * z * vm_exp(-KAPPA * uz / ustar);
            f = FLAT_DRAG;
        } else {
            kb = ripple_roughness(eta, lambda);
            f = RIPPLE_DRAG;
        }
        compute_current_log_profile(uz, z, d, kb, out.current_at_boundary_layer_top,
                                    out.current_at_1m, b.total_current_shear_velocity);
        const double ustar_new = shear_velocity(f, out.current_at_1m);
        measure = std::fabs(ustar / ustar_new - 1.0);
        if (ustar_new >= uup) measure = RIPPLE_SETTLED;
        if (ustar == 0.0 && ustar_new == 0.0) measure = RIPPLE_SETTLED;
        ustar = ustar_new;
        b.skin_current_shear_velocity = ustar;
    }
    out.converged = left || measure < RIPPLE_TOLERANCE;
    out.ripple_converged = out.converged;

    out.friction_factor = f;
    out.roughness_length = kb / ROUGHNESS_PER_LENGTH;
    b.bed_roughness = kb;
}

void waves_only(const Context& ctx, const Bed& bed,
                BoundaryLayerResults& out) {
    BoundaryLayerState& b = out.layer;
    const double d = ctx.forcing.grain_diameter;
    const double ub = ctx.waves.orbital_velocity;
    const double ab = ctx.waves.orbital_excursion;

    // One grain diameter on sand.
    double kb = bed.mud ? ROUGHNESS_PER_LENGTH * ctx.cohesive.Z0COH : d;
    compute_wave_friction_factor(ab, kb, out.friction_factor);
    out.current_at_boundary_layer_top = 0.0;
    const double omega = 2.0 * PI / ctx.forcing.wave_period;
    b.skin_wave_shear_velocity = shear_velocity(out.friction_factor, ub);

    if (b.skin_wave_shear_velocity < ctx.grain.critical_shear_velocity || bed.coarse || bed.mud) {
        restore_given_ripple(bed, out);
    } else {
        double eta = 0.0, lambda = 0.0;  // washed out at and above u*up
        if (!(b.skin_wave_shear_velocity >= ctx.grain.upper_plane_bed_shear_velocity)) {
            lambda = BOYD_COEFF * ab * vm_pow(ub * ab / ctx.water.kinematic_viscosity, BOYD_EXP);
            eta = allen_height(lambda);
        }
        out.ripple_height = eta;
        out.ripple_length = lambda;
        kb = (lambda == 0.0) ? GRAIN_ROUGHNESS * d : ripple_roughness(eta, lambda);
        compute_wave_friction_factor(ab, kb, out.friction_factor);
        b.total_wave_shear_velocity = shear_velocity(out.friction_factor, ub);
    }

    b.wave_boundary_layer_thickness = WAVE_LAYER_FACTOR * b.total_wave_shear_velocity / omega;
    out.roughness_length = kb / ROUGHNESS_PER_LENGTH;
    b.bed_roughness = kb;
}

// Waves and a current: three Grant-Madsen interactions, over the grain
// roughness (the skin values), over the grain and bedload roughness (the
// transport values) and over the total roughness of ripples and bedload,
// with the combined-flow ripple predicted between them.
class CombinedFlow {
public:
    CombinedFlow(const Context& ctx, const Bed& bed, BoundaryLayerResults& out)
        : ctx_(ctx), bed_(bed), out_(out), b_(out.layer) {
        const double phi =
            acute_wave_current_angle(ctx.forcing.current_direction, ctx.forcing.wave_direction);
        b_.wave_current_angle = phi;
        b_.effective_wave_current_angle = phi;
        wc_.current_speed = ctx.forcing.current_speed;
        wc_.current_height = ctx.forcing.current_height;
        wc_.wave_current_angle = phi;
        wc_.orbital_velocity = ctx.waves.orbital_velocity;
        wc_.wave_period = ctx.forcing.wave_period;
    }

    void run() {
        if (!skin_flow()) return unconverged();
        if (bed_.mud) return mud_bed();
        const CombinedFlowRippleResults first = predict_ripple(ripple_inputs_over_grains());
        if (!transport_flow(first)) return unconverged();
        total_flow(predict_ripple(ripple_inputs_over_bedload()));
    }

private:
    WaveCurrentResults interact(double bed_roughness) {
        wc_.bed_roughness = bed_roughness;
        const WaveCurrentResults r = solve_wave_current_interaction(wc_);
        out_.iteration_passes += r.iteration_passes;
        return r;
    }

    // An interaction without a solution ends the computation: what follows
    // would be built on it. The given ripple stands where the flow does not
    // shape the bed, with its crest amplification on coarse sand (mud has
    // none).
    void unconverged() {
        out_.converged = false;
        restore_given_ripple(bed_, out_);
        out_.ripple_converged = bed_.coarse || bed_.mud;
        if (bed_.coarse && !bed_.mud)
            b_.crest_amplification = ripple_crest_amplification(bed_.given_height, bed_.given_length);
    }

    void keep_flow() {
        out_.current_at_boundary_layer_top = r_.current_at_boundary_layer_top;
        out_.current_at_1m = r_.current_at_1m;
        b_.effective_wave_current_angle = r_.effective_wave_current_angle;
        b_.wave_boundary_layer_thickness = r_.wave_boundary_layer_thickness;
    }

    // Interaction 1, grain roughness: the skin values.
    bool skin_flow() {
        r_ = interact(bed_.mud ? ROUGHNESS_PER_LENGTH * ctx_.cohesive.Z0COH
                               : GRAIN_ROUGHNESS * ctx_.forcing.grain_diameter);
        if (!r_.converged) return false;
        skin_roughness_ = r_.bed_roughness;
        out_.friction_factor = r_.friction_factor;
        keep_flow();
        out_.skin_shear_velocity = r_.combined_shear_velocity;
        b_.skin_current_shear_velocity = r_.current_shear_velocity;
        b_.skin_wave_shear_velocity = r_.wave_shear_velocity;
        return true;
    }

    // A mud bed keeps the given ripple and the skin flow.
    void mud_bed() {
        restore_given_ripple(bed_, out_);
        b_.crest_shear_velocity = out_.skin_shear_velocity;
        b_.bed_roughness = skin_roughness_;
        out_.roughness_length = skin_roughness_ / ROUGHNESS_PER_LENGTH;
        b_.apparent_roughness = r_.apparent_roughness;
    }

    // Both ripple predictions start from the given ripple: the first from the
    // skin shear velocities, the second from the transport ones.
    CombinedFlowRippleInputs ripple_inputs_over_grains() const {
        return CombinedFlowRippleInputs{
            .kinematic_viscosity = ctx_.water.kinematic_viscosity,
            .given_ripple_height = bed_.given_height,
            .given_ripple_length = bed_.given_length,
            .current_shear_velocity = b_.skin_current_shear_velocity,
            .wave_shear_velocity = b_.skin_wave_shear_velocity,
            .combined_shear_velocity = out_.skin_shear_velocity,
            .critical_shear_velocity = ctx_.grain.critical_shear_velocity,
            .upper_plane_bed_shear_velocity = ctx_.grain.upper_plane_bed_shear_velocity,
            .grain_diameter = ctx_.forcing.grain_diameter,
            .water_density = ctx_.water.water_density,
            .sediment_density = ctx_.forcing.sediment_density,
            .base_roughness = 0.0,
        };
    }
    CombinedFlowRippleInputs ripple_inputs_over_bedload() const {
        CombinedFlowRippleInputs rin = ripple_inputs_over_grains();
        rin.current_shear_velocity = r_.current_shear_velocity;
        rin.wave_shear_velocity = r_.wave_shear_velocity;
        rin.combined_shear_velocity = r_.combined_shear_velocity;
        rin.base_roughness = r_.bed_roughness;
        return rin;
    }

    CombinedFlowRippleResults predict_ripple(const CombinedFlowRippleInputs& rin) {
        const CombinedFlowRippleResults rip = predict_combined_flow_ripples(rin);
        out_.ripple_height = rip.ripple_height;
        out_.ripple_length = rip.ripple_length;
        b_.crest_shear_velocity = rip.crest_shear_velocity;
        b_.crest_amplification = rip.crest_amplification;
        b_.breakoff_shear_velocity = rip.breakoff_shear_velocity;
        return rip;
    }

    // Interaction 2, grain plus bedload roughness: the transport values.
    bool transport_flow(const CombinedFlowRippleResults& rip) {
        r_ = interact(GRAIN_ROUGHNESS * ctx_.forcing.grain_diameter +
                      BEDLOAD_ROUGHNESS * rip.bedload_layer_height);
        if (!r_.converged) return false;
        keep_flow();
        b_.transport_shear_velocity = r_.combined_shear_velocity;
        return true;
    }

    // Interaction 3, total roughness (ripples plus bedload): the total values.
    // The ripple of the second prediction stands even without a solution:
    // its inputs converged.
    void total_flow(const CombinedFlowRippleResults& rip) {
        r_ = interact(rip.total_roughness);
        if (!r_.converged) out_.converged = false;
        keep_flow();
        b_.total_current_shear_velocity = r_.current_shear_velocity;
        b_.total_wave_shear_velocity = r_.wave_shear_velocity;
        out_.total_shear_velocity = r_.combined_shear_velocity;
        b_.bed_roughness = r_.bed_roughness;
        out_.roughness_length = r_.bed_roughness / ROUGHNESS_PER_LENGTH;
        b_.apparent_roughness = r_.apparent_roughness;
    }

    const Context& ctx_;
    const Bed& bed_;
    BoundaryLayerResults& out_;
    BoundaryLayerState& b_;
    WaveCurrentInputs wc_{};
    WaveCurrentResults r_{};  // the last interaction
    double skin_roughness_ = 0.0;
};

}  // namespace

double acute_wave_current_angle(double current_direction, double wave_direction) {
    // Directions may be given outside 0..360 degrees: reduce the difference
    // to one turn first, so that opposing flows still come out aligned.
    const double a = std::fmod(std::fabs(current_direction - wave_direction), 360.0);
    double m = a;
    if (std::fabs(180.0 - a) < m) m = std::fabs(180.0 - a);
    if (360.0 - a < m) m = 360.0 - a;
    return m * RIGHT_ANGLE / 90.0;
}

void compute_current_log_profile(double current_speed, double current_height,
                                 double grain_diameter, double& bed_roughness,
                                 double& current_at_boundary_layer_top, double& current_at_1m,
                                 double& current_shear_velocity) {
    if (bed_roughness == 0.0) bed_roughness = GRAIN_ROUGHNESS * grain_diameter;
    current_shear_velocity =
        KAPPA * current_speed / vm_log(ROUGHNESS_PER_LENGTH * current_height / bed_roughness);
    const double u100 =
        (current_shear_velocity / KAPPA) * vm_log(ROUGHNESS_PER_LENGTH / bed_roughness);
    current_at_boundary_layer_top = u100;
    current_at_1m = u100;
}

void compute_wave_friction_factor(double orbital_excursion, double bed_roughness,
                                  double& friction_factor) {
    friction_factor =
        vm_exp(SWART_A * vm_pow(bed_roughness / orbital_excursion, SWART_B) - SWART_C);
    if (friction_factor > SWART_MAX) friction_factor = SWART_MAX;
}

BoundaryLayerResults compute_boundary_layer(const CohesiveParameters& cohesive,
                                            const CaseInputs& forcing, const SeaWater& water,
                                            const SedimentProperties& grain,
                                            const WaveKinematics& waves) {
    // Every result starts at 0 but the crest amplification (1, a flat bed)
    // and the ripple (the given one).
    BoundaryLayerResults out{};
    out.converged = true;
    out.ripple_converged = true;
    out.layer.crest_amplification = 1.0;
    out.ripple_height = forcing.ripple_height;
    out.ripple_length = forcing.ripple_length;

    const Context ctx{cohesive, forcing, water, grain, waves};
    const double d = forcing.grain_diameter;
    Bed bed{};
    bed.mud = is_mud(d);
    bed.coarse = too_coarse_for_ripples(d);
    bed.given_height = forcing.ripple_height;
    bed.given_length = forcing.ripple_length;

    if (!waves_act(waves.orbital_velocity)) {
        current_only(ctx, bed, out);
    } else if (forcing.current_speed == 0.0) {
        waves_only(ctx, bed, out);
    } else {
        CombinedFlow(ctx, bed, out).run();
    }
    return out;
}

}  // namespace velmoran
