% MUD_SPRING_NEAP  A layered mud bed over a spring-neap cycle of imposed bed shear stress.
%   IOPT1 = 10 advances a muddy water column and its bed by one time step
%   under a given bed shear stress; feeding OUT6 (CONC) and OUT7 (BEDCHA) of
%   one call back as the inputs of the next walks the bed through time. The
%   stress follows a semidiurnal tide (two peaks every 12.42 h) whose peaks
%   grow from 0.15 Pa at neaps to 0.55 Pa at springs over 14.77 days, in
%   10 m of water, over 16 days in steps of 15 minutes. IN2 switches the
%   consolidation on (DOCOMPACT = 1), so the bed also gets denser and
%   stronger between the erosion events.
%
%   Writes mud_spring_neap.png into the current folder (left: the 16 days
%   as the highest and lowest value of each tide, the four tides of the
%   right shaded; right: four tides at the spring peak, eight stress peaks
%   (the flood and the ebb of each), step by step) and prints the state
%   of the bed and the water at the start, at the end and at the strongest
%   spring tide. It then runs the same steps in one call of
%   velmoran07m_steps and checks that they give the same numbers. Run it
%   with the folder of velmoran07m on the path, e.g.
%     addpath('build'); addpath('examples'); mud_spring_neap

dt = 900;                               % s
n_days = 16;
steps = n_days * 86400 / dt;
t = (1:steps)' * dt;                    % s, end of each step
tide = 12.42 * 3600;                    % s
spring_neap = 14.77 * 86400;            % s
peak = 0.35 - 0.2 * cos(2 * pi * t / spring_neap);   % Pa, neaps at t = 0
stress = peak .* cos(2 * pi * t / tide) .^ 2;        % Pa

%     IOPT1 depth stress z  dirC  H  T  dirW  D        eta lam slope rho_s  S   temp dt  ULVA
in1 = [10   10    0      1  0     0  0  0     0.00003  0   0   0     2650   35  12   dt  0];
in2 = [1, -999 * ones(1, 28), 1];       % defaults, but DOCOMPACT = 1

% Soft mud over firmer mud: depth of each layer top (m), its critical
% erosion stress (Pa) and dry density (kg/m^3).
bed = [0      0.15  80;
       0.005  0.25  150;
       0.02   0.40  250;
       0.05   0.80  350;
       0.20   2.00  450];
conc = zeros(1, 21);
conc(8:12) = 0.01;                      % 0.05 kg/m^3 of suspended mud to start

bed_level = zeros(steps, 1);            % m above the initial surface
surface_critical = zeros(steps, 1);     % Pa
suspended = zeros(steps, 1);            % kg/m^3
layers = zeros(steps, 1);
initial_bed = bed;
initial_conc = conc;
level = 0;
tic;
for i = 1:steps
  in1(3) = stress(i);
  [out1, out2, out3, out4, out5, conc, bed] = velmoran07m(in1, conc, bed, in2);
  level = level - out3(3);              % net_bed_lowering: erosion lowers the bed
  bed_level(i) = level;
  surface_critical(i) = bed(1, 2);
  suspended(i) = out3(5);
  layers(i) = 1 + sum(bed(2:end, 1) > 0);
end
loop_time = toc;

% The same steps in one call of velmoran07m_steps: one row of IN1 per step.
% It returns OUT3 of every step and the final state (not the bed of every
% step, which the loop above reads for the surface critical stress).
series_in1 = repmat(in1, steps, 1);
series_in1(:, 3) = stress;
tic;
[series_out3, series_conc, series_bed] = velmoran07m_steps(series_in1, initial_conc, initial_bed, in2);
series_time = toc;
same = isequal(-cumsum(series_out3(:, 3)), bed_level) && isequal(series_out3(:, 5), suspended) ...
       && isequal(series_conc, conc) && isequal(series_bed, bed);

[~, strongest] = max(stress);
fprintf('Mud bed under a spring-neap cycle: %d steps of %g min over %g days, consolidation on\n', ...
        steps, dt / 60, n_days);
fprintf('imposed stress up to %.2f Pa at neaps and %.2f Pa at springs\n\n', ...
        max(stress(t < 86400)), max(stress));
fprintf('%-34s %12s %12s %12s\n', '', 'start', 'strongest', 'end');
fprintf('%-34s %12s %12.2f %12.2f\n', 'time (days)', '0', t(strongest) / 86400, t(end) / 86400);
fprintf('%-34s %12.3f %12.3f %12.3f\n', 'bed level (mm)', 0, 1000 * bed_level(strongest), ...
        1000 * bed_level(end));
fprintf('%-34s %12.3f %12.3f %12.3f\n', 'surface critical stress (Pa)', initial_bed(1, 2), ...
        surface_critical(strongest), surface_critical(end));
fprintf('%-34s %12.4f %12.4f %12.4f\n', 'suspended mud (kg/m^3)', sum(initial_conc), ...
        suspended(strongest), suspended(end));
fprintf('%-34s %12d %12d %12d\n', 'bed layers', size(initial_bed, 1), layers(strongest), layers(end));
fprintf('\nlowest bed %.3f mm, highest %.3f mm; suspended mud %.4f to %.4f kg/m^3\n', ...
        1000 * min(bed_level), 1000 * max(bed_level), min(suspended), max(suspended));
if same
  verdict = 'the same numbers, bit for bit';
else
  verdict = 'NOT the same numbers';
