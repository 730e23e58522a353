% Every script in examples/ runs headless from a fresh folder, prints its
% summary and writes its figure as a PNG there.

%!function root = project_root()
%!  root = fileparts(fileparts(fileparts(which('velmoran_test_case'))));
%!endfunction

%!function summary = run_example(name)
%!  % In a workspace of its own: a script's variables cannot reach the test.
%!  summary = evalc(name);
%!endfunction

%!function remove_folder(folder, back)
%!  cd(back);
%!  confirm_recursive_rmdir(false, 'local');
%!  rmdir(folder, 's');
%!endfunction

%!test
%! % script, the figure it writes ('' for none), a line its summary prints
%! examples = { ...
%!   'tidal_cycle',       'tidal_cycle.png',       '1 Engelund-Hansen'; ...
%!   'vertical_profiles', 'vertical_profiles.png', 'wave boundary layer thickness'; ...
%!   'mud_spring_neap',   'mud_spring_neap.png',   'surface critical stress'; ...
%!   'quick_example',     '',                      'version 0.91'};
%! folder = fullfile(project_root(), 'examples');
%! % A new script in examples/ needs a row here, so that CI runs it.
%! scripts = {};
%! for f = dir(fullfile(folder, '*.m'))'
%!   text = fileread(fullfile(folder, f.name));
%!   if isempty(regexp(text, '^\s*function\s', 'once', 'lineanchors'))
%!     scripts{end + 1} = f.name(1:end - 2);
%!   end
%! end
%! assert(sort(scripts), sort(examples(:, 1)'));
%!
%! addpath(folder);
%! for k = 1:rows(examples)
%!   work = tempname();
%!   mkdir(work);
%!   back = pwd();
%!   cleanup = onCleanup(@() remove_folder(work, back));
%!   cd(work);
%!   summary = run_example(examples{k, 1});
%!   assert(! isempty(strfind(summary, examples{k, 3})), ...
%!          sprintf('%s printed no "%s"', examples{k, 1}, examples{k, 3}));
%!   png = examples{k, 2};
%!   if ! isempty(png)
%!     assert(exist(fullfile(work, png), 'file') == 2, sprintf('%s wrote no %s', examples{k, 1}, png));
%!     fid = fopen(fullfile(work, png), 'r');
%!     head = fread(fid, 8, 'uint8')';
%!     fclose(fid);
%!     assert(head, [137 80 78 71 13 10 26 10]);   % the PNG signature
%!     info = dir(fullfile(work, png));
%!     assert(info.bytes > 10000, sprintf('%s is only %d bytes', png, info.bytes));
%!     assert(! isempty(strfind(summary, ['wrote ' fullfile(work, png)])));
%!   end
%!   assert(isempty(get(0, 'children')), sprintf('%s left a figure open', examples{k, 1}));
%!   clear cleanup;
%! end
