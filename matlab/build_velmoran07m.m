function build_velmoran07m(outdir)
% BUILD_VELMORAN07M  Builds the velmoran07m and velmoran07m_steps MEX modules from their sources.
%   build_velmoran07m          writes the modules into the project folder
%   build_velmoran07m(OUTDIR)  writes them into OUTDIR
% Works in MATLAB (mex with a C++17 compiler) and in GNU Octave (mkoctfile).
  root = fileparts(fileparts(mfilename('fullpath')));
  if nargin < 1
    outdir = root;
  end
  % Each module is the model's sources and its own entry file.
  modules = {'velmoran07m', 'mex_gateway.cpp'; 'velmoran07m_steps', 'mex_steps.cpp'};
  subsystems = {'ground', 'hydro', 'sediment', 'bedforms', 'cohesive', 'driver', 'gateway'};
  sources = {};
  for k = 1:numel(subsystems)
    files = dir(fullfile(root, subsystems{k}, '*.cpp'));
    for j = 1:numel(files)
      if ~any(strcmp(files(j).name, modules(:, 2)))
        sources{end + 1} = fullfile(root, subsystems{k}, files(j).name); %#ok<AGROW>
      end
    end
  end
  include = ['-I' root];
  for m = 1:size(modules, 1)
    name = modules{m, 1};
    files = [{fullfile(root, 'gateway', modules{m, 2})}, sources];
    if exist('OCTAVE_VERSION', 'builtin')
      old = getenv('CXXFLAGS');
      setenv('CXXFLAGS', '-O2 -std=c++20 -ffp-contract=off');
      cleanup = onCleanup(@() setenv('CXXFLAGS', old));
      mex('-o', fullfile(outdir, name), include, files{:}, '-lpthread');
      clear cleanup;
    else
      mex('-R2017b', '-outdir', outdir, '-output', name, include, ...
          'CXXFLAGS=$CXXFLAGS -std=c++20 -ffp-contract=off', ...
          'LDFLAGS=$LDFLAGS -pthread', files{:});
    end
    % The help text sits beside the module, where `help NAME` finds it.
    copyfile(fullfile(root, 'help', [name '.m']), outdir);
  end
end
