% A matrix of random rows (every sand option, flow regime, depth and grain
% class) on 1 to all threads, beside the machine's own ceiling measured in
% the same run and the host's floor.
%   ceiling: the core-only loop (velmoran_rowloop) run as K separate
%            processes; its speed-up is the rows per second of the K
%            processes together (rows / wall time of the slowest) over
%            those of one process on all rows. Two ways of sharing the rows:
%            K disjoint slices, and chunks of 64 rows taken from a counter
%            in shared memory (which a process slowed by the machine's
%            other load does not hold up). The ratio is taken to the
%            higher of the two.
%   floor:   velmoran_floor, a MEX that only creates and returns outputs of
%            the module's size; its time is the host's and no scheduling of
%            the rows can remove it. The host reads outputs that were never
%            written more slowly than written ones, so the floor is also
%            taken with its outputs written (less the time of the writing,
%            which the module's workers do): the lower of the two floors
%            gives the stricter ratio.
% Every figure is the best of ROUNDS rounds; a round times every thread
% count, the ceiling at every count and the floor one after the other, so
% that a spell of load elsewhere on the machine touches all of them alike.
% Usage: octave-cli bench/bench_random_rows.m BUILD_DIR [ROWS [ROUNDS]]
args = argv();
build = args{1};
N = 1e6;
rounds = 5;
if numel(args) >= 2, N = str2double(args{2}); end
if numel(args) >= 3, rounds = str2double(args{3}); end
addpath(build);
addpath(fullfile(build, 'bench'));
rowloop = fullfile(build, 'bench', 'velmoran_rowloop');
cores = nproc();
counts = unique([1 2 4 8 cores]);
counts = counts(counts <= cores);

% The rows, from a fixed seed.
rand('state', 2026);
pick = @(p) sum(rand(N, 1) > cumsum(p(:)'), 2) + 1;  % index drawn with weights p
logu = @(a, b) exp(log(a) + (log(b) - log(a)) .* rand(N, 1));
m = zeros(N, 15);
% Options 1 to 5, and the values that run as 1 (0, 6, 8, 9, 11, negative,
% and a fraction that truncates to 2).
other = [0 6 8 9 11 -1 2.9];
opt = pick([0.15 0.15 0.15 0.15 0.15 0.25]);
iopt = opt;
k = opt == 6;
iopt(k) = other(1 + floor(numel(other) * rand(nnz(k), 1)));
m(:, 1) = iopt;
% Depth: shallow (0.3 to 5 m) or deep (10 to 200 m).
deep = rand(N, 1) < 0.5;
h = logu(0.3, 5);
h(deep) = 10 + 190 * rand(nnz(deep), 1);
m(:, 2) = h;
% Regime: current alone, waves alone, both, neither.
regime = pick([0.3 0.3 0.3 0.1]);
current = regime == 1 | regime == 3;
waves = regime == 2 | regime == 3;
m(:, 3) = current .* (0.05 + 1.45 * rand(N, 1));
m(:, 4) = min(0.2 + 4.8 * rand(N, 1), 0.9 * h);
m(:, 5) = 360 * rand(N, 1);
m(:, 6) = waves .* min(0.1 + 3.9 * rand(N, 1), 0.7 * h);
m(:, 7) = waves .* (2 + 14 * rand(N, 1));
m(:, 8) = 360 * rand(N, 1);
% Grain class: mud bed (6.3e-5 m or less), fine sand, medium to coarse
% sand, gravel.
grain = pick([0.25 0.25 0.25 0.25]);
edges = [1e-5 6.3e-5 2.5e-4 2e-3 3e-2];
D = zeros(N, 1);
for g = 1:4
  k = grain == g;
  D(k) = exp(log(edges(g)) + (log(edges(g + 1)) - log(edges(g))) * rand(nnz(k), 1));
end
D(grain == 1) = min(D(grain == 1), 6.3e-5);
m(:, 9) = D;
% A given ripple on one row in five, a bed slope on three in ten.
rip = rand(N, 1) < 0.2;
m(:, 10) = rip .* (0.005 + 0.045 * rand(N, 1));
m(:, 11) = rip .* (0.05 + 0.45 * rand(N, 1));
m(:, 12) = (rand(N, 1) < 0.3) .* (20 * rand(N, 1) - 10);
m(:, 13) = 2650;
dense = rand(N, 1) < 0.2;
m(dense, 13) = 1500 + 1500 * rand(nnz(dense), 1);
m(:, 14) = 38 * rand(N, 1);
m(:, 15) = 30 * rand(N, 1);

% The ceiling processes read the same rows, column by column.
rows_file = [tempname() '.bin'];
fid = fopen(rows_file, 'wb');
fwrite(fid, m, 'double');
fclose(fid);
cleanup = onCleanup(@() delete(rows_file));

function t = time_call(f, m)
  tic;
  [a, b] = f(m);
  t = toc;
  clear a b;
end

function t = written_floor(m)
  tic;
  [a, b, w] = velmoran_floor(m, 'written');
  t = toc - w;
  clear a b;
end

function t = ceiling_wall(rowloop, rows_file, k, how)
  [status, out] = system(sprintf('%s %s %d %s', rowloop, rows_file, k, how));
  if status ~= 0, error('velmoran_rowloop failed: %s', out); end
  t = sscanf(out, 'rows %*d procs %*d %*s wall %f');
end

function s = ifelse_text(c, a, b)
  if c, s = a; else, s = b; end
end

function l = load1()
  l = sscanf(fileread('/proc/loadavg'), '%f', 1);
end

old = getenv('VELMORAN_THREADS');
nk = numel(counts);
T = inf(rounds, nk);   % module
C = inf(rounds, nk);   % ceiling processes, slices
S = inf(rounds, nk);   % ceiling processes, shared chunks
F = inf(rounds, 1);    % floor
W = inf(rounds, 1);    % floor, outputs written
loads = load1();
velmoran07m(m(1:1000, :));   % load the module before timing
velmoran_floor(m(1:10, :));
for r = 1:rounds
  F(r) = time_call(@velmoran_floor, m);
  W(r) = written_floor(m);
  for j = 1:nk
    setenv('VELMORAN_THREADS', num2str(counts(j)));
    T(r, j) = time_call(@velmoran07m, m);
    C(r, j) = ceiling_wall(rowloop, rows_file, counts(j), 'slices');
    S(r, j) = ceiling_wall(rowloop, rows_file, counts(j), 'chunks');
  end
  loads(end + 1) = load1();
end
setenv('VELMORAN_THREADS', old);

t = min(T, [], 1);
c = min(C, [], 1);
s = min(S, [], 1);
f = min(F);
w = min(W);
speedup = t(1) ./ t;
net = (t(1) - f) ./ (t - f);
% Both ceilings against the faster of the two one-process runs (the same
% rows and the same work), so that a slow reference cannot raise either.
one = min(c(1), s(1));
ceiling = one ./ c;
shared = one ./ s;
best = max(ceiling, shared);
ratio = net ./ best;
lo = min(f, w);
strict = ((t(1) - lo) ./ (t - lo)) ./ best;

printf('random rows: %d (seed 2026), %d cores, best of %d rounds\n', N, cores, rounds);
printf('1-min load average: %s (start, then after each round)\n', sprintf('%.1f ', loads));
printf('core only, one process: %.0f ns/row (slices), %.0f (chunks); host floor: %.0f ns/row (%.0f written); module on 1 thread: %.0f ns/row\n\n', ...
       1e9 * c(1) / N, 1e9 * s(1) / N, 1e9 * f / N, 1e9 * w / N, ...
       1e9 * t(1) / N);
printf('%7s %12s %9s %11s %16s %7s %7s %8s\n', 'threads', 'cases/s', 'speed-up', 'less floor', ...
       'ceiling sl/ch', 'ratio', 'strict', 'spread');
for j = 1:nk
  % spread: the median time of the rounds over the best, a gauge of noise
  printf('%7d %12.0f %9.2f %11.2f %8.2f/%-7.2f %7.2f %7.2f %7.0f%%\n', counts(j), N / t(j), ...
         speedup(j), net(j), ceiling(j), shared(j), ratio(j), strict(j), ...
         100 * (median(T(:, j)) / t(j) - 1));
end
printf(['\nless floor: (T1 - floor) / (Tk - floor); ceiling sl/ch: K processes on slices / on\n' ...
        'shared chunks; ratio = less floor / the higher ceiling; strict: the same with the\n' ...
        'lower floor; spread: median over best of the module''s rounds.\n' ...
        'Target: ratio at least 0.85 at every count: %s (strict: %s)\n'], ...
       ifelse_text(all(ratio >= 0.85), 'met', 'missed'), ...
       ifelse_text(all(strict >= 0.85), 'met', 'missed'));