end
fprintf('velmoran07m_steps: the %d steps in one call, %s, in %.1f ms against %.0f ms by the loop\n', ...
        steps, verdict, 1000 * series_time, 1000 * loop_time);

% Left: the 16 days as the envelope of each tide (its highest and lowest
% value, one value per tide drawn at the middle of its steps); right: a
% zoom of four tides around the strongest spring tide. The stress goes as
% cos^2 of the tide, so each tide has two stress peaks, the flood and the
% ebb, and two slack waters, where the stress falls to almost 0.
tide_of_step = floor(t / tide) + 1;
n_tides = max(tide_of_step);
envelope = @(x, f) accumarray(tide_of_step, x, [n_tides 1], f);
t_tide = envelope(t, @mean) / 86400;               % days, middle of the steps of each tide
zoom = abs(t - t(strongest)) <= 2 * tide;
zoom_days = t(strongest) / 86400 + [-1 1] * 2 * tide / 86400;
t_days = t / 86400;
grey = [0.45 0.45 0.45];
shade = [0.92 0.92 0.92];
red = [0.85 0.33 0.10];
blue = [0 0.45 0.74];

h = velmoran_example_figure(1200, 1000);
panels = zeros(3, 2);
drawn = cell(3, 2);
series = {stress, surface_critical, suspended, 1000 * bed_level};
labels = {'stress (Pa)', 'suspended mud (kg/m^3)', 'bed level (mm)'};
limits = {[3e-5, 1], [0, 0.7], [-33, 2]};
for row = 1:3
  panels(row, 1) = subplot(3, 2, 2 * row - 1);
  yl = limits{row};
  if row == 1
    % A log axis: the weakest surface, fresh deposit, resists only about
    % 1e-4 to 1e-3 Pa, which a linear axis would lay on its zero line.
    set(panels(row, 1), 'yscale', 'log');
  end
  hold on;
  % The four tides of the right-hand panel, shaded behind the data.
  patch(zoom_days([1 2 2 1]), yl([1 1 2 2]), shade, 'edgecolor', 'none');
  if row == 1
    % The critical stress under the imposed stress, wide enough to show
    % beside it where the two are nearly equal (at the peaks the bed is
    % eroded down to a layer as strong as the stress).
    row_lines = semilogy(t_tide, envelope(surface_critical, @max), '-', 'color', red, 'linewidth', 5);
    row_lines(2) = semilogy(t_tide, envelope(stress, @max), '-', 'color', [0 0 0], 'linewidth', 1.5);
    % The lowest critical stress of a tide is that of the step nearest a
    % slack water, where it follows the stress down to almost 0: its value
    % tells how near a 15-minute step fell to the slack, so it is drawn as
    % points, not as a curve.
    row_lines(3) = semilogy(t_tide, envelope(surface_critical, @min), 'o', 'color', red, 'linewidth', 1.5, ...
                            'markersize', 6);
    row_lines = row_lines([2 1 3]);
  else
    x = series{row + 1};
    colour = blue;
    if row == 3
      colour = [0 0 0];
    end
    row_lines = plot(t_tide, envelope(x, @max), '-', 'color', colour, 'linewidth', 2);
    row_lines(2) = plot(t_tide, envelope(x, @min), '--', 'color', colour, 'linewidth', 2);
  end
  drawn{row, 1} = row_lines;
  hold off;
  ylim(yl);
  xlim([0, n_days]);
  ylabel(labels{row});
  if row == 3
    xlabel('time (days; neap tide at 0 and 14.8, spring tide at 7.4)');
  end
  velmoran_example_axes(panels(row, 1), char('a' + 2 * (row - 1)));

  panels(row, 2) = subplot(3, 2, 2 * row);
  if row == 1
    row_lines = plot(t_days(zoom), stress(zoom), '-', 'color', grey, 'linewidth', 2.5);
    hold on;
    row_lines(2) = plot(t_days(zoom), surface_critical(zoom), '-', 'color', red, 'linewidth', 2);
    hold off;
    ylim([0, 0.6]);
    drawn{row, 2} = row_lines;
  else
    colour = blue;
    if row == 3
      colour = [0 0 0];
    end
    plot(t_days(zoom), series{row + 1}(zoom), '-', 'color', colour, 'linewidth', 2);
  end
  xlim(zoom_days);
  ylabel(labels{row});
  if row == 3
    xlabel('time (days): the spring peak');
  end
  velmoran_example_axes(panels(row, 2), char('b' + 2 * (row - 1)));
end
bottoms = [0.66, 0.365, 0.065];
for row = 1:3
  set(panels(row, 1), 'position', [0.08, bottoms(row), 0.5, 0.225]);
  set(panels(row, 2), 'position', [0.675, bottoms(row), 0.3, 0.225]);
end
% The legends in rows above their panels; (d) and (f) need none.
velmoran_example_legend(panels(1, 1), drawn{1, 1}, {'imposed stress, peak of each tide', ...
        'surface critical stress, highest of each tide', ...
        'surface critical stress, lowest of each tide (at a slack water)'}, 3);
velmoran_example_legend(panels(1, 2), drawn{1, 2}, {'imposed stress', 'surface critical stress'}, 2);
for row = 2:3
  velmoran_example_legend(panels(row, 1), drawn{row, 1}, {'highest of each tide', 'lowest of each tide'});
end
velmoran_example_print(h, 'mud_spring_neap.png');
