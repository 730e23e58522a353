% The mud time series of velmoran07m_steps against the loop of velmoran07m
% calls that feeds OUT6 and OUT7 back: one site of 10^4 steps on one thread,
% and 10^3 sites x 10^3 steps on all cores against one thread, beside the
% machine's ceiling for that work measured in the same run (the core-only
% steps run as that many separate processes, bench/velmoran_series_block).
% Usage: octave-cli bench/bench_steps.m BUILD_DIR
args = argv();
build = args{1};
addpath(build);
addpath(fileparts(mfilename('fullpath')));   % best_of
block = fullfile(build, 'bench', 'velmoran_series_block');
cores = nproc();

% The series of velmoran_series_block (series_block.cpp): 15 minute steps of
% a semidiurnal tide in 10 m of water, even sites (0-based) under an imposed
% stress, odd ones under a current and waves.
function in1 = series(S, sites)
  dt = 900;
  tide = 12.42 * 3600;
  in1 = zeros(S, 17, numel(sites));
  for k = 1:numel(sites)
    n = sites(k);
    amplitude = 0.15 + 0.4 * mod(n, 7) / 6;
    c = cos(2 * pi * ((1:S)' * dt / tide) + 0.1 * n);
    imposed = mod(n, 2) == 0;
    row = [7 10 0 1 0 1 8 0 3e-5 0 0 0 2650 35 12 dt 0];
    if imposed
      row([1 6]) = [10 0];
    end
    in1(:, :, k) = repmat(row, S, 1);
    if imposed
      in1(:, 3, k) = amplitude * c .^ 2;
    else
      in1(:, 3, k) = 2 * amplitude * abs(c);
    end
  end
end


conc = zeros(1, 21);
conc(8:12) = 0.01;
bed = [0 0.15 80; 0.005 0.25 150; 0.02 0.40 250; 0.05 0.80 350; 0.20 2.00 450];
in2 = [1, -999 * ones(1, 28), 1];
old = getenv('VELMORAN_THREADS');
printf('machine: %d cores\n\n', cores);

printf('one site of 10^4 steps, one thread:\n');
printf('%-28s %12s %12s %9s\n', '', 'loop', 'series', 'ratio');
setenv('VELMORAN_THREADS', '1');
for site = [0 1]
  in1 = series(1e4, site);
  tic;
  c = conc; b = bed; loop3 = zeros(1e4, 5);
  for s = 1:1e4
    [~, ~, loop3(s, :), ~, ~, c, b] = velmoran07m(in1(s, :), c, b, in2);
  end
  t_loop = toc;
  t_series = best_of(@() velmoran07m_steps(in1, conc, bed, in2), 5);
  [o3, c2, b2] = velmoran07m_steps(in1, conc, bed, in2);
  assert(isequal(o3, loop3) && isequal(c2, c) && isequal(b2, b), 'the series differs from the loop');
  printf('%-28s %9.1f ms %9.2f ms %8.1fx   (%.0f and %.0f ns per step)\n', ...
         sprintf('IOPT1 = %d', in1(1, 1)), 1e3 * t_loop, 1e3 * t_series, t_loop / t_series, ...
         1e9 * t_loop / 1e4, 1e9 * t_series / 1e4);
end

printf('\n10^3 sites x 10^3 steps (half IOPT1 = 10, half IOPT1 = 7):\n');
S = 1000; N = 1000;
in1 = series(S, 0:N - 1);
setenv('VELMORAN_THREADS', '1');
t1 = best_of(@() velmoran07m_steps(in1, conc, bed, in2), 2);
setenv('VELMORAN_THREADS', num2str(cores));
tn = best_of(@() velmoran07m_steps(in1, conc, bed, in2), 3);
setenv('VELMORAN_THREADS', old);

% The ceiling: one process for every site against `cores` processes side by
% side, each with its block of sites, timed from the outside (wall clock).
function t = processes(block, S, N, count)
  edges = round(linspace(0, N, count + 1));
  cmd = '';
  for k = 1:count
    cmd = [cmd sprintf('%s %d %d %d %d > /dev/null & ', block, S, N, edges(k), edges(k + 1))];
  end
  tic;
  status = system(['bash -c ''' cmd 'wait''']);
  t = toc;
  assert(status == 0, 'velmoran_series_block failed');
end
p1 = inf; pn = inf;
for k = 1:2
  p1 = min(p1, processes(block, S, N, 1));
  pn = min(pn, processes(block, S, N, cores));
end
speedup = t1 / tn;
ceiling = p1 / pn;
printf('%-34s %10.3f s  (%.0f steps/s)\n', 'series, 1 thread', t1, S * N / t1);
printf('%-34s %10.3f s  (%.0f steps/s)\n', sprintf('series, %d threads', cores), tn, S * N / tn);
printf('%-34s %10.3f s\n', 'core only, 1 process', p1);
printf('%-34s %10.3f s\n', sprintf('core only, %d processes', cores), pn);
printf('speed-up %.2f, ceiling %.2f: %.2f of the ceiling\n', speedup, ceiling, speedup / ceiling);
