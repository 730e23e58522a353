% VELMORAN07M  Sediment transport on a shelf or coastal sea bed under waves and currents.
%
%   V = velmoran07m()
%   [OUT1, OUT2, OUT3, OUT4, OUT5, OUT6, OUT7] = velmoran07m(IN1)
%   [...] = velmoran07m(IN1, CONC, BEDCHA)
%   [...] = velmoran07m(IN1, CONC, BEDCHA, IN2)
%   [OUT1, OUT2] = velmoran07m(IN1MATRIX)
%
%   With no argument the module returns its version string, 'version 0.91'.
%   With a vector IN1 it runs one case and returns up to seven outputs. With
%   a matrix IN1 (15 to 17 columns, one case per row) it runs every row and
%   returns at most OUT1 and OUT2, one row per case; only columns 1 to 15 are
%   read and the mud options (IOPT1 = 7 and 10) are not allowed. The mud
%   options need CONC and BEDCHA and an IN1 of 17 elements. Every case is
%   independent: nothing is kept from one call, or one row, to the next; the
%   state of a mud bed travels only in CONC and BEDCHA, which the caller
%   passes back (OUT6 and OUT7 of one call are CONC and BEDCHA of the next).
%   Besides the shapes of the arguments and the forcing of a mud step (see
%   "Errors and warnings"), a missing (NaN) or impossible input value gives
%   NaN in the outputs computed from it, never a number (see MISSING AND
%   IMPOSSIBLE INPUTS); velmoran07m_cases also returns the reason, in a
%   quality flag per case.
%
%   Units are SI (m, s, kg; stresses in Pa, concentrations in kg/m^3).
%   Directions and the bed slope are in degrees; the angles inside the
%   boundary layer (OUT2 7 and 8) are in radians. Salinity is in ppt, the
%   practical salinity of the UNESCO equation of state (about 35 in the open
%   sea), temperature in deg C. Element numbers count from 1. Each table
%   gives the unit for reading and, in brackets, the same unit as UDUNITS-2
%   writes it, the unit grammar of netCDF and CF tools: deg is [degree], a
%   pure number - is [1], ppt is [1e-3] (UDUNITS-2 reads ppt as parts per
%   trillion), deg C is [degree_C], m/s is [m s-1]. The command
%   "velmoran07 --layout" lists every element of every argument with its
%   name and unit, its UDUNITS-2 unit, its CF standard name and its CSDMS
%   Standard Name where they exist, and a description, from the same
%   tables as the module (the first four columns, argument, element, name
%   and unit, keep their place before the added ones). The function
%   velmoran07m_cases runs sand cases with the inputs and results named as
%   here (help velmoran07m_cases).
%
%   IOPT1 -- the option, IN1(1) truncated toward zero (2.9 gives 2):
%      1  sand, Engelund-Hansen total-load formula (Engelund and Hansen 1967)
%      2  sand, Einstein-Brown bedload formula (Einstein 1950, Brown 1950)
%      3  sand, stream-power total-load formula (Bagnold 1963; coefficients
%         of Gadd et al. 1978); see STREAM POWER below for its range
%      4  sand, Yalin bedload formula (Yalin 1963)
%      5  sand, van Rijn bedload formula (van Rijn 1984a)
%      7  mud: the wave and boundary-layer computations, then one step of
%         the mud bed under the skin shear velocity
%     10  mud: one step of the mud bed under an imposed bed shear stress
%         (IN1(3), Pa), without hydrodynamics
%         Any other value (0, 6, 8, 9, 11 and up, negative) runs as 1.
%
%   IN1 -- the case, 15 to 17 elements (elements not given are 0):
%      1  IOPT1              -       [1]         option (above)
%      2  water_depth        m       [m]         water depth
%      3  current_speed      m/s     [m s-1]     current speed at current_height; for
%                                                IOPT1 = 10 the imposed bed shear stress,
%                                                in Pa
%      4  current_height     m       [m]         height above the bed of current_speed
%      5  current_direction  deg     [degree]    direction the current flows towards (see
%                                                DIRECTIONS)
%      6  wave_height        m       [m]         wave height
%                                                (of a regular wave: see WAVE HEIGHT)
%      7  wave_period        s       [s]         wave period
%      8  wave_direction     deg     [degree]    direction the waves travel towards
%      9  grain_diameter     m       [m]         grain diameter of the bed sediment (6.3e-5
%                                                m or less: a mud bed)
%     10  ripple_height      m       [m]         a given ripple height, 0 for none
%     11  ripple_length      m       [m]         a given ripple length, 0 for none (what it
%                                                changes: see RIPPLES)
%     12  bed_slope          deg     [degree]    bed slope along the transport, up positive:
%                                                the rate is multiplied by 1 -
%                                                tan(slope)/tan(30 deg)
%     13  sediment_density   kg/m^3  [kg m-3]    density of the grains
%     14  salinity           ppt     [1e-3]      salinity of the water (practical
%                                                salinity, 35 for the open sea)
%     15  water_temperature  deg C   [degree_C]  temperature of the water
%     16  time_step          s       [s]         length of the mud step (IOPT1 7, 10)
%     17  ulva_cover         -       [1]         ULVA cover factor of the mud step, none
%                                                when 0 or less (IOPT1 7, 10)
%
%   CONC -- suspended mud, 1 x 21 (or 21 x 1): element i is the
%     concentration of settling class i, whose settling velocity is
%     1e-5 * 10^(0.2*(i-1)) m/s (five classes a decade, 1e-5 to 0.1 m/s).
%     Read and updated by the mud options, passed through by the others.
%   1:21  suspended_mud_concentration  kg/m^3  [kg m-3]  concentration of each class
%
%   BEDCHA -- the mud bed, up to 20 rows x 3 columns; row r is the top of
%     layer r, and the properties vary linearly between the tops of two
%     layers (the lowest layer is uniform). A shorter table is padded with
%     zero rows; the layers end at the first later row whose depth is 0.
%      1  layer_top_depth          m       [m]       depth below the bed surface; row 1
%                                                    is 0, values do not decrease
%      2  critical_erosion_stress  Pa      [Pa]      stress that erodes the bed there (> 0)
%      3  dry_density              kg/m^3  [kg m-3]  dry density there (0 to 4000)
%
%   IN2 -- overrides of the 29 mud parameters for this call, a 1 x 30 or
%     a 30 x 1 vector. IN2(1) = 0 switches the overrides off; any other value
%     switches them on, and then IN2(k) replaces the parameter at element k
%     unless it is -999, which keeps the default. WSCLAY and DOCOMPACT are
%     truncated toward zero. Without IN2 every parameter has its default.
%     An override must lie in its parameter's range, or the call is refused
%     (velmoran07m:IN2range), since outside it the step returns finite wrong
%     numbers or a bed that no later call accepts: densities and rates
%     positive, fractions in 0 to 1, and where a sign is the physics':
%       finite:                  MFLOC, TEROB, TEROC (factors, exponents);
%                                TEROD, CDRAGRED (negative by default)
%       finite, not negative:    CSULVA, TMULVA, TRULVA, RKERO, E0, CDISRUPT,
%                                CLIM1, CLIM2, KFLOC, CTAUDEP, CONSOA, TEROA
%                                (rates, stresses, concentrations, factors);
%                                DPROFB, DPROFD (so that the equilibrium
%                                density is at most DPROFA), DPROFC, DPROFE
%                                (decays with the mass above)
%       finite, above 0:         RHOCLAY (a density of solids), Z0COH (a
%                                roughness length), FCWCOH (a friction factor)
%       a fraction, 0 to 1:      PRS (the part of the deposition taken away)
%       in (0, 4000) kg/m^3:     RHOMUD (the density of a new top layer) and
%                                DPROFA (the density consolidation tends
%                                to), which the bed check then reads: a
%                                deposit of RHOMUD <= 0 has no thickness and
%                                would leave the water for no layer
%       finite 32-bit integer:   WSCLAY (clamped to the classes), DOCOMPACT
%     element  name       default   unit     [UDUNITS-2]  meaning
%      1  override_switch  -        [1]          0 off, anything else on
%      2  CSULVA     159.4     -        [1]          ULVA stress increment per unit stress
%                                                  and unit cover
%      3  TMULVA     0.001054  Pa       [Pa]         ULVA increment, lower stress bound
%      4  TRULVA     0.0013    Pa       [Pa]         ULVA increment, upper stress bound
%      5  RKERO      5.88      Pa^-0.5  [1]          erosion rate E0*exp(RKERO*sqrt(excess))
%      6  E0         1.95e-5   kg/(m^2 s) [kg m-2 s-1] erosion rate at the critical stress
%      7  CDISRUPT   0.001     m/(s Pa^0.5) [1]      floc disruption of resuspended mud
%      8  CLIM1      0.1       kg/m^3   [kg m-3]     concentration above which flocs
%                                                  settle faster
%      9  CLIM2      2.0       kg/m^3   [kg m-3]     concentration above which settling
%                                                  is hindered
%     10  KFLOC      0.001     (m/s)/(kg/m^3)^MFLOC [1]  floc settling velocity
%                                                  KFLOC*C^MFLOC (m/s)
%     11  MFLOC      1.0       -        [1]          floc settling exponent
%     12  RHOCLAY    2600.0    kg/m^3   [kg m-3]     density of the clay solids
%     13  CTAUDEP    10.0      -        [1]          factor of the critical stress for
%                                                  deposition
%     14  PRS        0.0       -        [1]          deposition rate is multiplied by
%                                                  (1 - PRS)
%     15  RHOMUD     50.0      kg/m^3   [kg m-3]     dry density of fresh deposits
%     16  DPROFA     470.0     kg/m^3   [kg m-3]     equilibrium density of consolidation
%     17  DPROFB     150.0     kg/m^3   [kg m-3]       rho = DPROFA - DPROFB*exp(-DPROFC*s)
%     18  DPROFC     0.015     m^2/kg   [m2 kg-1]              - DPROFD*exp(-DPROFE*s),
%     19  DPROFD     0.0       kg/m^3   [kg m-3]       s the dry mass above (kg/m^2)
%     20  DPROFE     0.0       m^2/kg   [m2 kg-1]
%     21  CONSOA     1e-5      1/s      [s-1]        consolidation rate
%     22  TEROA      6e-10     Pa/(kg/m^3)^TEROB [1]  critical erosion stress
%     23  TEROB      3.0       -        [1]            TEROA*rho^TEROB*(1 + TEROC*(1 -
%     24  TEROC      3.47      -        [1]            exp(TEROD*s))) of a layer of dry
%     25  TEROD      -1.915    m^2/kg   [m2 kg-1]      density rho under s (kg/m^2)
%     26  CDRAGRED   -0.0893   m^3/kg   [m3 kg-1]    drag reduction by suspended mud
%     27  Z0COH      0.0002    m        [m]          roughness length of a mud bed
%     28  FCWCOH     0.0022    -        [1]          friction factor of a mud bed
%     29  WSCLAY     5         -        [1]          lowest class on which resuspended mud
%                                                  is centred
%     30  DOCOMPACT  0         -        [1]          nonzero: the bed consolidates after
%                                                  each mud step
%     UDUNITS-2 has no unit with a fractional or a parameter as exponent: the
%     coefficients RKERO, CDISRUPT, KFLOC and TEROA are [1] there, in the SI
%     units shown.
%
%   OUT1 -- 1 x 16 (a row per case for a matrix IN1):
%      1  orbital_velocity               m/s       [m s-1]       near-bed wave orbital
%                                                                velocity (linear wave
%                                                                theory)
%      2  friction_factor                -         [1]           friction factor of the
%                                                                boundary layer (Grant and
%                                                                Madsen 1979; waves alone:
%                                                                Swart 1974)
%      3  current_at_boundary_layer_top  m/s       [m s-1]       current at the top of the
%                                                                wave boundary layer
%      4  current_at_1m                  m/s       [m s-1]       current 1 m above the bed
%      5  skin_shear_velocity            m/s       [m s-1]       shear velocity with grain
%                                                                roughness; for IOPT1 = 10,
%                                                                sqrt(stress/density)
%      6  total_shear_velocity           m/s       [m s-1]       shear velocity with the
%                                                                total roughness
%      7  roughness_length               m         [m]           roughness length z0
%      8  settling_velocity              m/s       [m s-1]       settling velocity of the
%                                                                grains (Soulsby 1997)
%      9  ripple_height                  m         [m]           ripple height, given or
%                                                                predicted
%     10  ripple_length                  m         [m]           ripple length, given or
%                                                                predicted (see RIPPLES)
%     11  depth_mean_concentration       kg/m^3    [kg m-3]      depth-mean suspended-sand
%                                                                concentration
%     12  suspended_transport_rate       kg/(m s)  [kg m-1 s-1]  suspended-load transport
%                                                                rate
%     13  suspended_transport_direction  deg       [degree]      its direction, that of the
%                                                                current
%     14  mass_transport_rate            kg/(m s)  [kg m-1 s-1]  transport rate of the
%                                                                chosen formula; for IOPT1
%                                                                = 7, 10: suspended mud load
%     15  volume_transport_rate          m^2/s     [m2 s-1]      the same as a volume of
%                                                                grains
%     16  transport_direction            deg       [degree]      direction the sand moves
%                                                                towards (see DIRECTIONS)
%
%   OUT2 -- 1 x 26 (a row per case for a matrix IN1):
%      1  orbital_excursion               m         [m]        near-bed orbital excursion
%      2  wave_length                     m         [m]        wave length
%      3  critical_shear_velocity         m/s       [m s-1]    threshold of grain motion (a
%                                                              fit of the Shields 1936
%                                                              curve)
%      4  suspension_shear_velocity       m/s       [m s-1]    threshold of suspension (van
%                                                              Rijn 1984b), never below
%                                                              element 3
%      5  upper_plane_bed_shear_velocity  m/s       [m s-1]    threshold of the upper plane
%                                                              bed
%      6  apparent_roughness              m         [m]        roughness felt by the current
%                                                              above the wave boundary layer
%      7  effective_wave_current_angle    rad       [rad]      angle of the last wave-
%                                                              current interaction
%      8  wave_current_angle              rad       [rad]      acute angle between the
%                                                              current and the line of wave
%                                                              travel, 0 to pi/2
%      9  wave_boundary_layer_thickness   m         [m]        thickness of the wave
%                                                              boundary layer (Grant and
%                                                              Madsen 1979)
%     10  skin_current_shear_velocity     m/s       [m s-1]    current shear velocity, grain
%                                                              roughness
%     11  skin_wave_shear_velocity        m/s       [m s-1]    wave shear velocity, grain
%                                                              roughness
%     12  crest_shear_velocity            m/s       [m s-1]    skin shear velocity at ripple
%                                                              crests
%     13  transport_shear_velocity        m/s       [m s-1]    shear velocity with grain and
%                                                              bedload roughness
%     14  total_current_shear_velocity    m/s       [m s-1]    current shear velocity, total
%                                                              roughness
%     15  total_wave_shear_velocity       m/s       [m s-1]    wave shear velocity, total
%                                                              roughness
%     16  crest_amplification             -         [1]        ripple-crest amplification, 1
%                                                              when flat
%     17  bedload_stop_time               s         [s]        instant, after the peak wave
%                                                              stress, at which the stress
%                                                              falls below the threshold of
%                                                              motion
%     18  bedload_restart_time            s         [s]        instant at which it rises
%                                                              above that threshold again
%     19  suspension_stop_time            s         [s]        as 17, for the threshold of
%                                                              suspension
%     20  suspension_restart_time         s         [s]        as 18, for the threshold of
%                                                              suspension
%     21  bedload_only_percentage         %         [percent]  share of the wave period with
%                                                              bedload only
%     22  suspension_percentage           %         [percent]  share of the wave period with
%                                                              suspension
%     23  reference_concentration         kg/m^3    [kg m-3]   reference concentration at
%                                                              the bed
%     24  skin_bed_shear_stress           Pa        [Pa]       bed shear stress with grain
%                                                              roughness
%     25  water_density                   kg/m^3    [kg m-3]   density of the sea water
%                                                              (UNESCO 1981, at the sea
%                                                              surface)
%     26  dynamic_viscosity               kg/(m s)  [Pa s]     dynamic viscosity of the sea
%                                                              water
%
%   OUT3 -- 1 x 5, results of the mud step (0 for the sand options):
%      1  bed_shear_stress           Pa          [Pa]          stress after drag reduction
%                                                              and ULVA
%      2  ulva_stress_increment      Pa          [Pa]          ULVA term added to the stress
%      3  net_bed_lowering           m           [m]           erosion - deposit +
%                                                              settlement (negative: the bed
%                                                              rises)
%      4  net_erosion_rate           kg/(m^2 s)  [kg m-2 s-1]  (eroded - deposited
%                                                              mass)/time_step
%      5  final_total_concentration  kg/m^3      [kg m-3]      total suspended mud after the
%                                                              step
%
%   OUT4 -- 12 x 3, vertical profile at 12 heights from 0.01 to 2 m (0 for
%     the mud options); column:
%      1  profile_heights         m       [m]       height above the bed
%      2  profile_concentrations  kg/m^3  [kg m-3]  suspended-sand concentration
%      3  profile_velocities      m/s     [m s-1]   current speed
%
%   OUT5 -- 7 x 80 characters, a description of the expected bedforms with
%     their dimensions; unused lines are blank. The grain-size class is that
%     of Wentworth (1922); the bedform types and dimensions come from the
%     works the lines name (Yalin 1964, Allen 1970, Boyd et al. 1988, Qo and
%     Orvo 1998, Orvo et al. 1987, Harnek and Boyd 1987). The bedform line
%     of every case is also a number, the bedform code that
%     velmoran07m_cases returns for each row (help velmoran07m_cases).
%   1:7   bedform_description  -  one line of text each (text: no unit)
%
%   OUT6 -- 1 x 21, CONC after the case (unchanged for the sand options).
%   1:21  suspended_mud_concentration  kg/m^3  [kg m-3]  concentration of each class
%
%   OUT7 -- 20 x 3, BEDCHA after the case, always 20 rows (unchanged for the
%     sand options); column:
%      1  layer_top_depth          m       [m]       depth below the bed surface
%      2  critical_erosion_stress  Pa      [Pa]      stress that erodes the bed there
%      3  dry_density              kg/m^3  [kg m-3]  dry density there
%
%   COMPUTED -- outputs that an option does not compute are 0. IOPT1 = 7
%   returns OUT1 elements 1 to 7, 9, 10, 14 and 16, OUT2 elements 1, 2, 6 to
%   16, 25 and 26 and OUT3; IOPT1 = 10 returns OUT1 elements 5, 9, 10 and
%   14, OUT2 elements 25 and 26 and OUT3.
%
%   DIRECTIONS -- current_direction is the direction the current flows
%   towards, wave_direction the direction the waves travel towards. The
%   module uses only differences of directions, so any compass convention
%   serves (degrees clockwise from north, or anticlockwise from east) as
%   long as both inputs and the results share it. Any direction may be
%   given: a direction outside 0 to 360 is first reduced to it exactly
%   (-170 is 190, 370 is 10), so that a direction and the same direction
%   plus or minus whole turns give the same results to the last bit, and
%   the returned directions lie in 0 to 360 (but OUT1(16) of IOPT1 = 7,
%   which returns current_direction as given).
%   The returned directions are in the same convention and point the way
%   the sediment moves: OUT1(13), of the suspended load, is the current
%   direction; OUT1(16) is the current direction for a current alone, for
%   the stress-step mud options and for the stream-power formula; the wave
%   direction for waves alone; and under waves and a current, for formulas
%   1, 2, 4 and 5, the direction of the net transport over the wave cycle,
%   turned from the current towards the line of wave travel on the side of
%   the acute angle between them. Linear waves are symmetric: waves
%   travelling towards 45 deg and towards 225 deg give the same results.
%
%   WAVE HEIGHT -- the model takes one regular wave of linear (Airy) theory:
%   wave_height H is its height from trough to crest and wave_period T its
%   period, and the near-bed orbital velocity amplitude is
%   u_b = pi*H/(T*sinh(k*h)), k the wave number of the dispersion relation
%   (OUT1(1)). A random sea is described by its significant wave height
%   H_s (the mean of the highest third, or 4*sqrt(m0) of the spectrum) and
%   a period. For its regular equivalent give the r.m.s. height
%   H_rms = H_s/sqrt(2), which holds for a Rayleigh distribution of heights
%   (Longuet-Higgins 1952), with the peak period T_p: its u_b is close to
%   sqrt(2) times the r.m.s. near-bed orbital velocity of the random sea,
%   the amplitude that Soulsby (1997, section 3.4) takes for the regular
%   wave equivalent to a spectrum. Giving H_s itself raises u_b by
%   sqrt(2), about 41 %, and the wave stresses by about a factor 2. The
%   named interfaces (velmoran07m_cases, the command line's header,
%   Python, xarray, the C library's named call, BMI) take H_s itself as
%   significant_wave_height, in place of wave_height, and apply this rule:
%   the case is the one with wave_height = H_s/sqrt(2), to the bit.
%
%   RIPPLES -- a given ripple (IN1 10 and 11, height and length, both
%   nonzero, or both 0 for none) changes a case on sand only; over mud
%   (grain_diameter 6.3e-5 m or less) it is returned unchanged and not used.
%     Current alone: the ripple sets the roughness, 27.7*height^2/length
%     (Grant and Madsen 1982), with a drag coefficient of 0.006 in place of
%     the flat bed's 0.0026. When the current moves sand finer than 0.5 mm,
%     the current ripples predicted from the grain size (Yalin 1964, Allen
%     1970) replace it, or a flat bed above the upper-plane-bed threshold.
%     Waves alone: it does not change the roughness (one grain diameter); it
%     is returned when the waves do not move the grains or the sand is
%     0.5 mm or coarser, and otherwise replaced by the predicted wave
%     ripples (Boyd et al. 1988, Allen 1970).
%     Waves and current: on sand finer than 0.5 mm its crest factor
%     1/(1 - 3.14*height/length) raises the skin shear velocity at its
%     crests, which can start weak-transport ripples where a flat bed would
%     not move; the ripple predicted for the flow (Qo and Orvo 1998) then
%     replaces it. When even its crests do not move the grains, or the sand
%     is 0.5 mm or coarser, it is kept and its roughness 27.7*height^2/length
%     adds to the total roughness (OUT1 6 and 7).
%   OUT1(9) and OUT1(10) return the ripple the case ends with.
%
%   RIPPLE PREDICTOR -- the named interfaces (velmoran07m_cases, Python,
%   the command line's column, the C library by name, the BMI
%   configuration; not IN1) take ripple_predictor, 0 to 6 or a name, which
%   replaces the model's wave-ripple geometry where the model forms wave
%   ripples: under waves alone on active ripples (u*cr <= u*w < u*up, sand
%   up to 0.5 mm), and under waves and a current on wave-dominated
%   equilibrium ripples (u*w/u*c >= 1.25, u*cr <= u*cw < u*bf). No
%   transport, weak transport, break-off ripples, the upper plane bed and
%   current-dominated ripples keep the model's own geometry, and a given
%   ripple stays given; the roughness 27.7*height^2/length of the ripple
%   then sets the friction, stress, profile and transport. With
%   psi = u^2/((s-1) g D), d0 = 2 A and Delta = A/D (u, A: near-bed orbital
%   velocity and excursion, OUT1(1) and OUT2(1)):
%     0 model               Boyd et al. (1988) length, Allen (1970) height
%                           (the default)
%     1 nielsen_laboratory  Nielsen (1981, eqs. 4-5), regular waves:
%                           length/A = 2.2 - 0.345 psi^0.34, height/A =
%                           0.275 - 0.022 psi^0.5 for psi < 156, else 0
%     2 nielsen_field       Nielsen (1981, eqs. 6-7): length/A =
%                           exp((693 - 0.37 ln^8 psi)/(1000 + 0.75 ln^7 psi)),
%                           height/A = 21 psi^-1.85 (psi > 10)
%     3 wiberg_harris       Wiberg and Harris (1994): orbital length 0.62 d0,
%                           anorbital 535 D, suborbital between (ln length
%                           linear in ln(d0/eta_ano), d0/eta_ano 20 to 100);
%                           height/length = exp(-0.095 y^2 + 0.442 y - 2.28),
%                           y = ln(d0/height), solved without iteration
%                           (Malarkey and Davies 2003)
%     4 soulsby_whitehouse  Soulsby and Whitehouse (2005), as in Soulsby,
%                           Whitehouse and Marten (2012, eqs. 12-13):
%                           length/A = 1/(1 + 1.87e-3 Delta (1 -
%                           exp(-(2.0e-4 Delta)^1.5))), height/length =
%                           0.15 (1 - exp(-(5000/Delta)^3.5))
%     5 traykovski          Traykovski et al. (1999): length 0.75 d0
%     6 miller_komar        Miller and Komar (1980): length 0.65 d0
%   Traykovski and Miller-Komar give a length alone; the height is the
%   model's own for that length, Allen (1970) under waves alone and the
%   steepness 0.15 of wave-dominated ripples under a current, so that the
%   roughness changes through the length these authors fitted and the
%   model's steepness stays. A predictor that gives no positive height or
%   length gives a flat bed (0 and 0). Outside its stated range a
%   predictor sets the quality flag's bit 8 (ripple_predictor_outside_range,
%   256): Nielsen laboratory psi >= 156 (the height formula's limit),
%   Nielsen field psi <= 10 (the height formula's domain), Wiberg-Harris
%   without a height (d0/length above about 24.3, Malarkey and Davies
%   2003), Traykovski and Miller-Komar on ripples that are not orbital by
%   Wiberg and Harris (1994), d0/eta_ano >= 20; Soulsby-Whitehouse states
%   no bound beyond the threshold and wash-out, which the model decides.
%   The description names the predictor in its ripple lines. To choose the
%   wave-ripple predictor (ripple_predictor): on the 6965 measured ripples
%   of docs/validation.md, run through the model's regimes,
%   soulsby_whitehouse predicts the length of laboratory regular-wave
%   ripples best (74 % within a factor 2), wiberg_harris that of field
%   ripples (36 %) and soulsby_whitehouse does best with the experiments
%   weighted equally (66 %), against 12 % for the model's own; keep the
%   model's own (0, the default) only to reproduce earlier results.
%
%   MEASURED RIPPLES -- Against 6965 measured wave ripples on sand of 0.5
%   mm or finer (Nelson et al. 2013), the predicted wave-ripple length
%   holds only for small orbits, d0/D up to 300 (68 % of those within a
%   factor 2); for larger orbits it is too short (median
%   predicted/measured 0.16, field 0.13) and 48 % of the cases get no
%   ripple; the threshold of motion is within a factor 2 for 90 % of 169
%   flume measurements (docs/validation.md).
%
%   STREAM POWER -- the stream-power formula (IOPT1 = 3) under a current
%   alone gives m*(U100 - Ucr)^3/sediment_density m^2/s, with U100 the
%   current 1 m above the bed, Ucr its threshold value and m = 7.22
%   kg s^2/m^4 for grains of 0.31 mm or less, 1.73 above (the coefficients of
%   Gadd et al. 1978 in SI units). Under waves it takes the largest skin
%   stress of the wave cycle, tau, with a transport efficiency
%   0.005*exp(0.7*S), S = tau/tau_cr - 1 being the excess over the threshold
%   of motion: the rate grows exponentially with the wave stress. The
%   efficiency reaches 1 (sand moved with more power than the flow has) at
%   S = 7.6, and rates above 1e30 kg/(m s) occur in shallow water: 5 m of
%   water, a 0.5 m/s current and waves of 3.5 m and 14 s over sand of
%   0.2 mm give 2.5e31 kg/(m s). Under waves the formula gives rates of the
%   order of the other four only while S stays below about 5, a skin shear
%   velocity OUT1(5) up to about 2.5 times the threshold OUT2(3); use
%   formulas 1, 2, 4 or 5 beyond.
%
%   Example: 20 m of water, a current of 0.3 m/s at 1 m, waves of 2 m and
%   10 s, fine sand of 0.2 mm, Engelund-Hansen:
%
%     in1 = [1 20 0.3 1 0 2 10 0 0.0002 0 0 0 2650 35 10];
%     [out1, out2, out3, out4, text] = velmoran07m(in1);
%     out1(14)             % transport rate, kg/(m s)
%     loglog(out4(:, 2), out4(:, 1))   % concentration profile
%     disp(text)
%
%   One step of 10 minutes of a two-layer mud bed under 0.3 Pa, with
%   consolidation switched on through IN2:
%
%     in1 = [10 5 0.3 1 0 0 0 0 0.00003 0 0 0 2650 35 10 600 0];
%     conc = zeros(1, 21);  conc(8) = 0.05;
%     bed = [0 0.2 100; 0.05 0.6 300];
%     in2 = [1, -999 * ones(1, 28), 1];
%     [o1, o2, o3, o4, o5, conc, bed] = velmoran07m(in1, conc, bed, in2);
%
%   The examples folder holds longer scripts with plots (a tidal cycle, the
%   vertical profiles, a mud bed over a spring-neap cycle). The command
%   velmoran07 runs the sand options outside Octave and MATLAB: one case per
%   line of a CSV file, OUT1 and OUT2 per line on standard output
%   ("velmoran07 --help").
%
%   Errors and warnings -- a call with a wrong argument ends with an error
%   and returns nothing; the caller's variables are never changed (the module
%   works on copies of its inputs). The checks run in the order of the table
%   and the first rule broken decides the message. Besides the shapes and
%   classes, the state of a mud step is checked: CONC and BEDCHA must be
%   finite and not negative, and each IN2 override in its range (IN2,
%   above). A mud step's forcing is not refused: an imposed stress IN1(3)
%   under IOPT1 = 10, or a time step IN1(16) under IOPT1 = 7 and 10, that
%   is negative, NaN or infinite is read as missing (MISSING AND IMPOSSIBLE
%   INPUTS, below): NaN outputs of the step, CONC and BEDCHA returned as
%   given (0 is a valid stress and time step).
%   Every error and warning carries an identifier, so that a caller can
%   catch one kind of error,
%     try, out = velmoran07m(in1, conc, bed); catch err
%       if strcmp(err.identifier, 'velmoran07m:BEDCHAincorrect'), ... end, end
%   and silence the warning with warning('off', 'velmoran07m:threads').
%      identifier                   the call has
%      velmoran07m:inputCount       2 or more than 4 inputs
%      velmoran07m:outputCount      more than 7 outputs
%      velmoran07m:IN1class         an IN1 that is not double
%      velmoran07m:IN1sparse        a sparse IN1
%      velmoran07m:IN1complex       a complex IN1
%      velmoran07m:IN1size          a vector IN1 of other than 15, 16 or 17 elements
%      velmoran07m:IN1columns       a matrix IN1 of other than 15, 16 or 17 columns
%      velmoran07m:matrixInputs     a matrix IN1 and other inputs
%      velmoran07m:matrixOutputs    a matrix IN1 and more than 2 outputs
%      velmoran07m:cohesiveInputs   IOPT1 = 7 or 10 without CONC and BEDCHA
%      velmoran07m:cohesiveIN1size  IOPT1 = 7 or 10 and an IN1 of 15 or 16 elements
%      velmoran07m:imposedStress    (retired: such a step is NaN, not refused)
%      velmoran07m:timeStep         (retired: such a step is NaN, not refused)
%      velmoran07m:CONCclass        a CONC that is not double
%      velmoran07m:CONCsparse       a sparse CONC
%      velmoran07m:CONCcomplex      a complex CONC
%      velmoran07m:CONCsize         a CONC that is not 1 x 21 or 21 x 1
%      velmoran07m:BEDCHAclass      a BEDCHA that is not double
%      velmoran07m:BEDCHAsparse     a sparse BEDCHA
%      velmoran07m:BEDCHAcomplex    a complex BEDCHA
%      velmoran07m:BEDCHAsize       a BEDCHA of other than 3 columns or over 20 rows
%      velmoran07m:BEDCHAincorrect  a BEDCHA that breaks the layer rules (above)
%      velmoran07m:IN2class         an IN2 that is not double
%      velmoran07m:IN2sparse        a sparse IN2
%      velmoran07m:IN2complex       a complex IN2
%      velmoran07m:IN2size          an IN2 that is not 1 x 30 or 30 x 1
%      velmoran07m:CONCvalues       a mud step's CONC with a NaN, infinite or
%                                   negative element
%      velmoran07m:BEDCHAvalues     a mud step's BEDCHA with a NaN, infinite or
%                                   negative element
%      velmoran07m:IN2range         an IN2 override outside its range (IN2, above)
%      velmoran07m:cohesiveMatrix   a matrix IN1 with a row of IOPT1 = 7 or 10
%      velmoran07m:threads          (warning) a VELMORAN_THREADS that is not a
%                                   whole number from 1 to 1024
%
%   Threads -- the rows of a matrix IN1 run side by side on threads, by
%   default one per CPU that the process may run on (its affinity mask, so
%   "taskset -c 0-1 octave" gives 2), with at least 256 rows per thread.
%   The environment variable VELMORAN_THREADS, read at every matrix call,
%   sets the number: setenv('VELMORAN_THREADS', '4'). A value that is not a
%   whole number from 1 to 1024 gives the warning velmoran07m:threads, once
%   per call, and the default; an empty or unset variable is the default.
%   The results are the same to the last bit for every number of threads. A
%   single case runs on the calling thread.
%
%   NaN in the outputs -- NaN marks a result that the model could not
%   compute. When an iteration of the boundary layer ends without meeting
%   its convergence test (for example a current given at a height at or
%   below the roughness length of the bed, 2.5*D/30 on sand, where the
%   wave-current interaction has no solution), every output computed from
%   its values is NaN: the friction factor, roughness, shear velocities and
%   near-bed currents, a ripple predicted from them, the timing, the
%   profile's concentrations and speeds, the transport rates and OUT3. The
%   inputs returned, the sea water, the wave kinematics, the wave-current
%   angle OUT2(8) and the grain properties and thresholds keep their
%   values. Under the mud option 7 such a case returns CONC and BEDCHA as
%   passed in. The bed of such a case is not described: OUT5 is blank (but
%   for IOPT1 = 7, whose text names the mud algorithm), and its bedform
%   code is -1, undefined. Missing and impossible inputs: below. Other
%   values are used as given, and an infinite input gives Inf or NaN in the
%   outputs that depend on it. OUT5 shows a NaN or infinite dimension as
%   asterisks.
%
%   MISSING AND IMPOSSIBLE INPUTS -- an element the option reads is missing
%   when it is NaN, and impossible when it is: a water_depth or
%   grain_diameter not above 0; a current_height not above 0 under a
%   current (current_speed not 0); a wave_height below 0; a wave_period not
%   above 0 under waves (wave_height above 0); a ripple_height or
%   ripple_length below 0; a ripple_length not above 0 under a given
%   ripple (ripple_height above 0); a salinity and water_temperature that give a
%   density or viscosity not above 0 (a temperature in kelvin, a negative
%   salinity). IOPT1 keeps its rule: any value that is not an option runs
%   as 1. The sand options read elements 2 to 15; IOPT1 = 7 reads 2 to 11
%   and 13 to 17; IOPT1 = 10 reads 2, 3, 9 to 11 and 13 to 17. Each result
%   is computed from some elements and from the results before it, and is
%   NaN as a whole when one of them is missing or impossible; the others
%   keep their values:
%     sea water, OUT2(25:26): salinity, water_temperature.
%     waves, OUT1(1), OUT2(1:2): water_depth, wave_height, wave_period.
%     grain, OUT1(8), OUT2(3:5): grain_diameter, sediment_density; the
%       sea water.
%     boundary layer and what follows from it, OUT1(2:7), OUT1(9:13),
%       OUT2(6:24), OUT4 columns 2 and 3: current_speed, current_height,
%       current_direction, wave_direction, grain_diameter,
%       sediment_density, ripple_height, ripple_length; the sea water, the
%       waves and the grain.
%     transport, OUT1(14:16): bed_slope; the boundary layer.
%     profile heights, OUT4 column 1: water_depth.
%     mud step, OUT1(14), OUT3: time_step, ulva_cover; the boundary layer
%       (IOPT1 = 7); current_speed (the imposed stress), water_depth and
%       the sea water (IOPT1 = 10). A time_step, or under IOPT1 = 10 an
%       imposed stress, that is negative or infinite counts as missing. The
%       step is not run, and CONC and BEDCHA are returned as passed in.
%   For IOPT1 = 10, OUT1(5) is NaN with current_speed or the sea water,
%   and grain_diameter, sediment_density and the ripple are read by the
%   description only. A case whose boundary layer is NaN has a blank OUT5
%   and the bedform code -1, undefined (IOPT1 = 7 keeps its text). So a NaN
%   grain_diameter on sand keeps the sea water and the waves; a NaN
%   water_depth keeps the sea water and the grain; a NaN bed_slope makes
%   only the transport NaN; a NaN or negative time step of a mud step makes
%   its OUT3 and OUT1(14) NaN and leaves CONC and BEDCHA as they were. So
%   does a mud step whose CONC or BEDCHA would come out as the next call
%   refuses (a surface density rounded to 0 by a time step far below
%   1/CONSOA, a concentration made NaN by an infinite depth): the state a
%   call returns always passes the next call's checks.
%
%   REFERENCES -- the works whose formulas and data the module uses, and
%   where their results appear:
%     Allen, J.R.L. (1970). Physical Processes of Sedimentation. George
%       Allen and Unwin, London. Ripple height from ripple length, OUT1(9).
%     Bagnold, R.A. (1963). Mechanics of marine sedimentation. In: Hill,
%       M.N. (ed.), The Sea, vol. 3, Interscience, New York, pp. 507-528.
%       Stream-power transport, OUT1(14) for IOPT1 = 3.
%     Boyd, R., Forbes, D.L., Heffler, D.E. (1988). Time-sequence
%       observations of wave-formed sand ripples on an ocean shoreface.
%       Sedimentology 35, 449-464. Wave ripple length, OUT1(10).
%     Brown, C.B. (1950). Sediment transportation. In: Rouse, H. (ed.),
%       Engineering Hydraulics, Wiley, New York. With Einstein (1950):
%       Einstein-Brown bedload, OUT1(14) for IOPT1 = 2.
%     Einstein, H.A. (1950). The bed-load function for sediment
%       transportation in open channel flows. Technical Bulletin 1026, US
%       Department of Agriculture, Soil Conservation Service, Washington.
%     Engelund, F., Hansen, E. (1967). A Monograph on Sediment Transport in
%       Alluvial Streams. Teknisk Forlag, Copenhagen. Total load, OUT1(14)
%       for IOPT1 = 1.
%     Gadd, P.E., Lavelle, J.W., Swift, D.J.P. (1978). Estimates of sand
%       transport on the New York shelf using near-bottom current meter
%       observations. Journal of Sedimentary Petrology 48, 239-252. The
%       coefficients 7.22 and 1.73 of the stream-power formula.
%     Grant, W.D., Madsen, O.S. (1979). Combined wave and current
%       interaction with a rough bottom. Journal of Geophysical Research
%       84(C4), 1797-1808, doi:10.1029/JC084iC04p01797. Wave-current
%       boundary layer: OUT1(2) to OUT1(7), OUT2(6) to OUT2(15).
%     Grant, W.D., Madsen, O.S. (1982). Movable bed roughness in unsteady
%       oscillatory flow. Journal of Geophysical Research 87(C1), 469-481,
%       doi:10.1029/JC087iC01p00469. Ripple roughness 27.7*height^2/length
%       and the ripple break-off criterion, OUT1(7).
%     Longuet-Higgins, M.S. (1952). On the statistical distribution of the
%       heights of sea waves. Journal of Marine Research 11, 245-266. The
%       Rayleigh distribution of wave heights, H_rms = H_s/sqrt(2) (WAVE
%       HEIGHT).
%     McCowan, J. (1894). On the highest wave of permanent type.
%       Philosophical Magazine, series 5, 38, 351-358. The breaking limit
%       H/h = 0.78 of the quality flag (velmoran07m_cases).
%     Malarkey, J., Davies, A.G. (2003). A non-iterative procedure for the
%       Wiberg and Harris (1994) oscillatory sand ripple predictor. Journal
%       of Coastal Research 19, 738-739. ripple_predictor wiberg_harris.
%     Miller, M.C., Komar, P.D. (1980). Oscillation sand ripples generated
%       by laboratory apparatus. Journal of Sedimentary Petrology 50,
%       173-182. ripple_predictor miller_komar: length 0.65 d0.
%     Millero, F.J., Poisson, A. (1981). International one-atmosphere
%       equation of state of seawater. Deep-Sea Research 28A, 625-629.
%       With UNESCO (1981): the density OUT2(25), fitted for salinity 0 to
%       42 and temperature -2 to 40 deg C.
%     Nelson, T.R., Voulgaris, G., Traykovski, P. (2013). Predicting
%       wave-induced ripple equilibrium geometry. Journal of Geophysical
%       Research: Oceans 118, doi:10.1002/jgrc.20241. The measured ripples
%       of the validation report (docs/validation.md).
%     Nielsen, P. (1981). Dynamics and geometry of wave-generated ripples.
%       Journal of Geophysical Research 86(C7), 6467-6472. ripple_predictor
%       nielsen_laboratory and nielsen_field.
%     Shields, A. (1936). Anwendung der Aehnlichkeitsmechanik und der
%       Turbulenzforschung auf die Geschiebebewegung. Mitteilungen der
%       Preussischen Versuchsanstalt fuer Wasserbau und Schiffbau 26,
%       Berlin. The threshold of motion OUT2(3) is a three-piece fit of
%       his curve.
%     Soulsby, R.L. (1997). Dynamics of Marine Sands: a Manual for
%       Practical Applications. Thomas Telford, London. Settling velocity
%       OUT1(8), and that of flocs in hindered settling (mud options); the
%       regular wave of a random sea (WAVE HEIGHT).
%     Soulsby, R.L., Whitehouse, R.J.S. (2005). Prediction of ripple
%       properties in shelf seas. HR Wallingford report. With Soulsby,
%       Whitehouse and Marten (2012): ripple_predictor soulsby_whitehouse.
%     Soulsby, R.L., Whitehouse, R.J.S., Marten, K.V. (2012). Prediction of
%       time-evolving sand ripples in shelf seas. Continental Shelf Research
%       38, 47-62. The equilibrium ripple length and height (eqs. 12-13).
%     Swart, D.H. (1974). Offshore sediment transport and equilibrium beach
%       profiles. Delft Hydraulics Laboratory Publication 131, Delft. Wave
%       friction factor, OUT1(2) under waves alone.
%     Traykovski, P., Hay, A.E., Irish, J.D., Lynch, J.F. (1999). Geometry,
%       migration, and evolution of wave orbital ripples at LEO-15. Journal
%       of Geophysical Research 104(C1), 1505-1524. ripple_predictor
%       traykovski: length 0.75 d0.
%     UNESCO (1981). Tenth report of the Joint Panel on Oceanographic
%       Tables and Standards. UNESCO Technical Papers in Marine Science 36,
%       Paris. The equation of state EOS-80, OUT2(25).
%     van Rijn, L.C. (1984a). Sediment transport, part I: bed load
%       transport. Journal of Hydraulic Engineering 110(10), 1431-1456,
%       doi:10.1061/(ASCE)0733-9429(1984)110:10(1431). OUT1(14) for
%       IOPT1 = 5.
%     van Rijn, L.C. (1984b). Sediment transport, part II: suspended load
%       transport. Journal of Hydraulic Engineering 110(11), 1613-1641,
%       doi:10.1061/(ASCE)0733-9429(1984)110:11(1613). Threshold of
%       suspension, OUT2(4).
%     Wiberg, P.L., Harris, C.K. (1994). Ripple geometry in wave-dominated
%       environments. Journal of Geophysical Research 99(C1), 775-789.
%       ripple_predictor wiberg_harris.
%     Wentworth, C.K. (1922). A scale of grade and class terms for clastic
%       sediments. Journal of Geology 30, 377-392. Grain-size class, OUT5.
%     Yalin, M.S. (1963). An expression for bed-load transportation.
%       Journal of the Hydraulics Division, ASCE 89(HY3), 221-250. OUT1(14)
%       for IOPT1 = 4.
%     Yalin, M.S. (1964). Geometrical properties of sand waves. Journal of
%       the Hydraulics Division, ASCE 90(HY5), 105-119. Current ripple
%       length, OUT1(10).
%   The bedform description OUT5 names three more works, Qo and Orvo (1998)
%   for the ripple regimes under waves and a current (which also shape
%   OUT1(6), OUT1(7), OUT1(9), OUT1(10) and OUT2(12) to OUT2(16)), Orvo et
%   al. (1987) and Harnek and Boyd (1987); we have not confirmed their full
%   references and give none. The viscosity OUT2(26) is a polynomial fit in
%   temperature and salinity, and the erosion, deposition and
%   consolidation laws of the mud options are empirical forms whose
%   coefficients IN2 holds; no published source is cited for them here.
%   To cite the module, see CITATION.cff in its source folder.

%!demo
%! % Sand transport over one tidal cycle under steady waves by the five
%! % formulas: prints a summary and writes tidal_cycle.png into the current
%! % folder (examples/tidal_cycle.m).
%! tidal_cycle
