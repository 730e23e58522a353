function build_velmoran07m(outdir)
% BUILD_VELMORAN07M  Builds the velmoran07m MEX module from its sources.
%   build_velmoran07m          writes the module into the project folder
%   build_velmoran07m(OUTDIR)  writes it into OUTDIR
% Works in MATLAB (mex with a C++17 compiler) and in GNU Octave (mkoctfile).
  root = fileparts(fileparts(mfilename('fullpath')));
  if nargin < 1
    outdir = root;
  end
  subsystems = {'ground', 'hydro', 'sediment', 'bedforms', 'cohesive', 'driver', 'gateway'};
  sources = {};
  for k = 1:numel(subsystems)
    files = dir(fullfile(root, subsystems{k}, '*.cpp'));
    for j = 1:numel(files)
      sources{end + 1} = fullfile(root, subsystems{k}, files(j).name); %#ok<AGROW>
    end
  end
  include = ['-I' root];
  if exist('OCTAVE_VERSION', 'builtin')
    old = getenv('CXXFLAGS');
    setenv('CXXFLAGS', '-O2 -std=c++20 -ffp-contract=off');
    cleanup = onCleanup(@() setenv('CXXFLAGS', old));
    mex('-o', fullfile(outdir, 'velmoran07m'), include, sources{:}, '-lpthread');
  else
    mex('-R2017b', '-outdir', outdir, '-output', 'velmoran07m', include, ...
        'CXXFLAGS=$CXXFLAGS -std=c++20 -ffp-contract=off', ...
        'LDFLAGS=$LDFLAGS -pthread', sources{:});
  end
  % The help text sits beside the module, where `help velmoran07m` finds it.
  copyfile(fullfile(root, 'help', 'velmoran07m.m'), outdir);
end
