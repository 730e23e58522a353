% velmoran07m_cases: the named form of the matrix call. Its fields are the
% matrix call's columns to the last bit, its bedform code is the bedform
% line of OUT5, the codes do not depend on the thread count, and every
% refused call carries its identifier.

%!function m = sand_rows(n, seed)
%!  % Sand rows over every formula and flow: waves, a current, both, none,
%!  % from silt to gravel.
%!  rand('seed', seed);
%!  m = zeros(n, 15);
%!  m(:, 1) = randi(5, n, 1);
%!  m(:, 2) = 0.5 + 40 * rand(n, 1);
%!  m(:, 3) = 2 * rand(n, 1) .^ 2 .* (rand(n, 1) > 0.25);
%!  m(:, 4) = 0.2 + 2 * rand(n, 1);
%!  m(:, 5) = 360 * rand(n, 1);
%!  m(:, 6) = 4 * rand(n, 1) .* (rand(n, 1) > 0.25);
%!  m(:, 7) = 2 + 14 * rand(n, 1);
%!  m(:, 8) = 360 * rand(n, 1);
%!  m(:, 9) = exp(log(4e-5) + (log(3e-3) - log(4e-5)) * rand(n, 1));
%!  m(:, 10) = 0.02 * rand(n, 1) .* (rand(n, 1) > 0.5);
%!  m(:, 11) = 0.15 * (m(:, 10) > 0);
%!  m(:, 12) = 10 * rand(n, 1) - 5;
%!  m(:, 13) = 2600 + 100 * rand(n, 1);
%!  m(:, 14) = 35 * rand(n, 1);
%!  m(:, 15) = 25 * rand(n, 1);
%!endfunction

%!function args = named(m)
%!  % The columns of m as name-value pairs, in the order of IN1.
%!  names = {'IOPT1', 'water_depth', 'current_speed', 'current_height', ...
%!           'current_direction', 'wave_height', 'wave_period', 'wave_direction', ...
%!           'grain_diameter', 'ripple_height', 'ripple_length', 'bed_slope', ...
%!           'sediment_density', 'salinity', 'water_temperature'};
%!  args = cell(1, 30);
%!  args(1:2:end) = names;
%!  for c = 1:15
%!    args{2 * c} = m(:, c);
%!  end
%!endfunction

%!function check_fields(R, o1, o2)
%!  f = fieldnames(R);
%!  for k = 1:16
%!    assert(isequaln(R.(f{k}), o1(:, k)), sprintf('field %s is not OUT1 column %d', f{k}, k));
%!  end
%!  for k = 1:26
%!    assert(isequaln(R.(f{16 + k}), o2(:, k)), sprintf('field %s is not OUT2 column %d', f{16 + k}, k));
%!  end
%!endfunction

