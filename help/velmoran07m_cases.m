% VELMORAN07M_CASES  Sand cases of velmoran07m by name: inputs and results as named columns.
%
%   R = velmoran07m_cases('water_depth', H, 'grain_diameter', D, NAME, VALUE, ...)
%
%   Runs one sand case per row, as the matrix call [OUT1, OUT2] =
%   velmoran07m(IN1) does, with the inputs given by the names of the IN1
%   elements (help velmoran07m) and the results returned by name. Each
%   VALUE is a scalar, a vector or a matrix, and the values broadcast
%   together as Octave's element-wise operators (and numpy) broadcast them:
%   each dimension is the same in every value or 1, and a value of size 1
%   in a dimension is repeated along it. The cases are the elements of the
%   broadcast array, and every result has its size: vectors of one length N
%   give N cases, a scalar applies to every case, a row of M depths and a
%   column of N speeds give the N x M grid of every pair, as h + U would.
%   With scalars only there is one case. The rows run side by side on the
%   threads the module uses (VELMORAN_THREADS), and the numbers are those of
%   the matrix call to the last bit. The same names, aliases, defaults,
%   broadcasting and refusals (with the same identifiers) hold for
%   velmoran.cases in Python.
%
%   Example: a tidal cycle of a current over medium sand with a swell.
%     t = (0:0.25:12.5)';
%     R = velmoran07m_cases('water_depth', 20, 'grain_diameter', 3e-4, ...
%                           'current_speed', abs(0.8*sin(2*pi*t/12.42)), ...
%                           'wave_height', 1.5, 'wave_period', 9, ...
%                           'IOPT1', 'van_rijn');
%     plot(t, R.mass_transport_rate); ylabel(R.units.mass_transport_rate);
%     R.bedform_labels(R.bedform_code + 2)  % the bedform type of each case
%
%   NAMES -- every input of the element table that a sand case reads (IN1
%   elements 1 to 15, then the inputs IN1 does not hold), with their
%   defaults:
%      1  IOPT1              -       [1]         1    the transport formula: 1 to 5
%                                                     or engelund_hansen,
%                                                     einstein_brown, stream_power,
%                                                     yalin, van_rijn (a cell of
%                                                     names: one per case); also
%                                                     by the name formula
%      2  water_depth        m       [m]         (required)
%      3  current_speed      m/s     [m s-1]     0    no current
%      4  current_height     m       [m]         1    the speed is the speed at 1 m
%      5  current_direction  deg     [degree]    0
%      6  wave_height        m       [m]         0    no waves; a height needs a
%                                                     wave_period; the height of a
%                                                     regular wave: for a random
%                                                     sea give H_s/sqrt(2) (help
%                                                     velmoran07m, WAVE HEIGHT)
%      7  wave_period        s       [s]         0
%      8  wave_direction     deg     [degree]    0
%      9  grain_diameter     m       [m]         (required)
%     10  ripple_height      m       [m]         0    no given ripple
%     11  ripple_length      m       [m]         0
%     12  bed_slope          deg     [degree]    0    no slope
%     13  sediment_density   kg/m^3  [kg m-3]    2650 quartz
%     14  salinity           ppt     [1e-3]      35   the open sea
%     15  water_temperature  deg C   [degree_C]  10
%         significant_wave_height  m  [m]        in place of wave_height, for a
%                                                     random sea: the case of
%                                                     wave_height = H_s/sqrt(2)
%         ripple_predictor  -  [1]          0    the wave-ripple predictor: 0 to
%                                                     6 or model, nielsen_laboratory,
%                                                     nielsen_field, wiberg_harris,
%                                                     soulsby_whitehouse, traykovski,
%                                                     miller_komar (a cell of names:
%                                                     one per case; help velmoran07m,
%                                                     RIPPLE PREDICTOR)
%   Sand only: the mud options (IOPT1 = 7 and 10, time_step, ulva_cover and
%   the parameters of IN2) advance a mud bed given by CONC and BEDCHA and
%   run one case per call, velmoran07m(IN1, CONC, BEDCHA, IN2); their names
%   are refused here.
%
%   RESULTS -- R is a struct with one N x 1 field per element of OUT1 and
%   OUT2 of velmoran07m (help velmoran07m gives their meanings), named as
%   there:
%     OUT1: orbital_velocity, friction_factor, current_at_boundary_layer_top,
%       current_at_1m, skin_shear_velocity, total_shear_velocity,
%       roughness_length, settling_velocity, ripple_height, ripple_length,
%       depth_mean_concentration, suspended_transport_rate,
%       suspended_transport_direction, mass_transport_rate,
%       volume_transport_rate, transport_direction
%     OUT2: orbital_excursion, wave_length, critical_shear_velocity,
%       suspension_shear_velocity, upper_plane_bed_shear_velocity,
%       apparent_roughness, effective_wave_current_angle, wave_current_angle,
%       wave_boundary_layer_thickness, skin_current_shear_velocity,
%       skin_wave_shear_velocity, crest_shear_velocity,
%       transport_shear_velocity, total_current_shear_velocity,
%       total_wave_shear_velocity, crest_amplification, bedload_stop_time,
%       bedload_restart_time, suspension_stop_time, suspension_restart_time,
%       bedload_only_percentage, suspension_percentage,
%       reference_concentration, skin_bed_shear_stress, water_density,
%       dynamic_viscosity
%   and
%     R.units             a struct of the unit of each field, as text
%     R.bedform_code      int32, the bedform code of each case (below)
%     R.quality_flag      int32, the quality flag of each case (below)
%     R.bedform_names     the names of the codes, a cell: code k is entry k + 1
%     R.bedform_messages  the line of OUT5 each code stands for, likewise
%     R.bedform_labels    the names with "undefined" first: code k is entry
%                         k + 2, so R.bedform_labels(R.bedform_code + 2)
%                         names every case, NaN and land cases (-1) too
%
%   BEDFORM CODES -- the bedform line that the description OUT5 of the
%   same case shows, as a number: a map of bedform types needs no reading
%   of text. The line is the type from the table of the grain-size class
%   and the flow. Under waves and a current on medium and finer sand it is
%   the ripple type after Qo and Orvo (1998); whether those ripples are
%   current or wave dominated follows from skin_wave_shear_velocity /
%   skin_current_shear_velocity (below 0.75 current, above 1.25 waves). On
%   coarse and very coarse sand under both it is the bedform of the
%   dominant flow (the current's when that ratio is below 1).
%      0  none                     no bedform line: no waves and no current
%                                  on medium or coarser sand
%      1  no_transport             No transport
%      2  current_ripples          current ripples
%      3  wave_ripples             wave ripples
%      4  wave_ripples_or_upper_flat_bed
%                                  wave ripples or wave-induced (upper) flat bed
%      5  wave_upper_flat_bed      wave-induced (upper) flat bed
%      6  lower_flat_bed           flat bed (lower)
%      7  lower_flat_bed_or_2d_megaripples
%                                  flat bed (lower) or 2-d megaripples
%      8  lower_flat_bed_or_2d_megaripples_or_sand_waves
%                                  flat bed (lower) or 2-d megaripples or sand waves
%      9  megaripples_2d           2-D megaripples
%     10  megaripples_2d_or_sand_waves
%                                  2-D megaripples or sand waves
%     11  sand_waves               sand waves
%     12  sand_waves_or_3d_megaripples
%                                  sand waves or 3-d megaripples
%     13  megaripples_3d           3-D megaripples
%     14  upper_flat_bed_sand_ribbons
%                                  flat bed (upper) and sand ribbons
%     15  upper_flat_bed_suspension
%                                  upper flat bed and sediment in suspension
%     16  equilibrium_ripples      equilibrium ripples
%     17  breakoff_ripples         break-off ripples
%     18  weak_transport_ripples   weak-transport ripples
%     19  gravel_ripples           possible gravel ripples (e.g. .2 m high & 2 m long)
%     20  silt_or_clay             No bedform data available
%     21  cohesive_no_estimate     No bedform estimates for cohesive sediments
%     -1  undefined                the bed could not be described: an input
%                                  of the boundary layer is missing or
%                                  impossible, or its iteration did not
%                                  converge; the text of OUT5 is blank
%   (Code 21 is the mud option IOPT1 = 7 of velmoran07m; it does not occur
%   here.) "velmoran07 --bedform-codes" prints the same table.
%
%   QUALITY FLAG -- R.quality_flag is a bitmask: 0 is a case computed
%   within every stated limit; each bit set is one reason, several may be.
%   bitand(R.quality_flag, 2^b) tests bit b.
%     bit  value  name
%      0     1    input_missing: an input the case reads is NaN; the outputs
%                 computed from it are NaN (help velmoran07m, MISSING AND
%                 IMPOSSIBLE INPUTS, tells which)
%      1     2    input_impossible: an input has a value no physical case
%                 can have (a water_depth or grain_diameter not above 0, a
%                 current_height not above 0 under a current, a negative
%                 wave_height, a wave_period not above 0 under waves, a
%                 negative ripple_height or ripple_length, a ripple_length
%                 not above 0 under a ripple_height above 0, a sea water of
%                 density or viscosity not above 0); outputs as for bit 0
%      2     4    not_converged: an iteration of the boundary layer did not
%                 meet its convergence test; the outputs computed from it
%                 are NaN (help velmoran07m, "NaN in the outputs")
%      3     8    seawater_outside_fit: salinity outside 0 to 42 or
%                 water_temperature outside -2 to 40 deg C, the range for
%                 which the one-atmosphere equation of state of sea water
%                 was fitted (UNESCO 1981; Millero and Poisson 1981);
%                 computed
%      4    16    waves_breaking: wave_height above 0.78 water_depth, the
%                 depth-limited breaking height of a solitary wave (McCowan
%                 1894), where linear wave theory does not hold; computed
%      5    32    stream_power_efficiency_above_one: the stream-power
%                 formula (IOPT1 = 3) under waves with a transport
%                 efficiency 0.005*exp(0.7*S) above 1, more work on the
%                 grains than the flow's stream power (help velmoran07m,
%                 STREAM POWER); computed
%      6    64    bedform_description_disagrees: the description names
%                 ripples while both predicted ripple dimensions are 0, or
%                 no transport or a flat bed while one is not 0; computed
%
%   ERRORS -- with the identifier velmoran07m_cases:<name>:
%     pairs         an odd number of arguments
%     name          a name that is not text
%     unknownName   a name that is not an input (the message lists them)
%     mudOption     a name of the mud options
%     repeatedName  a name given twice (IOPT1 and formula are one name)
%     valueClass    a value that is not a real, full double array
%     valueSize     a value of more than two dimensions
%     broadcast     values whose sizes do not broadcast together
%     formula       IOPT1 not 1 to 5 or the name of a formula
%     missing       water_depth or grain_diameter not given
%     wavePeriod    a wave_height without a wave_period
%     exclusiveInputs  wave_height and significant_wave_height both given
%     ripplePredictor  ripple_predictor given as a name of no predictor
%     nulCharacter  a NUL character inside a name or a formula name
%     outputCount   more than one output
%
%   See also velmoran07m.
