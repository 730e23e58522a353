function build_velmoran07m(outdir)
% BUILD_VELMORAN07M  Builds the velmoran07m MEX modules from their sources.
%   build_velmoran07m          writes the modules into the project folder
%   build_velmoran07m(OUTDIR)  writes them into OUTDIR
% Builds velmoran07m, velmoran07m_cases and velmoran07m_steps, each with its
% help text beside it. Works in MATLAB (mex with a C++20 compiler) and in
% GNU Octave (mkoctfile).
  root = fileparts(fileparts(mfilename('fullpath')));
  if nargin < 1
    outdir = root;
  end
  subsystems = {'ground', 'hydro', 'sediment', 'bedforms', 'cohesive', 'driver', 'callpath', 'protocol'};
  sources = {};
  for k = 1:numel(subsystems)
    files = dir(fullfile(root, subsystems{k}, '*.cpp'));
    for j = 1:numel(files)
      % The entry points (mex_*.cpp) are one per module, below.
      if strncmp(files(j).name, 'mex_', 4)
        continue;
      end
      sources{end + 1} = fullfile(root, subsystems{k}, files(j).name); %#ok<AGROW>
    end
  end
  % Each module is the model's sources and its own entry file.
  modules = {'velmoran07m', 'mex_gateway.cpp'; 'velmoran07m_cases', 'mex_cases.cpp'; ...
             'velmoran07m_steps', 'mex_steps.cpp'};
  % ground/version.hpp, as the CMake build configures it: its template with
  % the version of the project() line of CMakeLists.txt.
  generated = tempname();
  mkdir(generated);
  mkdir(fullfile(generated, 'ground'));
  header = fullfile(generated, 'ground', 'version.hpp');
  remove_generated = onCleanup(@() remove_header(header, generated));
  write_version_header(root, header);
  include = {['-I' root], ['-I' generated]};
  for m = 1:size(modules, 1)
    name = modules{m, 1};
    entry = fullfile(root, 'gateway', modules{m, 2});
    if exist('OCTAVE_VERSION', 'builtin')
      old = getenv('CXXFLAGS');
      setenv('CXXFLAGS', '-O2 -std=c++20 -ffp-contract=off');
      cleanup = onCleanup(@() setenv('CXXFLAGS', old));
      mex('-o', fullfile(outdir, name), include{:}, entry, sources{:}, '-lpthread');
      clear cleanup;
    else
      mex('-R2017b', '-outdir', outdir, '-output', name, include{:}, ...
          'CXXFLAGS=$CXXFLAGS -std=c++20 -ffp-contract=off', ...
          'LDFLAGS=$LDFLAGS -pthread', entry, sources{:});
    end
    % The help text sits beside the module, where `help NAME` finds it.
    copyfile(fullfile(root, 'help', [name '.m']), outdir);
  end
end

function write_version_header(root, header)
  line = regexp(fileread(fullfile(root, 'CMakeLists.txt')), ...
                'project\(velmoran07m\s+VERSION\s+([0-9.]+)', 'tokens', 'once');
  if isempty(line)
    error('build_velmoran07m:version', 'no project(velmoran07m VERSION ...) in %s', ...
          fullfile(root, 'CMakeLists.txt'));
  end
  text = strrep(fileread(fullfile(root, 'ground', 'version.hpp.in')), '@PROJECT_VERSION@', line{1});
  f = fopen(header, 'w');
  fwrite(f, text);
  fclose(f);
end

function remove_header(header, generated)
  if exist(header, 'file')
    delete(header);
  end
  rmdir(fullfile(generated, 'ground'));
  rmdir(generated);
end
