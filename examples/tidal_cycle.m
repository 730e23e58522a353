% TIDAL_CYCLE  Sand transport over one tidal cycle under steady waves.
%   A rectilinear tide of 12.42 h (M2) floods towards 0 degrees and ebbs
%   towards 180 degrees, with 0.8 m/s at 1 m above the bed at its strongest,
%   over medium sand in 15 m of water whose level rises and falls by 1.2 m
%   with the current (high water at the strongest flood). Waves of 1.5 m and
%   8 s travel towards 45 degrees all the time. The 300 instants of the cycle
%   are the rows of one matrix IN1, run once for each of the five transport
%   formulas (IOPT1 = 1 to 5).
%
%   Writes tidal_cycle.png into the current folder and prints, for each
%   formula, the peak rate and the net transport over the cycle.
%   Run it with the folder of velmoran07m on the path, e.g.
%     addpath('build'); addpath('examples'); tidal_cycle

period = 12.42 * 3600;                 % s
n = 300;
t = linspace(0, period, n)';           % s
omega = 2 * pi / period;
u = 0.8 * cos(omega * t);              % signed current at 1 m, + is flood (m/s)
depth = 15 + 1.2 * cos(omega * t);     % m

%      IOPT1 depth  U  z  dirC  H    T  dirW  D        eta lam slope rho_s  S   temp
base = [1    15     0  1  0     1.5  8  45    0.00025  0   0   0     2650   35  12];
in1 = repmat(base, n, 1);
in1(:, 2) = depth;
in1(:, 3) = abs(u);
in1(:, 5) = 180 * (u < 0);

names = {'1 Engelund-Hansen', '2 Einstein-Brown', '3 stream power', '4 Yalin', '5 van Rijn'};
rate = zeros(n, 5);        % kg/(m s)
direction = zeros(n, 5);   % degrees
for k = 1:5
  in1(:, 1) = k;
  [out1, out2] = velmoran07m(in1);
  rate(:, k) = out1(:, 14);
  direction(:, k) = out1(:, 16);
end
% The shear velocities do not depend on the formula.
skin = out1(:, 5);
total = out1(:, 6);
skin_current = out2(:, 10);
skin_wave = out2(:, 11);
critical = out2(:, 3);
suspension = out2(:, 4);

% Net transport over the cycle along the flood direction (0 degrees) and
% across it, and the gross amount moved either way.
along = rate .* cosd(direction);
across = rate .* sind(direction);
net_along = trapz(t, along);           % kg/m per cycle
net_across = trapz(t, across);
gross = trapz(t, rate);

fprintf('Tidal cycle of %.2f h: %d cases, current up to %.2f m/s at 1 m, waves %.1f m, %.0f s\n', ...
        period / 3600, n, max(abs(u)), base(6), base(7));
fprintf('over sand of %.2f mm in %.1f to %.1f m of water\n', base(9) * 1000, min(depth), max(depth));
fprintf('skin shear velocity %.4f to %.4f m/s, threshold of motion %.4f m/s\n\n', ...
        min(skin), max(skin), critical(1));
fprintf('%-20s %14s %16s %16s %10s\n', 'formula (IOPT1)', 'peak kg/(m s)', 'gross kg/m', ...
        'net flood kg/m', 'net/gross');
for k = 1:5
  fprintf('%-20s %14.4g %16.4g %16.4g %9.1f%%\n', names{k}, max(rate(:, k)), gross(k), ...
          net_along(k), 100 * net_along(k) / gross(k));
end
[~, flood_peak] = max(u);
[~, ebb_peak] = min(u);
fprintf(['\nNet transport is towards the ebb for %d of the 5 formulas. The waves reach\n' ...
         'the bed more strongly at low water: orbital velocity %.3f m/s at the strongest\n' ...
         'ebb (%.1f m deep) and %.3f m/s at the strongest flood (%.1f m deep).\n'], ...
        sum(net_along < 0), out1(ebb_peak, 1), depth(ebb_peak), out1(flood_peak, 1), ...
        depth(flood_peak));

h = velmoran_example_figure(1100, 900);
t_hours = t / 3600;
colours = [0 0.45 0.74; 0.85 0.33 0.10; 0.93 0.69 0.13; 0.49 0.18 0.56; 0.47 0.67 0.19];
panels = zeros(1, 3);
panels(1) = subplot(3, 1, 1);
drawn_a = plot(t_hours, u, 'k-', 'linewidth', 2);
hold on;
drawn_a(2) = plot(t_hours, out1(:, 1), '--', 'color', [0 0.45 0.74], 'linewidth', 2);
hold off;
xlim([0, period / 3600]);
ylim([-1, 1]);
ylabel('velocity (m/s)');
velmoran_example_axes(panels(1), 'a');

panels(2) = subplot(3, 1, 2);
drawn_b = zeros(1, 5);
for k = 1:5
  drawn_b(k) = semilogy(t_hours, max(rate(:, k), 1e-12), '-', 'color', colours(k, :), 'linewidth', 2);
  hold on;
end
hold off;
xlim([0, period / 3600]);
ylim([1e-7, 10 ^ ceil(log10(max(rate(:))))]);
ylabel('transport rate (kg/(m s))');
velmoran_example_axes(panels(2), 'b');

panels(3) = subplot(3, 1, 3);
drawn_c = plot(t_hours, skin, '-', 'color', [0.85 0.33 0.10], 'linewidth', 2);
hold on;
drawn_c(2) = plot(t_hours, skin_current, '-', 'color', [0.49 0.18 0.56], 'linewidth', 2);
drawn_c(3) = plot(t_hours, skin_wave, '-', 'color', [0.30 0.75 0.93], 'linewidth', 2);
drawn_c(4) = plot(t_hours, total, '-', 'color', [0 0.45 0.74], 'linewidth', 2);
drawn_c(5) = plot(t_hours, critical, 'k--', 'linewidth', 1.5);
drawn_c(6) = plot(t_hours, suspension, '--', 'color', [0.5 0.5 0.5], 'linewidth', 1.5);
hold off;
xlim([0, period / 3600]);
ylim([0, 0.13]);
xlabel('time after high water (h)');
ylabel('shear velocity (m/s)');
velmoran_example_axes(panels(3), 'c');

% The full width for the three panels, each legend in rows above its panel
% (the case is told in the caption, not in the figure).
set(panels(1), 'position', [0.09, 0.725, 0.88, 0.22]);
set(panels(2), 'position', [0.09, 0.40, 0.88, 0.22]);
set(panels(3), 'position', [0.09, 0.075, 0.88, 0.22]);
velmoran_example_legend(panels(1), drawn_a, {'current at 1 m (+ flood)', 'wave orbital velocity'});
velmoran_example_legend(panels(2), drawn_b, names, 2);
velmoran_example_legend(panels(3), drawn_c, {'skin, waves and current', 'skin, current', ...
        'skin, waves', 'total roughness', 'threshold of motion', 'threshold of suspension'}, 2);
velmoran_example_print(h, 'tidal_cycle.png');
