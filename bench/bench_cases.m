% velmoran07m_cases against the raw matrix call on the same 1e5 random sand
% rows (every formula, waves, current, both), at one thread and at all
% cores: the named call's cost beside the matrix call's, as a ratio of the
% best of several runs of each, taken in alternation so that both see the
% same load of the machine. Usage: octave-cli bench/bench_cases.m BUILD_DIR
args = argv();
addpath(args{1});
n = 1e5;
rand('seed', 42);
m = zeros(n, 15);
m(:, 1) = randi(5, n, 1);
m(:, 2) = 2 + 40 * rand(n, 1);
m(:, 3) = 1.5 * rand(n, 1) .* (rand(n, 1) > 0.25);
m(:, 4) = 1;
m(:, 5) = 360 * rand(n, 1);
m(:, 6) = 3 * rand(n, 1) .* (rand(n, 1) > 0.25);
m(:, 7) = 4 + 12 * rand(n, 1);
m(:, 8) = 360 * rand(n, 1);
m(:, 9) = exp(log(7e-5) + (log(2e-3) - log(7e-5)) * rand(n, 1));
m(:, 13) = 2650;
m(:, 14) = 35;
m(:, 15) = 5 + 20 * rand(n, 1);
names = {'IOPT1', 'water_depth', 'current_speed', 'current_height', 'current_direction', ...
         'wave_height', 'wave_period', 'wave_direction', 'grain_diameter', 'ripple_height', ...
         'ripple_length', 'bed_slope', 'sediment_density', 'salinity', 'water_temperature'};
% The named call as a user writes it: a vector for what varies, a scalar
% for what does not.
pairs = {};
for c = 1:15
  v = m(:, c);
  if all(v == v(1))
    v = v(1);
  end
  pairs = [pairs, {names{c}, v}]; %#ok<AGROW>
end
cols = cell(1, 15);
for c = 1:15
  cols{c} = m(:, c);
end

function [raw, built, named] = timings(m, cols, pairs, reps)
  raw = inf; built = inf; named = inf;
  for k = 1:reps
    tic; [o1, o2] = velmoran07m(m); raw = min(raw, toc);
    tic; [o1, o2] = velmoran07m([cols{:}]); built = min(built, toc);
    tic; R = velmoran07m_cases(pairs{:}); named = min(named, toc);
  end
end

old = getenv('VELMORAN_THREADS');
printf('velmoran07m_cases against [OUT1, OUT2] = velmoran07m(IN1), %d rows, best of each\n', n);
printf('%8s %14s %14s %14s %8s %8s\n', 'threads', 'matrix (ms)', 'IN1 built (ms)', ...
       'named (ms)', 'ratio', 'ratio b');
for t = unique([1 nproc()])
  setenv('VELMORAN_THREADS', num2str(t));
  velmoran07m_cases(pairs{:});   % warm
  reps = 5 + 10 * (t > 1);
  [raw, built, named] = timings(m, cols, pairs, reps);
  printf('%8d %14.2f %14.2f %14.2f %8.3f %8.3f\n', t, 1e3 * raw, 1e3 * built, 1e3 * named, ...
         named / raw, named / built);
end
setenv('VELMORAN_THREADS', old);
printf('ratio: named / matrix call; ratio b: named / (IN1 built from the columns + matrix call)\n');
