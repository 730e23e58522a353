% TIDAL_CYCLE  Sand transport over one tidal cycle under steady waves.
%   A rectilinear tide of 12.42 h (M2) floods towards 0 degrees and ebbs
%   towards 180 degrees, with 0.8 m/s at 1 m above the bed at its strongest,
%   over medium sand in 15 m of water whose level rises and falls by 1.2 m
%   with the current (high water at the strongest flood). Waves of 1.5 m and
%   8 s travel towards 45 degrees all the time. The 300 instants of the cycle
%   are given by name to velmoran07m_cases, once for each of the five
%   transport formulas (IOPT1 = 1 to 5); the stream-power rates that the
%   quality flag marks (bit 5, an efficiency above 1) are drawn apart.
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

% The 300 instants by name, once for each formula; the numbers are those
% of the matrix call velmoran07m(IN1) to the last bit, with the quality
% flag of each case beside them.
base = struct('water_depth', depth, 'current_speed', abs(u), 'current_direction', 180 * (u < 0), ...
              'wave_height', 1.5, 'wave_period', 8, 'wave_direction', 45, ...
              'grain_diameter', 0.00025, 'salinity', 35, 'water_temperature', 12);
inputs = [fieldnames(base)'; struct2cell(base)'];

names = {'1 Engelund-Hansen', '2 Einstein-Brown', '3 stream power', '4 Yalin', '5 van Rijn'};
rate = zeros(n, 5);        % kg/(m s)
direction = zeros(n, 5);   % degrees
flag = zeros(n, 5, 'int32');
for k = 1:5
  R = velmoran07m_cases('IOPT1', k, inputs{:});
  rate(:, k) = R.mass_transport_rate;
  direction(:, k) = R.transport_direction;
  flag(:, k) = R.quality_flag;
end
% Quality flag bit 5: the stream-power efficiency under waves is above 1,
% more work on the grains than the flow's stream power.
efficiency_bit = 5;
overworked = bitand(flag(:, 3), 2 ^ efficiency_bit) > 0;
% The shear velocities do not depend on the formula.
skin = R.skin_shear_velocity;
total = R.total_shear_velocity;
skin_current = R.skin_current_shear_velocity;
skin_wave = R.skin_wave_shear_velocity;
critical = R.critical_shear_velocity;
suspension = R.suspension_shear_velocity;

% Net transport over the cycle along the flood direction (0 degrees) and
% across it, and the gross amount moved either way.
along = rate .* cosd(direction);
across = rate .* sind(direction);
net_along = trapz(t, along);           % kg/m per cycle
net_across = trapz(t, across);
gross = trapz(t, rate);

fprintf('Tidal cycle of %.2f h: %d cases, current up to %.2f m/s at 1 m, waves %.1f m, %.0f s\n', ...
        period / 3600, n, max(abs(u)), base.wave_height, base.wave_period);
fprintf('over sand of %.2f mm in %.1f to %.1f m of water\n', base.grain_diameter * 1000, min(depth), max(depth));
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
        sum(net_along < 0), R.orbital_velocity(ebb_peak), depth(ebb_peak), ...
        R.orbital_velocity(flood_peak), depth(flood_peak));
[~, strongest] = max(rate(:, 3));
fprintf(['Stream power is flagged (quality_flag bit %d, efficiency above 1) in %d of the\n' ...
         '%d cases, from %.3g kg/(m s) up to its peak of %.3g kg/(m s), %.0f times\n' ...
         'Engelund-Hansen there.\n'], efficiency_bit, sum(overworked), n, min(rate(overworked, 3)), ...
        rate(strongest, 3), rate(strongest, 3) / rate(strongest, 1));

h = velmoran_example_figure(1100, 900);
t_hours = t / 3600;
colours = [0 0.45 0.74; 0.85 0.33 0.10; 0.93 0.69 0.13; 0.49 0.18 0.56; 0.47 0.67 0.19];
panels = zeros(1, 3);
panels(1) = subplot(3, 1, 1);
drawn_a = plot(t_hours, u, 'k-', 'linewidth', 2);
hold on;
drawn_a(2) = plot(t_hours, R.orbital_velocity, '--', 'color', [0 0.45 0.74], 'linewidth', 2);
hold off;
xlim([0, period / 3600]);
ylim([-1, 1]);
ylabel('velocity (m/s)');
velmoran_example_axes(panels(1), 'a');

panels(2) = subplot(3, 1, 2);
drawn_b = zeros(1, 6);
for k = 1:5
  shown = max(rate(:, k), 1e-12);
  if k == 3
    % The flagged stream-power rates apart, dashed and with open circles;
    % each run of them keeps the neighbouring instants so the lines meet.
    near = overworked | [overworked(2:end); false] | [false; overworked(1:end - 1)];
    flagged = shown;
    flagged(~near) = NaN;
    shown(overworked) = NaN;
  end
  drawn_b(k) = semilogy(t_hours, shown, '-', 'color', colours(k, :), 'linewidth', 2);
  hold on;
end
every = find(overworked);
every = every(1:6:end);
semilogy(t_hours, flagged, '--', 'color', colours(3, :), 'linewidth', 2);
semilogy(t_hours(every), rate(every, 3), 'o', 'color', colours(3, :), 'markersize', 7, 'linewidth', 1.5);
% The legend's sample of the flagged line: its style, with no data.
drawn_b(6) = semilogy(NaN, NaN, '--', 'color', colours(3, :), 'linewidth', 2, 'marker', 'o', ...
                      'markersize', 7);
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
velmoran_example_legend(panels(2), drawn_b, [names, {sprintf('3 flagged (bit %d: efficiency > 1)', efficiency_bit)}], 2);
velmoran_example_legend(panels(3), drawn_c, {'skin, waves and current', 'skin, current', ...
        'skin, waves', 'total roughness', 'threshold of motion', 'threshold of suspension'}, 2);
velmoran_example_print(h, 'tidal_cycle.png');
