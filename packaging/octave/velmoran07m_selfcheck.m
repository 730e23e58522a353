function velmoran07m_selfcheck()
% VELMORAN07M_SELFCHECK  Checks that the installed velmoran07m module works.
%   velmoran07m_selfcheck runs a few cases whose results are known (a shelf
%   case under waves and a current, a current alone, waves alone, the mud
%   options) and stops with an error naming the first result that differs
%   from the reference by more than a relative 1e-6; otherwise it prints
%   how many checks passed. The references are results of the module
%   itself, so the check finds a module that was built wrong, not an error
%   of the model. Run it after installing: in Octave after
%   "pkg load velmoran07m", in MATLAB with the module's folder on the path.
  n = 0;
  where = which('velmoran07m');
  if isempty(where)
    error('velmoran07m_selfcheck: velmoran07m is not on the path');
  end
  n = check(strcmp(velmoran07m(), 'version 0.91'), n, 'the version string is not ''version 0.91''');
  n = check(~isempty(strfind(help('velmoran07m'), 'REFERENCES')), n, ...
            'help velmoran07m does not show the help text');

  %       IOPT1 depth  U   z  dirC  H    T  dirW  D       eta lam slope rho_s  S  temp
  cases = [1    20    0.3  1  0     2    10  0    0.0002  0   0   0     2650  35 10;
           3    10    0.5  1  30    0    0   0    0.0002  0   0   0     2650  35 10;
           5    10    0    1  0     1.5  8   0    0.0003  0   0   0     2650  35 10];
  [o1, o2] = velmoran07m(cases);
  % orbital velocity, skin shear velocity, settling velocity, transport rate
  % and direction, threshold of motion, water density (NaN: checked below)
  expected = [0.5098578327 0.04064511581 0.02032198809 0.003432238706 0  0.01292049794 1026.952412;
              0            0.02738612799 0.02032198809 0.1330048178   30 0.01292049794 1026.952412;
              0.5850283603 0.03691570493 0.03737752609 NaN            0  0.01457697578 1026.952412];
  got = [o1(:, [1 5 8 14 16]), o2(:, [3 25])];
  names = {'orbital velocity', 'skin shear velocity', 'settling velocity', 'transport rate', ...
           'transport direction', 'threshold of motion', 'water density'};
  for r = 1:3
    for c = find(~isnan(expected(r, :)))
      n = check(close_to(got(r, c), expected(r, c)), n, ...
                sprintf('case %d, %s: %.10g, expected %.10g', r, names{c}, got(r, c), expected(r, c)));
    end
  end
  % Waves alone move the sand to and fro: no net transport.
  n = check(abs(o1(3, 14)) < 1e-12, n, sprintf('waves alone carry %g kg/(m s)', o1(3, 14)));
  % A matrix runs every row as a single call does.
  for r = 1:3
    [s1, s2] = velmoran07m(cases(r, :));
    n = check(isequal([s1, s2], [o1(r, :), o2(r, :)]), n, sprintf('row %d of a matrix call differs', r));
  end

  % One mud step of 10 minutes under 0.3 Pa on a two-layer bed.
  in1 = [10 5 0.3 1 0 0 0 0 0.00003 0 0 0 2650 35 10 600 0];
  conc = zeros(1, 21);
  conc(8) = 0.05;
  [m1, m2, m3, m4, m5, conc2, bed2] = velmoran07m(in1, conc, [0 0.2 100; 0.05 0.6 300]);
  expected = [0.298663486 0 0.0007115288433 0.0001202757182 0.06443308618];
  for c = [1 3 4 5]
    n = check(close_to(m3(c), expected(c)), n, ...
              sprintf('mud step, OUT3(%d): %.10g, expected %.10g', c, m3(c), expected(c)));
  end
  n = check(isequal(size(conc2), [1 21]) && isequal(size(bed2), [20 3]), n, ...
            'the mud step returns CONC and BEDCHA of the wrong size');
  n = check(close_to(sum(conc2), m3(5)), n, 'OUT6 does not add up to OUT3(5)');
  fprintf('velmoran07m self-check: %d checks passed (%s)\n', n, where);
end

function n = check(ok, n, message)
  if ~ok
    error('velmoran07m_selfcheck: %s', message);
  end
  n = n + 1;
end

function ok = close_to(value, reference)
  ok = abs(value - reference) <= 1e-6 * abs(reference);
end
