% The MATLAB/Octave build script builds a module that answers like the CMake one.

%!test
%! here = fileparts(mfilename('fullpath'));
%! root = fileparts(fileparts(here));
%! out = tempname();
%! mkdir(out);
%! addpath(fullfile(root, 'matlab'));
%! build_velmoran07m(out);
%! built = fullfile(out, ['velmoran07m.' mexext()]);
%! assert(exist(built, 'file') > 0);
%! assert(exist(fullfile(out, 'velmoran07m.m'), 'file') > 0);
%! assert(exist(fullfile(out, ['velmoran07m_steps.' mexext()]), 'file') > 0);
%! assert(exist(fullfile(out, 'velmoran07m_steps.m'), 'file') > 0);
%! mud = velmoran_test_case('shelf');
%! mud = repmat([10 mud(2:15) 600 0], 3, 1);
%! bed = [0 0.2 300];
%! s3 = velmoran07m_steps(mud, zeros(1, 21), bed);   % the CMake build
%! assert(exist(fullfile(out, ['velmoran07m_cases.' mexext()]), 'file') > 0);
%! assert(exist(fullfile(out, 'velmoran07m_cases.m'), 'file') > 0);
%! in1 = velmoran_test_case('shelf');
%! [a1, a2] = velmoran07m(in1);          % the CMake build, on the path
%! old = cd(out);
%! [b1, b2] = velmoran07m(in1);          % the script's build, in the current folder
%! v = velmoran07m();
%! t3 = velmoran07m_steps(mud, zeros(1, 21), bed);
%! R = velmoran07m_cases('water_depth', in1(2), 'current_speed', in1(3), 'wave_height', in1(6), ...
%!                       'wave_period', in1(7), 'grain_diameter', in1(9));
%! built_cases = which('velmoran07m_cases');
%! cd(old);
%! assert(t3, s3);
%! assert(strncmp(built_cases, out, numel(out)));
%! assert(R.mass_transport_rate, b1(14));
%! assert(v, 'version 0.91');
%! assert(b1, a1);
%! assert(b2, a2);
%! confirm_recursive_rmdir(false, 'local');
%! rmdir(out, 's');
