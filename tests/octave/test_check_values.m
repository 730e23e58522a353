% End-to-end check values: 31 frozen cases (tests/check_values/cases.json,
% made by an independent implementation, see its README) with every output
% of a seven-output call. Every number must agree to 1e-12 relative (1e-15
% absolute near zero), non-finite values exactly, and the text exactly. The
% sand cases are run through the command-line front end as well.

%!function cases = check_cases()
%!  % The check values of this repository, and no other copy: a missing file
%!  % fails the test.
%!  root = fullfile(fileparts(which('velmoran_test_case')), '..', '..');
%!  file = fullfile(root, 'tests', 'check_values', 'cases.json');
%!  if ! exist(file, 'file')
%!    error('check values not found: %s', file);
%!  end
%!  cases = jsondecode(fileread(file)).cases;
%!endfunction

%!function m = as_matrix(v)
%!  % A JSON list of rows as a matrix; rows that hold "NaN", "Inf" or "-Inf"
%!  % decode as cells.
%!  if ! iscell(v)
%!    m = v;
%!    return;
%!  end
%!  m = [];
%!  for r = 1:numel(v)
%!    row = v{r};
%!    if iscell(row)
%!      row = cellfun(@as_number, row);
%!    end
%!    m(r, :) = row(:)';
%!  end
%!endfunction

%!function x = as_number(v)
%!  if ischar(v)
%!    x = str2double(v);
%!    assert(! isfinite(x), 'unexpected text value %s', v);
%!  else
%!    x = v;
%!  end
%!endfunction

%!function msgs = compare_numbers(label, got, expected)
%!  % One message per element outside the tolerance, naming it (row, column).
%!  msgs = {};
%!  if ! isequal(size(got), size(expected))
%!    msgs{end + 1} = sprintf('%s: size %s, expected %s', label, mat2str(size(got)), ...
%!                            mat2str(size(expected)));
%!    return;
%!  end
%!  fin = isfinite(expected);
%!  bad = false(size(expected));
%!  bad(fin) = ! (abs(got(fin) - expected(fin)) <= max(1e-12 * abs(expected(fin)), 1e-15));
%!  % NaN against NaN, and infinities of the same sign.
%!  bad(! fin) = ! (isnan(got(! fin)) & isnan(expected(! fin)) | got(! fin) == expected(! fin));
%!  for k = reshape(find(bad), 1, [])
%!    [r, c] = ind2sub(size(expected), k);
%!    msgs{end + 1} = sprintf('%s(%d,%d) = %.17g, expected %.17g', label, r, c, got(k), expected(k));
%!  end
%!endfunction

%!function args = case_arguments(c)
%!  args = {as_matrix(c.inputs.IN1)};
%!  if isfield(c.inputs, 'CONC')
%!    args = [args, {as_matrix(c.inputs.CONC), as_matrix(c.inputs.BEDCHA)}];
%!  end
%!  if isfield(c.inputs, 'IN2')
%!    args{end + 1} = as_matrix(c.inputs.IN2);
%!  end
%!endfunction

%!function fail_with(msgs)
%!  if ! isempty(msgs)
%!    error('%d numbers or lines differ from the check values:\n%s', numel(msgs), ...
%!          strjoin(msgs, "\n"));
%!  end
%!endfunction

%!test
%! % Every output of the module, case by case.
%! cases = check_cases();
%! assert(numel(cases), 31);
%! msgs = {};
%! names = {'OUT1', 'OUT2', 'OUT3', 'OUT4', 'OUT6', 'OUT7'};
%! for k = 1:numel(cases)
%!   c = cases(k);
%!   out = cell(1, 7);
%!   [out{:}] = velmoran07m(case_arguments(c){:});
%!   for j = [1 2 3 4 6 7]
%!     name = sprintf('OUT%d', j);
%!     msgs = [msgs, compare_numbers(sprintf('%s: %s', c.name, name), out{j}, ...
%!                                   as_matrix(c.outputs.(name)))];
%!   end
%!   text = c.outputs.OUT5;
%!   if ! isequal(size(out{5}), [7 80])
%!     msgs{end + 1} = sprintf('%s: OUT5 is %s, expected 7 x 80', c.name, mat2str(size(out{5})));
%!   else
%!     for line = 1:7
%!       if ! strcmp(out{5}(line, :), text{line})
%!         msgs{end + 1} = sprintf('%s: OUT5 line %d is "%s", expected "%s"', c.name, line, ...
%!                                 out{5}(line, :), text{line});
%!       end
%!     end
%!   end
%! end
%! fail_with(msgs);

%!test
%! % The sand cases through the command-line front end: its 42 columns are
%! % OUT1 then OUT2.
%! cases = check_cases();
%! sand = [];
%! for k = 1:numel(cases)
%!   in1 = as_matrix(cases(k).inputs.IN1);
%!   if ! any(fix(in1(1)) == [7 10])
%!     sand(end + 1) = k;
%!   end
%! end
%! assert(numel(sand), 25);
%! in = [tempname() '.csv'];
%! out = [tempname() '.csv'];
%! fid = fopen(in, 'w');
%! for k = sand
%!   fprintf(fid, '%s\n', strjoin(arrayfun(@(x) sprintf('%.17g', x), ...
%!           as_matrix(cases(k).inputs.IN1), 'UniformOutput', false), ','));
%! end
%! fclose(fid);
%! cli = fullfile(fileparts(which('velmoran07m')), 'velmoran07');
%! status = system(sprintf('"%s" "%s" > "%s"', cli, in, out));
%! text = fileread(out);
%! delete(in);
%! delete(out);
%! assert(status, 0);
%! lines = strsplit(text(1:end - 1), "\n");
%! assert(numel(lines), numel(sand) + 1);   # the header and one line per case
%! msgs = {};
%! for j = 1:numel(sand)
%!   c = cases(sand(j));
%!   got = str2double(strsplit(lines{j + 1}, ','));
%!   msgs = [msgs, compare_numbers(sprintf('%s: CLI OUT1', c.name), got(1:16), as_matrix(c.outputs.OUT1)), ...
%!           compare_numbers(sprintf('%s: CLI OUT2', c.name), got(17:42), as_matrix(c.outputs.OUT2))];
%! end
%! fail_with(msgs);
