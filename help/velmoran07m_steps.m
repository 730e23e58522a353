% VELMORAN07M_STEPS  Many time steps of a mud bed, at one or many sites, in one call.
%
%   [OUT3, CONC, BEDCHA, OUT1, FLAG] = velmoran07m_steps(IN1, CONC0, BEDCHA0)
%   [OUT3, CONC, BEDCHA, OUT1, FLAG] = velmoran07m_steps(IN1, CONC0, BEDCHA0, IN2)
%
%   Advances a muddy water column and its layered bed through a series of
%   time steps of the mud options of velmoran07m (IOPT1 = 7 and 10), at one
%   site or at N sites side by side. Each step is one case of velmoran07m on
%   the CONC and BEDCHA that the step before returned, so the results are,
%   bit for bit, those of the loop
%
%     for n = 1:N
%       conc = CONC0;  bed = BEDCHA0;        % or CONC0(n, :), BEDCHA0(:, :, n)
%       for s = 1:S
%         [o1, o2, o3, o4, o5, conc, bed] = velmoran07m(IN1(s, :, n), conc, bed, IN2);  % or IN2(n, :)
%         OUT3(s, :, n) = o3;  OUT1(s, :, n) = o1;
%       end
%       CONC(n, :) = conc;  BEDCHA(:, :, n) = bed;
%     end
%
%   without the cost of one call of the host per step. Element layouts of
%   IN1, CONC, BEDCHA, IN2, OUT1 and OUT3 are those of velmoran07m (see
%   "help velmoran07m").
%
%   Inputs:
%     IN1      S x 17 (one site) or S x 17 x N (N sites): row s of page n is
%              the IN1 of step s at site n, with IOPT1 = 7 or 10 in every row
%              (the two may alternate). The forcing (the current or the
%              imposed stress IN1(3), the waves, the time step IN1(16)...)
%              may change from row to row.
%     CONC0    the suspended mud at the start: 1 x 21 (or 21 x 1), the same
%              for every site, or N x 21 with row n for site n.
%     BEDCHA0  the bed at the start: a table of up to 20 rows and 3 columns,
%              the same for every site, or up to 20 x 3 x N with page n for
%              site n.
%     IN2      optional: the overrides of the mud parameters, 1 x 30, the
%              same for every site and step, or N x 30 with row n for site n.
%
%   Outputs (OUT3 also when no output is requested):
%     OUT3     S x 5 x N: OUT3 of every step (bed shear stress, ULVA stress
%              increment, net bed lowering, net erosion rate, total
%              suspended concentration at the end of the step).
%     CONC     N x 21: the suspended mud after the last step of each site.
%     BEDCHA   20 x 3 x N: the bed after the last step of each site (always
%              20 rows, as OUT7 of velmoran07m).
%     OUT1     S x 16 x N: OUT1 of every step.
%     FLAG     S x N: the quality flag of every step of every site, its bits
%              as a number (bitand(FLAG, 1): an input the step reads is
%              NaN; bitand(FLAG, 2): an impossible one, such as a negative
%              time step or imposed stress; the bits of velmoran07m_cases'
%              quality_flag). A step with either bit has NaN results and
%              leaves CONC and BEDCHA as they were.
%
%   Example: a bed under 4 tides of imposed stress, steps of 15 minutes.
%     t = (1:200)' * 900;
%     in1 = repmat([10 10 0 1 0 0 0 0 3e-5 0 0 0 2650 35 12 900 0], 200, 1);
%     in1(:, 3) = 0.5 * cos(2 * pi * t / 44712) .^ 2;     % Pa
%     bed = [0 0.15 80; 0.005 0.25 150; 0.02 0.4 250];
%     [out3, conc, bed] = velmoran07m_steps(in1, zeros(1, 21), bed);
%     level = -cumsum(out3(:, 3));                         % m above the start
%
%   Threads -- the sites run side by side on worker threads, as many as the
%   CPUs the process may run on, or VELMORAN_THREADS (a whole number from 1
%   to 1024); the steps of one site run in order on one thread. The results
%   do not depend on the number of threads.
%
%   Errors and warnings -- a call with a wrong argument ends with an error
%   and returns nothing. An input that the loop above would refuse is
%   refused with velmoran07m's own message and identifier (for example
%   velmoran07m:CONCvalues for a negative concentration, or
%   velmoran07m:BEDCHAincorrect for a bed of a site that is not a valid
%   table). A row whose time step (or, under IOPT1 = 10, imposed stress) is
%   NaN, negative or infinite is not refused: as in the loop, that step of
%   that site has NaN in OUT3 and OUT1(14), its CONC and BEDCHA go on to
%   the next step as they were, and the other sites and steps are computed
%   as without it. When several sites fail, the message is that of the first site,
%   at its first failing step, as in the loop. The checks run in this order:
%   the numbers of inputs and outputs; per input its class (double, full,
%   real, as velmoran07m checks them) and its shape in the series; then
%   site by site and step by step the checks of velmoran07m. The shapes
%   that only the series has, and a row with another option, give:
%      identifier                        the call has
%      velmoran07m_steps:inputCount      fewer than 3 or more than 4 inputs
%      velmoran07m_steps:outputCount     more than 5 outputs
%      velmoran07m_steps:IN1size         an IN1 that is not S x 17 or S x 17 x N
%                                        (S and N at least 1)
%      velmoran07m_steps:IN1option       a row whose IOPT1 is not 7 or 10
%      velmoran07m_steps:CONC0size       N > 1 sites and a CONC0 that is neither
%                                        1 x 21 (or 21 x 1) nor N x 21
%      velmoran07m_steps:BEDCHA0size     a BEDCHA0 of 3 dimensions without N
%                                        pages, or of more than 3 dimensions
%   With one site, CONC0 and BEDCHA0 have the shapes that velmoran07m takes
%   and get its messages. A VELMORAN_THREADS that is not a whole number from
%   1 to 1024 gives the warning velmoran07m:threads, as in velmoran07m.
%
%   Mass -- at every step the mud the water column loses to deposition is
%   the bed's gain and the mud the bed loses to erosion the column's gain
%   (to rounding: a few units of 1e-16 of the mass above a level in the
%   lowest layer). Consolidation (IN2(30), DOCOMPACT, not 0) densifies the
%   layers and thins them so that each keeps its dry mass; only the lowest
%   layer, uniform below its top, gains mass where its density rises. Over
%   the 16 days of the example mud_spring_neap (a spring-neap cycle, steps
%   of 15 minutes, consolidation on), the bed's dry mass above a level 1 m
%   down (433 kg/m^2 at the start) falls by 5.888 kg/m^2 and the water gains
%   5.888 kg/m^2: consolidation changes the bed's mass by less than 1e-13
%   kg/m^2 there, since the lowest layer (450 kg/m^3) is denser than its
%   equilibrium density; it settles the surface (30.4 mm of net lowering
%   against 26.0 mm without it) and hardens the upper layers.
%
%   See also velmoran07m.
