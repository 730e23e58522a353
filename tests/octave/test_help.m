% `help velmoran07m` prints the module's help, and the help names every
% element of every argument at its position and with its unit and UDUNITS-2
% unit, as the code's layout tables list them (read from `velmoran07
% --layout`, so a renamed, added or moved element, or a changed unit, that
% the help does not follow fails here).

%!function layout = read_layout()
%!  % Rows of argument, element, name, unit, udunits, standard_name,
%!  % csdms_name and the quoted description (which may hold commas).
%!  cli = fullfile(fileparts(which('velmoran07m')), 'velmoran07');
%!  [status, text] = system(['"' cli '" --layout']);
%!  assert(status, 0);
%!  rows = strsplit(strtrim(text), "\n");
%!  assert(rows{1}, 'argument,element,name,unit,udunits,standard_name,csdms_name,description');
%!  layout = cellfun(@(r) regexp(r, '^([^,]*),([^,]*),([^,]*),([^,]*),([^,]*),([^,]*),([^,]*),"([^"]*)"$', ...
%!                               'tokens', 'once'), rows(2:end), 'UniformOutput', false);
%!  assert(all(cellfun(@numel, layout) == 8), 'a --layout line is not 8 fields');
%!endfunction

%!function body = help_section(text, argument)
%!  % The lines from "ARGUMENT -- " up to the next such heading.
%!  [s, e] = regexp(text, ['^\s*' argument ' -- '], 'once', 'lineanchors');
%!  assert(! isempty(s), sprintf('no section %s in the help', argument));
%!  rest = text(e + 1:end);
%!  next = regexp(rest, '^\s*[A-Z][A-Z0-9]*( [A-Z][A-Z0-9]*)* -- ', 'once', 'lineanchors');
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
%! assert(sort(argnames), sort({'IN1', 'CONC', 'BEDCHA', 'IN2', 'OUT1', 'OUT2', 'OUT3', 'OUT4', ...
%!                              'OUT5', 'OUT6', 'OUT7'}));
%! for a = argnames
%!   body = help_section(text, a{1});
%!   rows = layout(cellfun(@(r) strcmp(r{1}, a{1}), layout));
%!   for k = 1:numel(rows)
%!     % element, name, then the unit (IN2 has its default between them)
%!     % and the UDUNITS-2 unit in brackets (none for the text of OUT5)
%!     udunits = '';
%!     if ! isempty(rows{k}{5})
%!       udunits = ['\s+\[' regexptranslate('escape', rows{k}{5}) '\]'];
%!     end
%!     pattern = ['^\s+' rows{k}{2} '\s+' rows{k}{3} '\s+(\S+\s+)?' ...
%!                regexptranslate('escape', rows{k}{4}) udunits '(\s|$)'];
%!     assert(! isempty(regexp(body, pattern, 'once', 'lineanchors')), ...
%!            sprintf('%s element %s, %s in %s [%s], is not in the help', a{1}, rows{k}{2}, ...
%!                    rows{k}{3}, rows{k}{4}, rows{k}{5}));
%!   end
%!   % Each element has one line, and no line names an element that the
%!   % layout does not have.
%!   listed = regexp(body, '^\s+(\d+(:\d+)?)\s+([A-Za-z]\w*)', 'tokens', 'lineanchors');
%!   names = cellfun(@(t) t{end}, listed, 'UniformOutput', false);
%!   assert(sort(names), sort(cellfun(@(r) r{3}, rows, 'UniformOutput', false)));
%! end

%!test
%! % The sections in prose, and every option in IOPT1.
%! text = get_help_text('velmoran07m');
%! for a = {'IOPT1', 'DIRECTIONS', 'RIPPLES', 'STREAM POWER', 'REFERENCES'}
%!   help_section(text, a{1});
%! end
%! for opt = [1 2 3 4 5 7 10]
%!   assert(! isempty(regexp(help_section(text, 'IOPT1'), sprintf('^\\s+%d\\s+\\w', opt), 'once', 'lineanchors')));
%! end

%!function check_citations(text, references, where)
%!  % Every work cited by author and year outside the references has its
%!  % entry there: "Soulsby 1997" needs "Soulsby, R.L. (1997)".
%!  cited = regexp(text, '(van Rijn|[A-Z][A-Za-z]+)(?:(?:,? and| et al\.) [A-Z][a-z]+| et al\.)? \(?((?:19|20)\d\d[ab]?)\)?', ...
%!                 'tokens');
%!  assert(numel(cited) > 10, sprintf('%s cites only %d works', where, numel(cited)));
%!  for k = 1:numel(cited)
%!    author = cited{k}{1};
%!    year = cited{k}{2};
%!    entry = [regexptranslate('escape', author) '[^()]*\(' year '\)'];
%!    assert(! isempty(regexp(references, entry, 'once')), ...
%!           sprintf('%s cites %s %s, which its references do not list', where, author, year));
%!  end
%!endfunction

%!test
%! % The help: its REFERENCES section is the last one.
%! text = get_help_text('velmoran07m');
%! start = regexp(text, '^\s*REFERENCES -- ', 'once', 'lineanchors');
%! check_citations(text(1:start - 1), text(start:end), 'the help');
%! % The physics page of the documentation: its References section.
%! root = fileparts(fileparts(fileparts(which('velmoran_test_case'))));
%! readme = fileread(fullfile(root, 'docs', 'site', 'guide', 'physics.md'));
%! [s, e] = regexp(readme, '^## References\s*$', 'once', 'lineanchors');
%! assert(! isempty(s), 'the physics page has no References section');
%! next = regexp(readme(e + 1:end), '^## ', 'once', 'lineanchors');
%! if isempty(next)
%!   next = numel(readme) - e + 1;
%! end
%! check_citations([readme(1:s - 1) readme(e + next:end)], readme(e + 1:e + next - 1), 'the physics page');

%!test
%! % velmoran07m_cases: its inputs are IN1 elements 1 to 15 at their
%! % positions with their units and UDUNITS-2 units, its results are the fields it returns, and
%! % its code table is the classification's (velmoran07 --bedform-codes).
%! text = get_help_text('velmoran07m_cases');
%! assert(strncmp(strtrim(text), 'VELMORAN07M_CASES', 17));
%! layout = read_layout();
%! in1 = layout(cellfun(@(r) strcmp(r{1}, 'IN1'), layout));
%! body = help_section(text, 'NAMES');
%! listed = regexp(body, '^\s+(\d+)\s+([A-Za-z]\w*)\s+(\S+(?: C)?)\s+\[([^\]]+)\]\s', 'tokens', ...
%!                 'lineanchors');
%! assert(numel(listed), 15);
%! for k = 1:15
%!   assert(listed{k}, in1{k}(2:5)');
%! end
%! R = velmoran07m_cases('water_depth', 10, 'grain_diameter', 3e-4);
%! fields = fieldnames(R);
%! body = help_section(text, 'RESULTS');
%! named = regexp(body, '[a-z][a-z0-9]*(?:_[a-z0-9]+)+|(?<=R\.)[a-z_]+', 'match');
%! named = unique(named);
%! assert(sort(named), sort(fields'));
%! cli = fullfile(fileparts(which('velmoran07m')), 'velmoran07');
%! [status, codes] = system(['"' cli '" --bedform-codes']);
%! assert(status, 0);
%! codes = regexp(codes, '^(\d+),(\w+),"([^"\n]*)"$', 'tokens', 'lineanchors');
%! assert(numel(codes), numel(R.bedform_names));
%! body = help_section(text, 'BEDFORM CODES');
%! listed = regexp(body, '^\s+(\d+)\s+(\w+)\s', 'tokens', 'lineanchors');
%! assert(numel(listed), numel(codes));
%! for k = 1:numel(codes)
%!   assert(listed{k}, codes{k}(1:2));
%!   assert(R.bedform_names{k}, codes{k}{2});
%!   assert(R.bedform_messages{k}, codes{k}{3});
%!   assert(isempty(codes{k}{3}) || ! isempty(strfind(body, strtrim(codes{k}{3}))), ['the help lacks ' codes{k}{3}]);
%! end
