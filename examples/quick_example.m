% A few cases of velmoran07m, printed readably: a shelf case under waves and a
% current, a current alone, waves alone, and one step of a mud bed under an
% imposed stress.
fprintf('%s\n\n', velmoran07m());

%       IOPT1 depth  U   z  dirC  H    T  dirW  D       eta lam slope rho_s  S  temp
cases = [1    20    0.3  1  0     2    10  0    0.0002  0   0   0     2650  35 10;
         3    10    0.5  1  30    0    0   0    0.0002  0   0   0     2650  35 10;
         5    10    0    1  0     1.5  8   0    0.0003  0   0   0     2650  35 10];
names = {'combined waves and current, IOPT1 1', 'current alone, IOPT1 3', ...
         'waves alone, IOPT1 5'};
for k = 1:3
  fprintf('case %d: %s\n', k, names{k});
end
fprintf('\n');
[o1, o2] = velmoran07m(cases);
tab = {'orbital velocity (m/s)', o1(:, 1); 'friction factor', o1(:, 2); ...
        'current at 1 m (m/s)', o1(:, 4); 'skin shear velocity (m/s)', o1(:, 5); ...
        'total shear velocity (m/s)', o1(:, 6); 'roughness length (m)', o1(:, 7); ...
        'settling velocity (m/s)', o1(:, 8); 'ripple height (m)', o1(:, 9); ...
        'ripple length (m)', o1(:, 10); 'suspended load (kg/m/s)', o1(:, 12); ...
        'transport rate (kg/m/s)', o1(:, 14); 'transport direction (deg)', o1(:, 16); ...
        'wave length (m)', o2(:, 2); 'critical shear velocity (m/s)', o2(:, 3); ...
        'water density (kg/m^3)', o2(:, 25)};
fprintf('%-32s', '');
fprintf('%14s', 'case 1', 'case 2', 'case 3');
fprintf('\n');
for k = 1:size(tab, 1)
  fprintf('%-32s', tab{k, 1});
  fprintf('%14.5g', tab{k, 2});
  fprintf('\n');
end

[~, ~, ~, ~, text] = velmoran07m(cases(1, :));
fprintf('\nbedforms of case 1:\n');
for k = 1:size(text, 1)
  fprintf('  | %s |\n', text(k, :));
end

% One step of 10 minutes of a two-layer mud bed under 0.3 Pa.
in1 = [10 5 0.3 1 0 0 0 0 0.00003 0 0 0 2650 35 10 600 0];
conc = zeros(1, 21); conc(8) = 0.05;
bed = [0 0.2 100; 0.05 0.6 300];
[o1, o2, o3, o4, o5, conc2, bed2] = velmoran07m(in1, conc, [bed; 0 0 0]);
fprintf('\nmud bed, one step of %g s under %g Pa:\n', in1(16), in1(3));
fprintf('  bed shear stress %.4g Pa, net erosion rate %.4g kg/m^2/s, bed lowering %.4g m\n', ...
       o3(1), o3(4), o3(3));
fprintf('  total suspended mud %.4g -> %.4g kg/m^3\n', sum(conc), o3(5));
