function build_velmoran07m(outdir, musl)
% BUILD_VELMORAN07M  Builds the velmoran07m MEX modules from their sources.
%   build_velmoran07m          writes the modules into the project folder
%   build_velmoran07m(OUTDIR)  writes them into OUTDIR
%   build_velmoran07m(OUTDIR, MUSL)  takes musl's maths sources from the
%                              folder MUSL (default: where Debian's emscripten
%                              package installs them)
% Builds velmoran07m, velmoran07m_cases and velmoran07m_steps, each with its
% help text beside it. Works in MATLAB (mex with a C++20 compiler) and in
% GNU Octave (mkoctfile).
  root = fileparts(fileparts(mfilename('fullpath')));
  if nargin < 1
    outdir = root;
  end
  if nargin < 2
    musl = '/usr/share/emscripten/system/lib/libc/musl';
  end
  maths = musl_sources(root, musl);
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
  include = {['-I' root], ['-I' generated], ['-I' fullfile(root, 'mathlib', 'include')]};
  % musl's files: the renaming header first, strict IEEE evaluation.
  cflags = ['-O2 -fvisibility=hidden -ffp-contract=off -fno-fast-math -fmath-errno -w' ...
            ' -include ' fullfile(root, 'mathlib', 'musl_names.h') ...
            ' -I' fullfile(musl, 'src', 'internal') ' -I' fullfile(musl, 'arch', 'generic')];
  for m = 1:size(modules, 1)
    name = modules{m, 1};
    entry = fullfile(root, 'gateway', modules{m, 2});
    if exist('OCTAVE_VERSION', 'builtin')
      old = getenv('CXXFLAGS');
      old_c = getenv('CFLAGS');
      setenv('CXXFLAGS', '-O2 -std=c++20 -ffp-contract=off');
      setenv('CFLAGS', cflags);
      cleanup = onCleanup(@() restore_flags(old, old_c));
      mex('-o', fullfile(outdir, name), include{:}, entry, sources{:}, maths{:}, '-lpthread');
      clear cleanup;
    else
      mex('-R2017b', '-outdir', outdir, '-output', name, include{:}, ...
          'CXXFLAGS=$CXXFLAGS -std=c++20 -ffp-contract=off', ...
          ['CFLAGS=$CFLAGS ' cflags], 'LDFLAGS=$LDFLAGS -pthread', entry, sources{:}, maths{:});
    end
    % The help text sits beside the module, where `help NAME` finds it.
    copyfile(fullfile(root, 'help', [name '.m']), outdir);
  end
end

function restore_flags(cxxflags, cflags)
  setenv('CXXFLAGS', cxxflags);
  setenv('CFLAGS', cflags);
end

% The C files of mathlib/musl_files.cmake, in the folder MUSL.
function files = musl_sources(root, musl)
  listed = regexp(fileread(fullfile(root, 'mathlib', 'musl_files.cmake')), ...
                  '(src/math/\S+\.c) [0-9a-f]{64}', 'tokens');
  files = cellfun(@(t) fullfile(musl, t{1}), listed, 'UniformOutput', false);
  for k = 1:numel(files)
    if ~exist(files{k}, 'file')
      error('build_velmoran07m:musl', ['%s not found: the maths are compiled from musl''s ' ...
            'sources (Debian''s emscripten package), or name their folder as the second argument'], ...
            files{k});
    end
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
