% `help velmoran07m` prints the module's help, and the help names every
% element of every argument at its position, as the code's layout tables
% list them (read from `velmoran07 --layout`, so a renamed, added or moved
% element that the help does not follow fails here).

%!function layout = read_layout()
%!  cli = fullfile(fileparts(which('velmoran07m')), 'velmoran07');
%!  [status, text] = system(['"' cli '" --layout']);
%!  assert(status, 0);
%!  rows = strsplit(strtrim(text), "\n");
%!  assert(rows{1}, 'argument,element,name');
%!  layout = cellfun(@(r) strsplit(r, ','), rows(2:end), 'UniformOutput', false);
%!endfunction

%!function body = help_section(text, argument)
%!  % The lines from "ARGUMENT -- " up to the next such heading.
%!  [s, e] = regexp(text, ['^\s*' argument ' -- '], 'once', 'lineanchors');
%!  assert(! isempty(s), sprintf('no section %s in the help', argument));
%!  rest = text(e + 1:end);
%!  next = regexp(rest, '^\s*[A-Z][A-Z0-9]* -- ', 'once', 'lineanchors');
%!  if isempty(next)
%!    body = rest;
%!  else
%!    body = rest(1:next - 1);
%!  end
%!endfunction

%!test
%! text = evalc('help velmoran07m');
%! assert(! isempty(strfind(text, 'VELMORAN07M  Sediment transport')));
%! % The calling forms and a runnable example.
%! assert(! isempty(strfind(text, '[OUT1, OUT2, OUT3, OUT4, OUT5, OUT6, OUT7] = velmoran07m(IN1)')));
%! assert(! isempty(strfind(text, '[...] = velmoran07m(IN1, CONC, BEDCHA, IN2)')));
%! assert(! isempty(strfind(text, 'in1 = [1 20 0.3 1 0 2 10 0 0.0002 0 0 0 2650 35 10];')));
%! % Help only: the calls still reach the compiled module.
%! assert(velmoran07m(), 'version 0.91');
%! [~, ~, ext] = fileparts(which('velmoran07m'));
%! assert(ext, ['.' mexext()]);

%!test
%! text = get_help_text('velmoran07m');
%! layout = read_layout();
%! argnames = unique(cellfun(@(r) r{1}, layout, 'UniformOutput', false));
%! assert(sort(argnames), sort({'IN1', 'IN2', 'OUT1', 'OUT2', 'OUT3', 'OUT4'}));
%! for a = argnames
%!   body = help_section(text, a{1});
%!   rows = layout(cellfun(@(r) strcmp(r{1}, a{1}), layout));
%!   for k = 1:numel(rows)
%!     pattern = ['^\s+' rows{k}{2} '\s+' rows{k}{3} '(\s|$)'];
%!     assert(! isempty(regexp(body, pattern, 'once', 'lineanchors')), ...
%!            sprintf('%s element %s, %s, is not in the help', a{1}, rows{k}{2}, rows{k}{3}));
%!   end
%!   % Each element has one line, and no line names an element that the
%!   % layout does not have.
%!   listed = regexp(body, '^\s+(\d+)\s+([A-Za-z]\w*)', 'tokens', 'lineanchors');
%!   names = cellfun(@(t) t{2}, listed, 'UniformOutput', false);
%!   assert(sort(names), sort(cellfun(@(r) r{3}, rows, 'UniformOutput', false)));
%! end

%!test
%! % The same sections hold the elements that no code table names.
%! text = get_help_text('velmoran07m');
%! for a = {'IOPT1', 'CONC', 'BEDCHA', 'OUT5', 'OUT6', 'OUT7'}
%!   help_section(text, a{1});
%! end
%! assert(! isempty(regexp(help_section(text, 'BEDCHA'), '^\s+3\s+dry_density\s', 'once', 'lineanchors')));
%! for opt = [1 2 3 4 5 7 10]
%!   assert(! isempty(regexp(help_section(text, 'IOPT1'), sprintf('^\\s+%d\\s+\\w', opt), 'once', 'lineanchors')));
%! end
