% Matrix calls of the shelf case at one thread and at all cores, a loop of
% single-case calls, and the share of the gateway and host against the
% core-only loop. Usage: octave-cli bench/bench_matrix.m BUILD_DIR
args = argv();
build = args{1};
addpath(build);
addpath(fileparts(mfilename('fullpath')));   % best_of
shelf = [1 20 0.3 1 0 2 10 0 0.0002 0 0 0 2650 35 10];
cores = nproc();

% Core-only loop, from the C++ benchmark program (one thread, same rows).
core_ns = containers.Map('KeyType', 'double', 'ValueType', 'double');
[status, json] = system([fullfile(build, 'bench', 'velmoran_bench') ...
    ' --benchmark_filter=BM_MatrixCoreLoop --benchmark_format=json 2>/dev/null']);
if status == 0
  r = jsondecode(json);
  for k = 1:numel(r.benchmarks)
    b = r.benchmarks(k);
    if iscell(r.benchmarks), b = r.benchmarks{k}; end
    rows = sscanf(b.name, 'BM_MatrixCoreLoop/rows:%d');
    core_ns(rows) = b.real_time * 1e6 / rows;   % ms per call -> ns per case
  end
end


printf('machine: %d cores\n\n', cores);
printf('%9s %14s %14s %9s %14s %11s\n', 'rows', '1 thread', 'all cores', 'speed-up', ...
       'core only', 'host share');
printf('%9s %14s %14s %9s %14s %11s\n', '', 'cases/s', 'cases/s', '', 'ns/case', '');
old = getenv('VELMORAN_THREADS');
for n = [1e3 1e4 1e5 1e6]
  m = repmat(shelf, n, 1);
  reps = max(3, min(10, round(1e6 / n)));
  setenv('VELMORAN_THREADS', '1');
  t1 = best_of(@() velmoran07m(m), reps);
  setenv('VELMORAN_THREADS', num2str(cores));
  tn = best_of(@() velmoran07m(m), reps);
  share = NaN; core = NaN;
  if isKey(core_ns, n)
    core = core_ns(n);
    share = 100 * (t1 * 1e9 / n - core) / core;
  end
  printf('%9d %14.0f %14.0f %9.2f %14.0f %10.1f%%\n', n, n / t1, n / tn, t1 / tn, core, share);
end
setenv('VELMORAN_THREADS', old);

printf('\nthread scaling at 1e5 rows:\n');
m = repmat(shelf, 1e5, 1);
setenv('VELMORAN_THREADS', '1');
t1 = best_of(@() velmoran07m(m), 5);
for t = unique([1 2 4 8 cores])
  setenv('VELMORAN_THREADS', num2str(t));
  tt = best_of(@() velmoran07m(m), 5);
  printf('%4d threads: %10.0f cases/s, speed-up %5.2f (%.2f per thread)\n', t, 1e5 / tt, ...
         t1 / tt, t1 / tt / t);
end
setenv('VELMORAN_THREADS', old);

printf('\nloop of single-case calls (one case per call):\n');
for n = [1e3 1e4]
  tic;
  for k = 1:n
    velmoran07m(shelf);
  end
  t = toc;
  printf('%9d calls: %10.0f cases/s (%.1f us per call)\n', n, n / t, 1e6 * t / n);
end
