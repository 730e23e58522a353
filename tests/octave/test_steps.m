% velmoran07m_steps against the loop of velmoran07m calls that feeds OUT6 and
% OUT7 back: the same bits for random sites, beds and forcings, both mud
% options, several thread counts; and its errors, its own and the module's.

%!function [in1, conc, bed, in2] = random_series(S, N, seed)
%!  rand('seed', seed);
%!  in1 = zeros(S, 17, N);
%!  conc = zeros(N, 21);
%!  bed = zeros(6, 3, N);
%!  for n = 1:N
%!    imposed = rand(S, 1) < 0.5;
%!    in1(:, 1, n) = 10 * imposed + 7.4 * ~imposed;
%!    in1(:, 2, n) = 0.5 + 20 * rand();
%!    in1(:, 3, n) = imposed .* 0.8 .* rand(S, 1) .^ 2 + ~imposed .* 0.8 .* rand(S, 1);
%!    in1(:, 4, n) = 0.5 + rand(S, 1);
%!    in1(:, 5, n) = 360 * rand(S, 1);
%!    in1(:, 6, n) = 2 * rand(S, 1) .* (rand(S, 1) < 0.3);
%!    in1(:, 7, n) = 2 + 10 * rand(S, 1);
%!    in1(:, 8, n) = 360 * rand(S, 1);
%!    in1(:, 9, n) = 3e-5 + 1.7e-4 * (rand() < 0.5);
%!    in1(:, 13, n) = 2650;
%!    in1(:, 14, n) = 35 * rand(S, 1);
%!    in1(:, 15, n) = 25 * rand(S, 1);
%!    in1(:, 16, n) = 60 + 3600 * rand(S, 1);
%!    in1(:, 17, n) = rand(S, 1) .* (rand(S, 1) < 0.25);
%!    conc(n, :) = 0.05 * rand(1, 21) .* (rand(1, 21) < 0.4);
%!    k = randi(6);
%!    bed(1:k, 1, n) = [0; cumsum(0.001 + 0.05 * rand(k - 1, 1))];
%!    bed(1:k, 2, n) = cumsum(0.05 + 0.4 * rand(k, 1));
%!    bed(1:k, 3, n) = 80 + 500 * rand(k, 1);
%!  end
%!  in2 = [1, -999 * ones(1, 28), 1];      % consolidation on
%!endfunction

%!function [o3, c, b, o1] = loop_series(in1, conc, bed, in2)
%!  [S, ~, N] = size(in1);
%!  o3 = zeros(S, 5, N);  o1 = zeros(S, 16, N);  c = zeros(N, 21);  b = zeros(20, 3, N);
%!  for n = 1:N
%!    cn = conc(min(n, rows(conc)), :);
%!    bn = bed(:, :, min(n, size(bed, 3)));
%!    for s = 1:S
%!      if nargin < 4
%!        [q1, ~, q3, ~, ~, cn, bn] = velmoran07m(in1(s, :, n), cn, bn);
%!      else
%!        [q1, ~, q3, ~, ~, cn, bn] = velmoran07m(in1(s, :, n), cn, bn, in2);
%!      end
%!      o3(s, :, n) = q3;  o1(s, :, n) = q1;
%!    end
%!    c(n, :) = cn;  b(:, :, n) = bn;
%!  end
%!endfunction

%!test
%! % Many sites on 1, 3 and all threads, with and without IN2.
%! [in1, conc, bed, in2] = random_series(30, 9, 4);
%! [e3, ec, eb, e1] = loop_series(in1, conc, bed, in2);
%! [f3, fc, fb, f1] = loop_series(in1, conc, bed);
%! assert(any(eb(:) != [bed; zeros(14, 3, 9)](:)), 'the beds do not move');
%! old = getenv('VELMORAN_THREADS');
%! for t = {'1', '3', ''}
%!   if isempty(t{1})
%!     unsetenv('VELMORAN_THREADS');
%!   else
%!     setenv('VELMORAN_THREADS', t{1});
%!   end
%!   [o3, c, b, o1] = velmoran07m_steps(in1, conc, bed, in2);
%!   assert(isequaln(o3, e3) && isequaln(c, ec) && isequaln(b, eb) && isequaln(o1, e1), ...
%!          ['differs from the loop at threads ' t{1}]);
%!   [o3, c, b, o1] = velmoran07m_steps(in1, conc, bed);
%!   assert(isequaln(o3, f3) && isequaln(c, fc) && isequaln(b, fb) && isequaln(o1, f1), ...
%!          ['differs from the loop without IN2 at threads ' t{1}]);
%! end
%! setenv('VELMORAN_THREADS', old);

