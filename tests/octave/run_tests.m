% Runs every test_*.m file beside this script with Octave's test runner.
% Usage: octave-cli run_tests.m BUILD_DIR [PATTERN]
args = argv();
if numel(args) < 1
  error('usage: run_tests.m BUILD_DIR [PATTERN]');
end
addpath(make_absolute_filename(args{1}));
here = fileparts(mfilename('fullpath'));
addpath(here);
pattern = 'test_*.m';
if numel(args) >= 2
  pattern = args{2};
end
files = dir(fullfile(here, pattern));
passed = 0;
failed = 0;
for k = 1:numel(files)
  f = fullfile(here, files(k).name);
  [n, nmax] = test(f, 'quiet', stdout);
  printf('%-40s %d of %d\n', files(k).name, n, nmax);
  passed = passed + n;
  failed = failed + (nmax - n);
end
printf('%d passed, %d failed\n', passed, failed);
if failed > 0 || passed == 0
  exit(1);
end