%!test
%! % Random rows: every field is its column of the matrix call, bit for bit,
%! % and the field names and units are the module's layout.
%! m = sand_rows(3000, 11);
%! [o1, o2] = velmoran07m(m);
%! R = velmoran07m_cases(named(m){:});
%! check_fields(R, o1, o2);
%! assert(size(R.bedform_code), [3000 1]);
%! assert(class(R.bedform_code), 'int32');
%! cli = fullfile(fileparts(which('velmoran07m')), 'velmoran07');
%! [status, text] = system(['"' cli '" --layout']);
%! rows = regexp(text, '^(OUT[12]),\d+,(\w+),([^,\n]*),', 'tokens', 'lineanchors');
%! f = fieldnames(R);
%! assert(f(1:42), cellfun(@(r) r{2}, rows, 'UniformOutput', false)');
%! for k = 1:42
%!   assert(R.units.(rows{k}{2}), rows{k}{3});
%! end

%!test
%! % Scalars stand for every row, defaults for what is not given, and a
%! % formula by name is its number.
%! n = 500;
%! m = sand_rows(n, 12);
%! d = [1 0 0 1 0 0 0 0 0 0 0 0 2650 35 10];   % the defaults
%! x = repmat(d, n, 1);
%! x(:, 2) = m(:, 2);
%! x(:, 3) = m(:, 3);
%! x(:, 9) = 2.5e-4;
%! x(:, 1) = 5;
%! [o1, o2] = velmoran07m(x);
%! R = velmoran07m_cases('water_depth', m(:, 2), 'current_speed', m(:, 3), ...
%!                       'grain_diameter', 2.5e-4, 'formula', 'van_rijn');
%! check_fields(R, o1, o2);
%! formulas = {'engelund_hansen', 'einstein_brown', 'stream_power', 'yalin', 'van_rijn'};
%! for k = 1:5
%!   a = velmoran07m_cases('water_depth', 10, 'grain_diameter', 3e-4, 'current_speed', 0.7, ...
%!                         'wave_height', 1, 'wave_period', 8, 'IOPT1', formulas{k});
%!   b = velmoran07m_cases('water_depth', 10, 'grain_diameter', 3e-4, 'current_speed', 0.7, ...
%!                         'wave_height', 1, 'wave_period', 8, 'IOPT1', k);
%!   assert(isequaln(a, b));
%!   [p1, p2] = velmoran07m([k 10 0.7 1 0 1 8 0 3e-4 0 0 0 2650 35 10]);
%!   check_fields(a, p1, p2);
%! end
%! % Scalars only: one case. Empty vectors: no case.
%! assert(size(b.mass_transport_rate), [1 1]);
%! e = velmoran07m_cases('water_depth', zeros(0, 1), 'grain_diameter', 3e-4);
%! assert(size(e.mass_transport_rate), [0 1]);
%! assert(size(e.bedform_code), [0 1]);
%! assert(size(e.quality_flag), [0 1]);

%!test
%! % The values broadcast as Octave's element-wise operators do: a row of
%! % depths and a column of speeds give the grid of every pair, column by
%! % column, with the shape of h + U; a matrix takes its own shape.
%! h = [5 10 20 40];
%! U = [0; 0.3; 0.6];
%! R = velmoran07m_cases('water_depth', h, 'current_speed', U, 'grain_diameter', 3e-4, ...
%!                       'wave_height', 1, 'wave_period', 8, 'formula', [1 2 3 5]);
%! assert(size(R.mass_transport_rate), size(h + U));
%! assert(size(R.bedform_code), [3 4]);
%! assert(size(R.quality_flag), [3 4]);
%! [H, V] = meshgrid(h, U);
%! F = repmat([1 2 3 5], 3, 1);
%! x = repmat([1 0 0 1 0 1 8 0 3e-4 0 0 0 2650 35 10], 12, 1);
%! x(:, 1) = F(:); x(:, 2) = H(:); x(:, 3) = V(:);
%! [o1, o2] = velmoran07m(x);
%! assert(isequaln(R.mass_transport_rate(:), o1(:, 14)));
%! assert(isequaln(R.wave_length(:), o2(:, 2)));
%! M = velmoran07m_cases('water_depth', H, 'current_speed', V, 'grain_diameter', 3e-4, ...
%!                       'wave_height', 1, 'wave_period', 8, 'IOPT1', F);
%! assert(isequaln(M, R));
%! % Formula names per case, as a cell.
%! C = velmoran07m_cases('water_depth', h, 'current_speed', U, 'grain_diameter', 3e-4, ...
%!                       'wave_height', 1, 'wave_period', 8, ...
%!                       'formula', {'engelund_hansen', 'einstein_brown', 'stream_power', 'van_rijn'});
%! assert(isequaln(C, R));
%! % A row alone gives a row.
%! r = velmoran07m_cases('water_depth', h, 'grain_diameter', 3e-4);
%! assert(size(r.orbital_velocity), [1 4]);

%!test
%! % Every code is the bedform line of its case's OUT5: the one line of the
%! % text that is a message of the code table (none for code 0).
%! m = sand_rows(2500, 13);
%! R = velmoran07m_cases(named(m){:});
%! messages = strtrim(R.bedform_messages);
%! seen = false(numel(messages), 1);
%! for r = 1:rows(m)
%!   [~, ~, ~, ~, t] = velmoran07m(m(r, :));
%!   lines = strtrim(cellstr(t));
%!   found = find(ismember(messages(2:end), lines));
%!   c = double(R.bedform_code(r));
%!   if c == -1
%!     assert(all(t(:) == ' '), sprintf('row %d: an undefined bed with a text', r));
%!     continue;
%!   end
%!   if c == 0 && ! isempty(found)
%!     error('row %d: code 0 but the text has "%s"', r, messages{found(1) + 1});
%!   elseif c > 0
%!     assert(found, c, sprintf('row %d: code %d (%s) for the text "%s"', r, c, messages{c + 1}, ...
%!                               strjoin(lines', ' | ')));
%!   end
%!   seen(c + 1) = true;
%! end
%! % Every code but the mud option's (21) occurs among these rows.
%! assert(find(! seen)', 22);

%!test
%! % The same bits, codes included, on any number of threads.
%! m = sand_rows(6000, 14);
%! old = getenv('VELMORAN_THREADS');
%! setenv('VELMORAN_THREADS', '1');
%! a = velmoran07m_cases(named(m){:});
%! for t = {'3', '8', ''}
%!   if isempty(t{1})
%!     unsetenv('VELMORAN_THREADS');
%!   else
%!     setenv('VELMORAN_THREADS', t{1});
%!   end
%!   b = velmoran07m_cases(named(m){:});
%!   assert(isequaln(a, b), ['the results differ on threads ' t{1}]);
%! end
%! setenv('VELMORAN_THREADS', old);

%!test
%! % Each refusal and its identifier.
%! ok = {'water_depth', 10, 'grain_diameter', 3e-4};
%! cases = {
%!   {'water_depth', 10, 'grain_diameter'},                 'pairs'
%!   [{3, 10}, ok],                                          'name'
%!   [ok, {'depth', 3}],                                     'unknownName'
%!   [ok, {'time_step', 60}],                                'mudOption'
%!   [ok, {'imposed_bed_shear_stress', 0.5}],                'mudOption'
%!   [ok, {'CSULVA', 100}],                                  'mudOption'
%!   [ok, {'water_depth', 5}],                               'repeatedName'
%!   [ok, {'current_speed', int32(1)}],                      'valueClass'
%!   [ok, {'current_speed', 'fast'}],                        'valueClass'
%!   [ok, {'current_speed', sparse(1)}],                     'valueClass'
%!   [ok, {'current_speed', 1 + 2i}],                        'valueClass'
%!   [ok, {'current_speed', ones(3, 2, 2)}],                 'valueSize'
%!   {'water_depth', [1; 2; 3], 'grain_diameter', [1; 2] * 1e-4}, 'broadcast'
%!   {'water_depth', [1 2 3], 'grain_diameter', ones(2, 2) * 1e-4}, 'broadcast'
%!   [ok, {'IOPT1', 2, 'formula', 'yalin'}],                 'repeatedName'
%!   [ok, {'IOPT1', 7}],                                     'formula'
%!   [ok, {'IOPT1', [1; 2.5]}],                              'formula'
%!   [ok, {'IOPT1', 'bagnold'}],                             'formula'
%!   [ok, {'formula', 6}],                                   'formula'
%!   [ok, {'formula', {'yalin', 'bagnold'}}],                'formula'
%!   [ok, {'formula', {'yalin', 3}}],                        'formula'
%!   [ok, {'current_speed', {'yalin'}}],                     'valueClass'
%!   {'water_depth', 10},                                    'missing'
%!   {},                                                     'missing'
%!   [ok, {'wave_height', 1}],                               'wavePeriod'
%! };
%! for k = 1:rows(cases)
%!   id = '';
%!   try
%!     velmoran07m_cases(cases{k, 1}{:});
%!   catch err
%!     id = err.identifier;
%!   end
%!   assert(id, ['velmoran07m_cases:' cases{k, 2}]);
%! end
%! id = '';
%! try
%!   [a, b] = velmoran07m_cases(ok{:});
%! catch err
%!   id = err.identifier;
%! end
%! assert(id, 'velmoran07m_cases:outputCount');
%! % The message names what to give instead.
%! try
%!   velmoran07m_cases(ok{:}, 'depth', 3);
%! catch err
%!   assert(! isempty(strfind(err.message, 'did you mean ''water_depth''')));
%! end

%!test
%! % Every name the call lists (each case input of the table that a sand
%! % option reads, a new one included) is taken: as a scalar and as a column
%! % beside the inputs it needs.
%! try
%!   velmoran07m_cases('water_depth', 10, 'grain_diameter', 3e-4, 'no_such_input', 1);
%! catch err
%!   list = regexp(err.message, 'the names are (.*)$', 'tokens', 'once'){1};
%! end
%! names = strtrim(strsplit(strrep(list, ' (or formula)', ''), ','));
%! assert(ismember({'IOPT1', 'water_temperature', 'significant_wave_height'}, names));
%! base = {'water_depth', 10, 'grain_diameter', 3e-4, 'wave_period', 8};
%! for k = 1:numel(names)
%!   if any(strcmp(names{k}, base)), continue; end
%!   R = velmoran07m_cases(base{:}, names{k}, [1; 2; 1]);
%!   assert(isequal(size(R.mass_transport_rate), [3 1]), names{k});
%! end

%!test
%! % Missing and impossible inputs, one case each beside a valid one: the
%! % flag says why, the outputs computed from the input are NaN, the others
%! % keep the valid case's values, and the bed is undefined when the
%! % boundary layer is NaN.
%! base = {'water_depth', 20, 'grain_diameter', 2e-4, 'current_speed', 0.3, ...
%!         'wave_height', 2, 'wave_period', 10, 'wave_direction', 30, 'bed_slope', 5};
%! water = {'water_density', 'dynamic_viscosity'};
%! waves = {'orbital_velocity', 'orbital_excursion', 'wave_length'};
%! grain = {'settling_velocity', 'critical_shear_velocity', 'suspension_shear_velocity', ...
%!          'upper_plane_bed_shear_velocity'};
%! transport = {'mass_transport_rate', 'volume_transport_rate', 'transport_direction'};
%! %  name                 value  flag  kept
%! table = {
%!   'grain_diameter',     NaN,   1,    [water, waves]
%!   'grain_diameter',     -2e-4, 2,    [water, waves]
%!   'water_depth',        NaN,   1,    [water, grain]
%!   'water_depth',        0,     2,    [water, grain]
%!   'wave_height',        -1,    2,    [water, grain]
%!   'wave_period',        0,     2,    [water, grain]
%!   'current_height',     0,     2,    [water, waves, grain]
%!   'current_direction',  NaN,   1,    [water, waves, grain]
%!   'ripple_length',      -0.1,  2,    [water, waves, grain]
%!   'bed_slope',          NaN,   1,    [water, waves, grain, {'skin_shear_velocity', 'ripple_height'}]
%!   'water_temperature',  283,   10,   waves
%!   'salinity',           NaN,   1,    waves
%! };
%! n = rows(table);
%! R = velmoran07m_cases(base{:});
%! assert(R.quality_flag, int32(0));
%! for k = 1:n
%!   args = base;
%!   at = find(strcmp(args(1:2:end), table{k, 1}));
%!   if isempty(at)
%!     args = [args, table(k, 1), {table{k, 2}}];
%!   else
%!     args{2 * at} = table{k, 2};
%!   end
%!   E = velmoran07m_cases(args{:});
%!   what = sprintf('%s = %g', table{k, 1}, table{k, 2});
%!   assert(E.quality_flag, int32(table{k, 3}), what);
%!   kept = table{k, 4};
%!   for f = kept
%!     assert(isequal(E.(f{1}), R.(f{1})), [what ': ' f{1}]);
%!   end
%!   for f = transport
%!     assert(isnan(E.(f{1})), [what ': ' f{1}]);
%!   end
%!   assert(E.bedform_code == -1, ! strcmp(table{k, 1}, 'bed_slope'), what);
%! end
%! % Within the limits of the equations, or beyond them: computed, flagged.
%! F = velmoran07m_cases('water_depth', [20 2 20 20], 'grain_diameter', 2e-4, ...
%!                       'wave_height', [1 1.6 1 1], 'wave_period', 8, ...
%!                       'water_temperature', [10 10 41 10], 'salinity', [35 35 35 43]);
%! assert(F.quality_flag, int32([0 16 8 8]));
%! assert(all(isfinite(F.mass_transport_rate)));

%!test
%! % A NaN case has code -1: bedform_labels names it "undefined", every
%! % other case by its code's name.
%! R = velmoran07m_cases('water_depth', [10; NaN; 10], 'grain_diameter', 3e-4, 'current_speed', 0.5);
%! assert(R.bedform_code(2), int32(-1));
%! names = R.bedform_labels(R.bedform_code + 2);
%! assert(names{2}, 'undefined');
%! assert(names([1 3]), R.bedform_names(R.bedform_code([1 3]) + 1));

%!error <velmoran07m_cases: argument 1 .* holds a NUL character> velmoran07m_cases(["water_depth" char(0) "x"], 10, 'grain_diameter', 3e-4)
%!error <argument 6 .* holds a NUL character> velmoran07m_cases('water_depth', 10, 'grain_diameter', 3e-4, 'formula', ["van_rijn" char(0) "junk"])
%!error <holds a NUL character> velmoran07m_cases('water_depth', 10, 'grain_diameter', 3e-4, 'formula', {'yalin'; ["van_rijn" char(0)]})

%!test
%! % Ctrl-C stops a long call within 100 ms: the prompt comes back and the
%! % result is not assigned. Run in a child Octave, which the signal is for.
%! octave = fullfile(OCTAVE_HOME, 'bin', 'octave-cli');
%! mex = fileparts(which('velmoran07m'));
%! rows = 'n = 4e6; m = repmat([1 10 0.5 1 0 1 8 0 3e-4 0 0 0 2650 35 10], n, 1); m(:, 2) = linspace(5, 30, n);';
%! setups = {rows, rows, 'in1 = repmat([7 10 0.3 1 0 1 8 0 3e-5 0 0 0 2650 35 10 600 0], [1e6 1 2]);'};
%! calls = {'R = velmoran07m(m);', ...
%!          'R = velmoran07m_cases(''water_depth'', m(:, 2), ''grain_diameter'', 3e-4, ''current_speed'', 0.5);', ...
%!          'R = velmoran07m_steps(in1, [zeros(1, 7) 0.05 zeros(1, 13)], [0 0.2 100; 0.05 0.6 300; 0.1 1.0 500]);'};
%! for k = 1:numel(calls)
%!   script = [tempname() '.m'];
%!   fid = fopen(script, 'w');
%!   fprintf(fid, 'addpath(''%s''); %s\n', mex, setups{k});
%!   fprintf(fid, 'system(sprintf(''(sleep 0.2; kill -INT %%d) &'', getpid())); t0 = tic;\n');
%!   fprintf(fid, 'unwind_protect\n %s\nunwind_protect_cleanup\n printf(''elapsed %%.3f assigned %%d\\n'', toc(t0), exist(''R'', ''var''));\nend_unwind_protect\n', calls{k});
%!   fclose(fid);
%!   [~, out] = system(sprintf('VELMORAN_THREADS=%d "%s" --norc -q "%s" 2>&1', mod(k, 2) + 1, octave, script));
%!   delete(script);
%!   got = regexp(out, 'elapsed (\S+) assigned (\d)', 'tokens', 'once');
%!   assert(! isempty(got), out);
%!   assert(str2double(got{2}), 0, calls{k});
%!   % The signal comes 0.2 s in; the calls run for many seconds. The bound
%!   % leaves room for a shared, loaded machine (0.34 s was seen on one).
%!   assert(str2double(got{1}) < 0.7, sprintf('%s stopped after %s s', calls{k}, got{1}));
%! end