%!test
%! % One site of many steps, a shared initial state of fewer than 20 rows,
%! % and the shapes of every output count.
%! [in1, conc, bed, in2] = random_series(300, 1, 8);
%! bed = bed(1:3, :);
%! bed(:, 1) = [0; 0.01; 0.02];
%! [e3, ec, eb, e1] = loop_series(in1, conc, bed, in2);
%! [o3, c, b, o1] = velmoran07m_steps(in1, conc', bed, in2);
%! assert(isequaln({o3, c, b, o1}, {e3, ec, eb, e1}));
%! assert([size(o3) size(c) size(b) size(o1)], [300 5 1 21 20 3 300 16]);
%! o3 = velmoran07m_steps(in1, conc, bed, in2);
%! assert(isequaln(o3, e3));
%! [in1, conc, bed, in2] = random_series(5, 4, 9);
%! [e3, ec, eb] = loop_series(in1, conc(1, :), bed(:, :, 1), in2);
%! [o3, c, b] = velmoran07m_steps(in1, conc(1, :), bed(:, :, 1), in2);
%! assert(isequaln({o3, c, b}, {e3, ec, eb}));
%! assert([size(o3) size(c) size(b)], [5 5 4 4 21 20 3 4]);

%!test
%! % Every error: its identifier and text, and nothing returned.
%! [in1, conc, bed, in2] = random_series(6, 3, 12);
%! bad_in2 = in2;  bad_in2(1) = 1;  bad_in2(14) = 1.5;  % PRS, a fraction
%! sand = in1;  sand(5, 1, 1) = 1;
%! bad_bed = bed;  bad_bed(1, 1, 3) = 0.01;
%! cases = { ...
%!   {in1, conc}, 'velmoran07m_steps:inputCount', 'VELMORAN07M_STEPS requires 3 or 4 input arguments'; ...
%!   {in1(:, 1:16, :), conc, bed}, 'velmoran07m_steps:IN1size', ...
%!     'IN1 must be S x 17 (one site) or S x 17 x N (N sites), one row per time step'; ...
%!   {zeros(0, 17), conc, bed}, 'velmoran07m_steps:IN1size', ''; ...
%!   {zeros(2, 17, 2, 2), conc, bed}, 'velmoran07m_steps:IN1size', ''; ...
%!   {sand, conc, bed}, 'velmoran07m_steps:IN1option', ...
%!     'With VELMORAN07M_STEPS every row of IN1 must have IOPT1=7 or 10 (cohesive sediment algorithm)'; ...
%!   {in1, conc(1:2, :), bed}, 'velmoran07m_steps:CONC0size', ...
%!     'CONC0 must be a 1 x 21 matrix (for every site) or N x 21 (one row per site)'; ...
%!   {in1, zeros(1, 20), bed}, 'velmoran07m_steps:CONC0size', ''; ...
%!   {in1, conc, bed(:, :, 1:2)}, 'velmoran07m_steps:BEDCHA0size', ...
%!     'BEDCHA0 must have at most 3 dimensions and, with 3, one page per site (N pages)'; ...
%!   {int32(in1), conc, bed}, 'velmoran07m:IN1class', 'IN1 must be a double'; ...
%!   {in1, conc, sparse(bed(:, :, 1))}, 'velmoran07m:BEDCHAsparse', 'BEDCHA must be full, not sparse'; ...
%!   {in1, conc, bed, in2(1:29)}, 'velmoran07m:IN2size', 'IN2 must be an array of 30 elements'; ...
%!   {in1(:, :, 1), zeros(1, 20), bed(:, :, 1)}, 'velmoran07m:CONCsize', 'CONC must be a 1 x 21 matrix'; ...
%!   {in1, conc, zeros(21, 3, 3)}, 'velmoran07m:BEDCHAsize', ''; ...
%!   {in1, -conc, bed}, 'velmoran07m:CONCvalues', 'CONC must be finite and not negative (kg/m^3)'; ...
%!   {in1, conc, bad_bed}, 'velmoran07m:BEDCHAincorrect', 'BEDCHA is incorrect'; ...
%!   {in1, conc, bed, bad_in2}, 'velmoran07m:IN2range', ''};
%! for k = 1:rows(cases)
%!   clear o3;
%!   try
%!     o3 = velmoran07m_steps(cases{k, 1}{:});
%!     error('no error for case %d', k);
%!   catch err
%!     assert(err.identifier, cases{k, 2});
%!     if ! isempty(cases{k, 3})
%!       % A check met during the run also says where (site, step).
%!       expected = ['^' regexptranslate('escape', ['velmoran07m_steps: ' cases{k, 3}]) ...
%!                   '( \(site \d+, step \d+\))?$'];
%!       assert(! isempty(regexp(err.message, expected, 'once')), err.message);
%!     end
%!   end
%!   assert(! exist('o3', 'var'));
%! end
%! % A row the step cannot use (a negative imposed stress, a NaN time step)
%! % is that step's NaN, as in the loop; the site goes on from its state.
%! bad = in1;  bad(4, 1, 2) = 10;  bad(4, 3, 2) = -0.1;  bad(2, 16, 3) = NaN;
%! [e3, ec, eb] = loop_series(bad, conc, bed, in2);
%! [o3, c, b] = velmoran07m_steps(bad, conc, bed, in2);
%! assert(isequaln({o3, c, b}, {e3, ec, eb}));
%! assert(all(isnan(o3(4, :, 2))) && all(isnan(o3(2, :, 3))) && ! any(isnan(o3(5, :, 2))));
%! % The module's own errors, as the loop meets them.
%! for k = rows(cases) - 2:rows(cases)
%!   try
%!     loop_series(cases{k, 1}{:});
%!     error('the loop ran case %d', k);
%!   catch err
%!     assert(err.identifier, cases{k, 2});
%!   end
%! end
%! % FLAG: the quality flag of every step of every site.
%! [o3, ~, ~, ~, flag] = velmoran07m_steps(bad, conc, bed, in2);
%! assert(size(flag), [6 3]);
%! assert([bitand(flag(4, 2), 3), bitand(flag(2, 3), 3), bitand(flag(5, 2), 3)], [2 1 0]);
%! % Six outputs.
%! try
%!   [a, b, c, d, e, f] = velmoran07m_steps(in1, conc, bed);
%!   error('six outputs accepted');
%! catch err
%!   assert(err.identifier, 'velmoran07m_steps:outputCount');
%!   assert(err.message, ['velmoran07m_steps: VELMORAN07M_STEPS returns at most 5 output ' ...
%!                        'arguments (OUT3, CONC, BEDCHA, OUT1 and FLAG)']);
%! end
%! assert(! exist('a', 'var'));

%!test
%! % The help's table lists every identifier of the series.
%! text = get_help_text('velmoran07m_steps');
%! for id = {'inputCount', 'outputCount', 'IN1size', 'IN1option', 'CONC0size', 'BEDCHA0size'}
%!   assert(! isempty(strfind(text, ['velmoran07m_steps:' id{1}])), id{1});
%! end

%!test
%! % A step refused during the run says where: site and step, 1-based.
%! in1 = repmat([7 10 0.3 1 0 1 8 0 3e-5 0 0 0 2650 35 10 600 0], [5 1 3]);
%! in1(4, 1, 2) = 1;
%! try
%!   velmoran07m_steps(in1, [zeros(1, 7) 0.05 zeros(1, 13)], [0 0.2 100; 0.05 0.6 300; 0.1 1.0 500]);
%!   error('not refused');
%! catch e
%!   assert(e.identifier, 'velmoran07m_steps:IN1option');
%!   assert(! isempty(strfind(e.message, '(site 2, step 4)')), e.message);
%! end

%!test
%! % A step whose bed no later call could take is withheld: consolidating a
%! % surface density of 6.4e-174 kg/m^3 for a time step of 0 rounds it to 0,
%! % which the bed check refuses. The single call and the series give that
%! % step NaN and the bed as given, and the next step runs.
%! in1 = zeros(1, 17);  in1([1 2 9 14 15 16]) = [10 10 2e-4 35 10 0];
%! bed = [0 0.2 6.4e-174; 0.1 0.5 300];
%! in2 = [1, -999 * ones(1, 28), 1];  % DOCOMPACT = 1
%! [o1, o2, o3, o4, o5, c, b] = velmoran07m(in1, zeros(1, 21), bed, in2);
%! assert(all(isnan(o3)));
%! assert(b(1:2, :), bed);
%! velmoran07m(in1, c, b, in2);  % not refused
%! steps = repmat(in1, [2 1]);  steps(2, 16) = 900;
%! [s3, ~, sb, ~, flag] = velmoran07m_steps(steps, zeros(1, 21), bed, in2);
%! assert(all(isnan(s3(1, :))) && ! any(isnan(s3(2, :))));
%! assert(bitand(flag(1), 2), 2);
%! assert(sb(1, 3) > 0);
