% Installs the Octave package archive into a scratch prefix, as `pkg install`
% does for a user, and checks the installed module: its version, its help,
% and the numbers of a few cases against the command-line front end of the
% same build. Nothing outside the scratch folder is touched.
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
  text = get_help_text('velmoran07m');
  assert(strncmp(strtrim(text), 'VELMORAN07M  Sediment transport', 31), 'no help text');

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
