% The command-line front end velmoran07 against the module: the same cases
% give the same numbers to the last bit, and its header names the outputs in
% the module's order.

%!function cli = cli_path()
%!  cli = fullfile(fileparts(which('velmoran07m')), 'velmoran07');
%!endfunction

%!function [header, values] = run_cli(lines)
%!  % Writes the lines to a file, runs the front end on it and reads back
%!  % the header and the numbers.
%!  in = [tempname() '.csv'];
%!  out = [tempname() '.csv'];
%!  cleanup = onCleanup(@() delete_files({in, out}));
%!  fid = fopen(in, 'w');
%!  fprintf(fid, '%s\n', lines{:});
%!  fclose(fid);
%!  status = system(sprintf('"%s" "%s" > "%s"', cli_path(), in, out));
%!  assert(status, 0);
%!  text = fileread(out);
%!  rows = strsplit(text(1:end - 1), "\n");
%!  header = strsplit(rows{1}, ',');
%!  values = zeros(numel(rows) - 1, numel(header));
%!  for r = 2:numel(rows)
%!    values(r - 1, :) = str2double(strsplit(rows{r}, ','));
%!  end
%!endfunction

%!function delete_files(files)
%!  for k = 1:numel(files)
%!    if exist(files{k}, 'file')
%!      delete(files{k});
%!    end
%!  end
%!endfunction

%!function line = csv_line(v)
%!  % %.17g reads back to the same double.
%!  line = strjoin(arrayfun(@(x) sprintf('%.17g', x), v, 'UniformOutput', false), ',');
%!endfunction

%!test
%! % Random cases over the regimes: current alone, waves alone, both and
%! % neither; mud to gravel; given ripples; slopes; every sand option and
%! % values that run as option 1; 15, 16 and 17 elements; a few NaN and Inf.
%! rand('seed', 8);
%! n = 300;
%! options = [1 2 3 4 5 0 6 2.9 -0.5 11 9];
%! cases = cell(n, 1);
%! lines = cell(n, 1);
%! for k = 1:n
%!   u = rand() * 1.5 * (rand() > 0.2);
%!   H = rand() * 4 * (rand() > 0.25);
%!   D = 10 ^ (-4.6 + 2.3 * rand());           % 25 um to 5 mm
%!   ripples = (rand() > 0.8) * [0.02 + 0.1 * rand(), 0.1 + rand()];
%!   in1 = [options(randi(numel(options))), 2 + 58 * rand(), u, 0.2 + 1.8 * rand(), ...
%!          360 * rand(), H, 3 + 12 * rand(), 360 * rand(), D, ripples, ...
%!          (rand() > 0.7) * (10 * rand() - 5), 2500 + 200 * rand(), 38 * rand(), 30 * rand()];
%!   extra = randi(3) - 1;
%!   in1 = [in1, 600 * ones(1, extra)];
%!   if k <= 3
%!     in1(k + 4) = [NaN, Inf, -Inf](k);    % direction, wave height, period
%!   end
%!   cases{k} = in1;
%!   lines{k} = csv_line(in1);
%! end
%! [header, values] = run_cli(lines);
%! assert(size(values), [n, 42]);
%! for k = 1:n
%!   [o1, o2] = velmoran07m(cases{k});
%!   expected = [o1, o2];
%!   got = values(k, :);
%!   same = ! isnan(expected);
%!   % NaN where the module has NaN, and the same bits elsewhere (so that -0
%!   % against 0 fails too).
%!   if ! isequal(isnan(got), ! same) || ...
%!      ! isequal(typecast(got(same), 'uint64'), typecast(expected(same), 'uint64'))
%!     error('case %d differs from the module: %s', k, lines{k});
%!   end
%! end
%! % Most cases move sand: the comparison is not one of zeros.
%! assert(nnz(values(:, 14) > 0) > n / 3);

%!test
%! % The header is OUT1 then OUT2 in the module's layout.
%! [status, text] = system(sprintf('"%s" --layout', cli_path()));
%! assert(status, 0);
%! rows = strsplit(strtrim(text), "\n");
%! out1 = regexp(text, '^OUT1,\d+,(\w+),', 'tokens', 'lineanchors');
%! out2 = regexp(text, '^OUT2,\d+,(\w+),', 'tokens', 'lineanchors');
%! names = [cellfun(@(t) t{1}, out1, 'UniformOutput', false), ...
%!          cellfun(@(t) t{1}, out2, 'UniformOutput', false)];
%! assert(numel(names), 42);
%! header = run_cli({csv_line(velmoran_test_case('shelf'))});
%! assert(header, names);
%! assert(header([1 5 42]), {'orbital_velocity', 'skin_shear_velocity', 'dynamic_viscosity'});
