% Runs the recorded inputs through the module and writes every output as IEEE
% bit patterns (16 hex digits) and the text as it is.
% Usage: octave-cli record_module.m BUILD_DIR REC_DIR
%   REC_DIR/sand.hex         -> REC_DIR/module_matrix.hex  ([OUT1 OUT2] of the
%                               rows as one matrix call, 42 numbers a line)
%   REC_DIR/module_cases.hex -> REC_DIR/module_cases.out.hex (OUT1, OUT2, OUT3,
%                               OUT4, OUT6, OUT7 by column: 164 numbers a line)
%                               and REC_DIR/module_text.txt (OUT5: 7 lines a case)
args = argv();
if numel(args) != 2
  error('usage: record_module.m BUILD_DIR REC_DIR');
end
addpath(make_absolute_filename(args{1}));
rec = args{2};

function write_bits(file, values)
  % One line per row of values, its numbers as bit patterns.
  n = columns(values);
  h = num2hex(reshape(values', [], 1));
  h(:, 17) = ' ';
  h(n:n:end, 17) = "\n";
  fid = fopen(file, 'w');
  fwrite(fid, reshape(h', 1, []));
  fclose(fid);
end

function values = read_bits(chars, count)
  % COUNT bit patterns separated by single blanks, from a row of characters.
  idx = (0:count - 1)' * 17 + (1:16);
  values = hex2num(chars(idx));
end

% Sand rows as one matrix call.
sand = fileread(fullfile(rec, 'sand.hex'));
sand = reshape(sand, 15 * 17, [])';           # each line with its newline
digits = reshape(((0:14)' * 17 + (1:16))', 1, []);
in1 = reshape(hex2num(reshape(sand(:, digits)', 16, [])'), 15, [])';
[o1, o2] = velmoran07m(in1);
write_bits(fullfile(rec, 'module_matrix.hex'), [o1, o2]);
printf('%d rows through the module as one matrix\n', rows(in1));

% Single calls with seven outputs.
lines = strsplit(strtrim(fileread(fullfile(rec, 'module_cases.hex'))), "\n");
n = numel(lines);
numbers = zeros(n, 164);
text_lines = repmat(' ', 7 * n, 81);
text_lines(:, 81) = "\n";
refused = {};
for k = 1:n
  [head, count, ~, next] = sscanf(lines{k}, '%d %d %d', 3);
  v = read_bits(lines{k}(next + 1:end), 128);
  nin = head(1);
  nrhs = head(2);
  bed_rows = head(3);
  call = {v(1:nin)'};
  if nrhs >= 3
    bed = reshape(v(39:98), 20, 3);
    call = [call, {v(18:38)', bed(1:bed_rows, :)}];
  end
  if nrhs == 4
    call{4} = v(99:128)';
  end
  out = cell(1, 7);
  try
    [out{:}] = velmoran07m(call{:});
  catch err
    % A call the module refuses (for example a mud step under a negative
    % stress) is listed with its identifier; its outputs stay 0.
    refused{end + 1} = sprintf('%d %s', k, err.identifier);
    continue;
  end
  numbers(k, :) = [out{1}, out{2}, out{3}, out{4}(:)', out{6}(:)', out{7}(:)'];
  text_lines(7 * k - 6:7 * k, 1:80) = out{5};
end
fid = fopen(fullfile(rec, 'module_refused.txt'), 'w');
fprintf(fid, '%s\n', refused{:});
fclose(fid);
write_bits(fullfile(rec, 'module_cases.out.hex'), numbers);
fid = fopen(fullfile(rec, 'module_text.txt'), 'w');
fwrite(fid, reshape(text_lines', 1, []));
fclose(fid);
printf('%d single calls with seven outputs\n', n);
