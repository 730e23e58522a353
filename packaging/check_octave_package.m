% Installs the Octave package archive into a scratch prefix, as `pkg install`
% does for a user, and checks the installed package: `pkg describe` with its
% licence, the licence file, the module's version and help, `demo
% velmoran07m` (which runs an example and writes its figure), the
% self-check that a user runs, and the numbers of a few cases against the
% command-line front end of the same build. Nothing outside the scratch
% folder is touched.
% Usage: octave-cli check_octave_package.m PACKAGE_LIST_FILE VELMORAN07
args = argv();
archive = strtrim(fileread(args{1}));
cli = args{2};
scratch = tempname();
mkdir(scratch);
pkg('prefix', scratch, scratch);
pkg('local_list', fullfile(scratch, 'octave_packages'));
ok = false;
try
  pkg('install', '-local', archive);
  pkg('load', 'velmoran07m');
  where = which('velmoran07m');
  assert(strncmp(where, scratch, numel(scratch)), ['velmoran07m comes from ' where]);
  [~, ~, ext] = fileparts(where);
  assert(ext, '.mex');
  assert(velmoran07m(), 'version 0.91');
  [~, ~, ext] = fileparts(which('velmoran07m_cases'));
  assert(ext, '.mex');
  assert(strncmp(strtrim(get_help_text('velmoran07m_cases')), 'VELMORAN07M_CASES', 17), ...
         'no help text for velmoran07m_cases');
  text = get_help_text('velmoran07m');
  assert(strncmp(strtrim(text), 'VELMORAN07M  Sediment transport', 31), 'no help text');
  % The mud time series, beside the module with its help.
  steps = which('velmoran07m_steps');
  assert(strcmp(fileparts(steps), fileparts(where)), ['velmoran07m_steps comes from ' steps]);
  text = get_help_text('velmoran07m_steps');
  assert(strncmp(strtrim(text), 'VELMORAN07M_STEPS', 17), 'no help text of velmoran07m_steps');

  described = evalc('pkg describe velmoran07m');
  assert(! isempty(regexp(described, 'Package name:\s+velmoran07m', 'once')), ['pkg describe: ' described]);
  assert(! isempty(regexp(described, 'Depends on:\s+octave >= 7\.0\.0', 'once')), ['pkg describe: ' described]);
  installed = pkg('list', 'velmoran07m');
  assert(installed{1}.license, 'BSD-3-Clause');
  copying = fileread(fullfile(installed{1}.dir, 'packinfo', 'COPYING'));
  assert(strncmp(copying, 'BSD 3-Clause License', 20), 'COPYING is not the licence');
  assert(exist(fullfile(installed{1}.dir, 'doc', 'CITATION.cff'), 'file') == 2, 'no CITATION.cff');

  % The demo runs one example headless and writes its figure where it runs.
  back = pwd();
  work = fullfile(scratch, 'demo');
  mkdir(work);
  cd(work);
  shown = evalc('demo velmoran07m');
  cd(back);
  assert(isempty(strfind(shown, 'failed')), ['demo velmoran07m: ' shown]);
  assert(! isempty(strfind(shown, 'wrote ')), ['demo velmoran07m: ' shown]);
  assert(exist(fullfile(work, 'tidal_cycle.png'), 'file') == 2, 'the demo wrote no figure');
  assert(isempty(get(0, 'children')), 'the demo left a figure open');

  checked = evalc('velmoran07m_selfcheck');
  assert(! isempty(regexp(checked, 'self-check: \d+ checks passed', 'once')), checked);

  % The package compiles the same sources with the same strict arithmetic.
  cases = [1 20 0.3 1 0 2 10 0 0.0002 0 0 0 2650 35 10;
           3 10 0.5 1 30 0 0 0 0.0002 0 0 0 2650 35 10;
           5 10 0 1 0 1.5 8 0 0.0003 0 0 0 2650 35 10;
           4 8 0.9 0.5 200 3 12 20 0.0011 0 0 2 2600 30 20];
  in = [tempname() '.csv'];
  fid = fopen(in, 'w');
  fprintf(fid, [repmat('%.17g,', 1, 14) '%.17g\n'], cases');
  fclose(fid);
  [status, out] = system(sprintf('"%s" "%s"', cli, in));
  delete(in);
  assert(status, 0);
  lines = strsplit(strtrim(out), "\n");
  for k = 1:rows(cases)
    [o1, o2] = velmoran07m(cases(k, :));
    expected = str2double(strsplit(lines{k + 1}, ','));
    assert(isequal([o1, o2], expected), sprintf('case %d differs from velmoran07', k));
  end
  pkg('unload', 'velmoran07m');
  pkg('uninstall', 'velmoran07m');
  ok = true;
catch err
  fprintf(2, 'octave package: %s\n', err.message);
end
confirm_recursive_rmdir(false);
rmdir(scratch, 's');
if ok
  printf('the package %s installs and runs\n', archive);
else
  exit(1);
end
