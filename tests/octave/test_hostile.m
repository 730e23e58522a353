% Hostile calls: each returns, or fails with one of the module's own
% messages, and Octave goes on running.

%!function check_call(varargin)
%!  known = {'VELMORAN07 requires', 'COHESIVE requires', 'IN1 must', 'If IN1 is a matrix', ...
%!           'With IOPT1=7', 'CONC must', 'BEDCHA must', 'BEDCHA is incorrect', 'IN2 must', ...
%!           'For the cohesive sediment algorithm'};
%!  try
%!    outs = cell(1, 7);
%!    if rows(varargin{1}) > 1
%!      outs = cell(1, 2);
%!    end
%!    [outs{:}] = velmoran07m(varargin{:});
%!    assert(size(outs{1}, 2), 16);
%!    if numel(outs) == 7
%!      assert(size(outs{5}), [7 80]);
%!      assert(all(outs{5}(:) >= ' ' & outs{5}(:) <= '~'));
%!      assert(size(outs{7}), [20 3]);
%!    end
%!  catch err
%!    msg = strrep(err.message, 'velmoran07m: ', '');
%!    ok = any(cellfun(@(k) strncmp(strtrim(msg), k, numel(k)), known));
%!    assert(ok, ['unexpected error: ' err.message]);
%!  end
%!endfunction

%!test
%! % Every IN1 element of every kind of case takes each hostile value.
%! conc = zeros(1, 21); conc(8) = 0.05;
%! bed = [0 0.2 100; 0.05 0.6 300; 0.1 1.0 500];
%! bases = {velmoran_test_case('shelf'), velmoran_test_case('current'), ...
%!          velmoran_test_case('waves'), velmoran_test_case('mud'), velmoran_test_case('stress')};
%! values = [NaN Inf -Inf 1e308 -1e308 0 -1 1e-300 -1e-300];
%! for b = 1:numel(bases)
%!   for k = 1:numel(bases{b})
%!     for v = values
%!       in = bases{b};
%!       in(k) = v;
%!       check_call(in, conc, bed);
%!       if numel(in) == 15
%!         check_call(in);
%!       end
%!     end
%!   end
%! end

%!test
%! % Empty and oddly shaped arguments.
%! in = velmoran_test_case('mud');
%! conc = zeros(1, 21);
%! bed = [0 0.2 100; 0.05 0.6 300];
%! check_call([]);
%! check_call(zeros(1, 0));
%! check_call(in, [], bed);
%! check_call(in, conc, []);
%! check_call(in, conc, bed, []);
%! check_call(in, conc, bed, zeros(30, 30));
%! check_call(in, conc, ones(3, 3, 2));
%! check_call(repmat(in, 2, 1));
%! check_call(NaN(3, 15));

%!test
%! % Bed tables with NaN and extreme entries, and IN2 with NaN integer parameters.
%! conc = zeros(1, 21); conc(10) = 0.1;
%! beds = {[0 0.2 100; NaN 0.6 300; NaN 1 500], [0 NaN 100; 0.05 0.6 NaN], ...
%!         [0 1e308 3999; 1e308 1e-300 1e-300], [0 0.2 100; 0.05 Inf 300], ...
%!         [(0:19)' * 0.01, ones(20, 1), 1000 * ones(20, 1)]};
%! in2 = [1, -999 * ones(1, 29)];
%! in2s = {in2, in2, in2, in2};
%! in2s{2}(29:30) = NaN;
%! in2s{3}(29:30) = [1e300 -1e300];
%! in2s{4}(2:30) = NaN;
%! for ib = 1:numel(beds)
%!   for iv = 1:numel(in2s)
%!     for base = {'mud', 'stress'}
%!       check_call(velmoran_test_case(base{1}), conc, beds{ib}, in2s{iv});
%!     end
%!   end
%! end

%!test
%! % A matrix of 10^5 rows of random values, cohesive options left out.
%! rand('seed', 42);
%! m = (rand(1e5, 15) - 0.3) .* 10 .^ (6 * rand(1e5, 15) - 3);
%! m(:, 1) = randi([-2 12], 1e5, 1);
%! m(m(:, 1) == 7 | m(:, 1) == 10, 1) = 1;
%! [a, b] = velmoran07m(m);
%! assert(size(a), [1e5 16]);
%! assert(size(b), [1e5 26]);
