% VERTICAL_PROFILES  Current speed and suspended sand against height, with and without waves.
%   Two cases over fine sand (0.2 mm) in 20 m of water with a current of
%   0.6 m/s at 1 m above the bed: the current alone, and the same current
%   under waves of 2 m and 10 s travelling at 30 degrees to it. OUT4 of
%   each case holds the current speed and the suspended-sand concentration
%   at 12 heights from 0.01 to 2 m; OUT2(9) is the thickness of the wave
%   boundary layer, inside which the waves slow the current and stir the
%   sand.
%
%   Writes vertical_profiles.png into the current folder and prints both
%   profiles, the suspended load and the bedform description of each case.
%   Run it with the folder of velmoran07m on the path, e.g.
%     addpath('build'); addpath('examples'); vertical_profiles

%            IOPT1 depth  U    z  dirC  H  T   dirW  D       eta lam slope rho_s  S   temp
current  = [1      20     0.6  1  0     0  0   0     0.0002  0   0   0     2650   35  12];
combined = [1      20     0.6  1  0     2  10  30    0.0002  0   0   0     2650   35  12];
labels = {'current alone', 'waves and current'};
cases = {current, combined};

profiles = cell(1, 2);
susp_load = zeros(1, 2);
reference = zeros(1, 2);
layer = zeros(1, 2);
descriptions = cell(1, 2);
ripple = zeros(1, 2);
skin_stress = zeros(1, 2);
for k = 1:2
  [out1, out2, out3, out4, out5] = velmoran07m(cases{k});
  profiles{k} = out4;          % columns: height (m), concentration (kg/m^3), speed (m/s)
  susp_load(k) = out1(12);     % suspended load, kg/(m s)
  reference(k) = out2(23);     % reference concentration, kg/m^3
  layer(k) = out2(9);          % wave boundary layer thickness, m
  ripple(k) = out1(9);         % ripple height, m
  skin_stress(k) = out2(24);   % skin bed shear stress, Pa
  descriptions{k} = out5;
end

fprintf('Vertical profiles over sand of %.2f mm, current %.2f m/s at 1 m in %g m of water\n\n', ...
        current(9) * 1000, current(3), current(2));
fprintf('%10s   %-28s %-28s\n', '', labels{1}, labels{2});
fprintf('%10s   %12s %15s %12s %15s\n', 'height m', 'speed m/s', 'conc. kg/m^3', 'speed m/s', ...
        'conc. kg/m^3');
for i = 1:size(profiles{1}, 1)
  fprintf('%10.2f   %12.4f %15.4g %12.4f %15.4g\n', profiles{1}(i, 1), profiles{1}(i, 3), ...
          profiles{1}(i, 2), profiles{2}(i, 3), profiles{2}(i, 2));
end
fprintf('\n%-40s %12.4g %15.4g\n', 'suspended load, kg/(m s)', susp_load(1), susp_load(2));
fprintf('%-40s %12.4g %15.4g\n', 'reference concentration, kg/m^3', reference(1), reference(2));
fprintf('%-40s %12.4g %15.4g\n', 'wave boundary layer thickness, m', layer(1), layer(2));
fprintf('%-40s %12.4g %15.4g\n', 'skin bed shear stress, Pa', skin_stress(1), skin_stress(2));
fprintf('%-40s %12.4g %15.4g\n', 'ripple height, m', ripple(1), ripple(2));
% Why the waves lower the concentration at the bed: the resuspension
% coefficient of the reference concentration depends on the bed regime.
% Below ripple break-off it grows with the excess stress (the ripples'
% vortices throw sand up); on an upper plane bed it is a small constant.
% The waves wash the current ripples out, so the larger skin stress lifts
% less sand from the flat bed; higher up, their stirring keeps more of it.
why = {sprintf(['(b) Near the bed the waves lower the concentration: they wash the current ripples ' ...
                '(%.1f cm high) out to a flat bed,'], 100 * ripple(1)), ...
       sprintf(['whose reference concentration is %.1f kg/m^3, not %.1f over the ripples, ' ...
                'though the skin stress is %.1f, not %.1f Pa.'], reference(2), reference(1), ...
               skin_stress(2), skin_stress(1)), ...
       'From 2 cm up their stirring keeps more sand in suspension than the current alone.'};
fprintf('\n%s\n', why{:});
for k = 1:2
  fprintf('\nbedforms, %s:\n', labels{k});
  for i = 1:size(descriptions{k}, 1)
    if any(descriptions{k}(i, :) ~= ' ')
      fprintf('  %s\n', deblank(descriptions{k}(i, :)));
    end
  end
end

h = velmoran_example_figure(1000, 690);
colours = {[0 0.45 0.74], [0.85 0.33 0.10]};
markers = {'o', 's'};
layer_colour = [0.4 0.4 0.4];
% The heights of OUT4 run from 0.01 to 2 m: the axes hold just these.
heights = [0.008, 2.5];

drawn = zeros(1, 3);
panels = zeros(1, 2);
panels(1) = subplot(1, 2, 1);
for k = 1:2
  drawn(k) = semilogy(profiles{k}(:, 3), profiles{k}(:, 1), '-', 'color', colours{k}, ...
                      'marker', markers{k}, 'markerfacecolor', colours{k}, 'markersize', 6, ...
                      'linewidth', 2);
  hold on;
end
drawn(3) = semilogy([0 0.8], [layer(2) layer(2)], '--', 'color', layer_colour, 'linewidth', 1.5);
hold off;
xlim([0, 0.8]);
ylim(heights);
xlabel('current speed (m/s)');
ylabel('height above the bed (m)');
velmoran_example_axes(panels(1), 'a');

panels(2) = subplot(1, 2, 2);
low = Inf;
high = 0;
for k = 1:2
  c = profiles{k}(:, 2);
  shown = c > 0;               % a log axis has no room for zeros
  loglog(c(shown), profiles{k}(shown, 1), '-', 'color', colours{k}, 'marker', markers{k}, ...
         'markerfacecolor', colours{k}, 'markersize', 6, 'linewidth', 2);
  hold on;
  low = min([low; c(shown)]);
  high = max([high; c(shown)]);
end
% Whole decades around the concentrations.
span = 10 .^ [floor(log10(low)), ceil(log10(high))];
loglog(span, [layer(2) layer(2)], '--', 'color', layer_colour, 'linewidth', 1.5);
hold off;
xlim(span);
ylim(heights);
xlabel('suspended-sand concentration (kg/m^3)');
ylabel('height above the bed (m)');
velmoran_example_axes(panels(2), 'b');

set(panels(1), 'position', [0.1 0.235 0.38 0.665]);
set(panels(2), 'position', [0.6 0.235 0.38 0.665]);
% The reason for (b) below the panels.
note = axes('parent', h, 'position', [0.1 0.005 0.88 0.11], 'visible', 'off', 'xlim', [0 1], 'ylim', [0 1]);
for k = 1:numel(why)             % a line each: gnuplot draws no multi-line text
  text(0, 1 - (k - 0.5) / numel(why), why{k}, 'parent', note, 'fontsize', 12, ...
       'verticalalignment', 'middle', 'horizontalalignment', 'left');
end
% One legend for both panels, above them.
velmoran_example_legend(panels, drawn, {labels{1}, labels{2}, 'wave boundary layer top'});
velmoran_example_print(h, 'vertical_profiles.png');
