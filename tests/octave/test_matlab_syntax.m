% The examples, the help (its demo included), the package's self-check and
% the MATLAB build script are meant for MATLAB as well as Octave: they must
% not use Octave-only syntax. The scan blanks out string literals and
% comments first, so '!' or '#' inside a message or a comment is fine;
% lines of Octave test and demo blocks (%!) are code and are scanned.

%!function problems = octave_only(lines)
%!  % One "line N: what" entry per finding.
%!  problems = {};
%!  rules = { ...
%!    '(?<![\w.])(printf|puts|fputs|fdisp)\s*\(', 'Octave-only output function'; ...
%!    '!', '! (use ~)'; ...
%!    '\<(endif|endfor|endwhile|endfunction|endswitch|end_try_catch|end_unwind_protect|unwind_protect|until)\>', ...
%!        'Octave-only block end'; ...
%!    '\+\+|\w--|(\+|-|\*|/|\^)=(?!=)', 'increment or assignment operator'; ...
%!    '\*\*', '** (use ^)'};
%!  in_block = false;
%!  for k = 1:numel(lines)
%!    line = lines{k};
%!    if ~isempty(regexp(line, '^\s*%!', 'once'))
%!      line = regexprep(line, '^\s*%!', '');     % test and demo code
%!    end
%!    if ~isempty(regexp(line, '^\s*%\{\s*$', 'once'))
%!      in_block = true;
%!    end
%!    if in_block
%!      in_block = isempty(regexp(line, '^\s*%\}\s*$', 'once'));
%!      continue;
%!    end
%!    [code, what] = code_of(line);
%!    for w = what
%!      problems{end + 1} = sprintf('line %d: %s', k, w{1});
%!    end
%!    for r = 1:rows(rules)
%!      if ~isempty(regexp(code, rules{r, 1}, 'once'))
%!        problems{end + 1} = sprintf('line %d: %s', k, rules{r, 2});
%!      end
%!    end
%!  end
%!endfunction

%!function [code, what] = code_of(line)
%!  % The line with its comment removed and its single-quoted strings
%!  % blanked; WHAT lists a double-quoted string or a # comment.
%!  code = line;
%!  what = {};
%!  k = 1;
%!  while k <= numel(code)
%!    c = code(k);
%!    if c == '%'
%!      code = code(1:k - 1);
%!      return;
%!    elseif c == '#'
%!      what{end + 1} = '# comment (use %)';
%!      code = code(1:k - 1);
%!      return;
%!    elseif c == '"'
%!      what{end + 1} = 'double-quoted string (use single quotes)';
%!      k = k + 1;
%!    elseif c == ''''
%!      before = strtrim(code(1:k - 1));
%!      if ~isempty(before) && k > 1 && ~isspace(code(k - 1)) ...
%!         && ~isempty(regexp(before(end), '[\w)\]}.'']', 'once'))
%!        k = k + 1;                              % a transpose
%!      else
%!        stop = k + 1;                           % a string: find its end
%!        while stop <= numel(code)
%!          if code(stop) == ''''
%!            if stop < numel(code) && code(stop + 1) == ''''
%!              stop = stop + 2;                  % '' inside the string
%!              continue;
%!            end
%!            break;
%!          end
%!          stop = stop + 1;
%!        end
%!        code(k + 1:min(stop, numel(code) + 1) - 1) = 'x';
%!        k = stop + 1;
%!      end
%!    else
%!      k = k + 1;
%!    end
%!  end
%!endfunction

%!test
%! % The scanner on small cases: code, and whether it is Octave-only.
%! cases = { ...
%!   'printf(''%d\n'', 3);',                 true; ...
%!   'fprintf(''done!\n''); x = sprintf(''a'');', false; ...
%!   'if !x, y = 1; end',                      true; ...
%!   'if x != y, end',                         true; ...
%!   'if ~x && y ~= 2, end',                   false; ...
%!   'x += 1;',                                true; ...
%!   'i++;',                                   true; ...
%!   'y = a'' * b.'' + c'';',                  false; ...
%!   'z = ''it''''s # not a comment'';',       false; ...
%!   'a = 1;  # note',                         true; ...
%!   'a = 1;  % note with ! and # and endif', false; ...
%!   's = "text";',                            true; ...
%!   'endif',                                  true; ...
%!   'end_try_catch',                          true; ...
%!   'x = y ** 2;',                            true; ...
%!   'if a <= b && c >= d && e == f, end',     false; ...
%!   '%! printf(''in a demo\n'')',             true; ...
%!   'legend({''a'', ''b''}, ''location'', ''north'');', false};
%! for k = 1:rows(cases)
%!   found = octave_only(cases(k, 1));
%!   if ~isempty(found) ~= cases{k, 2}
%!     error('the scanner is wrong on: %s', cases{k, 1});
%!   end
%! end
%! % A block comment is skipped whatever it holds.
%! assert(octave_only({'%{', 'printf("x")', '%}', 'x = 1;'}), {});

%!test
%! root = fileparts(fileparts(fileparts(which('velmoran_test_case'))));
%! files = [dir(fullfile(root, 'examples', '*.m')); dir(fullfile(root, 'help', '*.m')); ...
%!          dir(fullfile(root, 'packaging', 'octave', '*.m')); dir(fullfile(root, 'matlab', '*.m'))];
%! assert(numel(files) >= 8);
%! report = {};
%! for f = files'
%!   name = fullfile(f.folder, f.name);
%!   lines = strsplit(fileread(name), "\n");
%!   for p = octave_only(lines)
%!     report{end + 1} = [strrep(name, [root filesep], '') ', ' p{1}];
%!   end
%! end
%! assert(isempty(report), sprintf('Octave-only syntax:\n  %s', strjoin(report, "\n  ")));
