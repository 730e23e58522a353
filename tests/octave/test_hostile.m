% Hostile calls: each returns, or fails with one of the module's own
% messages and identifiers, and Octave goes on running; a refused call
% leaves the caller's arrays as they were.

%!function check_call(varargin)
%!  known = {'VELMORAN07 requires', 'COHESIVE requires', 'IN1 must', 'If IN1 is a matrix', ...
%!           'With IOPT1=7', 'CONC must', 'BEDCHA must', 'BEDCHA is incorrect', 'IN2 must', ...
%!           'For the cohesive sediment algorithm', 'With IOPT1=10'};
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
%!    assert(strncmp(err.identifier, 'velmoran07m:', 12), ['no identifier: ' err.message]);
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

%!function expect_refused(message, identifier, varargin)
%!  % The call fails with this message and identifier, and a caller who feeds
%!  % CONC and BEDCHA back ([..., conc, bed] = velmoran07m(in1, conc, bed))
%!  % keeps them as they were.
%!  nin = numel(varargin);
%!  conc = 'untouched';
%!  bed = 'untouched';
%!  if nin >= 3
%!    conc = varargin{2};
%!    bed = varargin{3};
%!  end
%!  conc0 = conc;
%!  bed0 = bed;
%!  msg = '';
%!  id = '';
%!  try
%!    if nin >= 3
%!      [o1, o2, o3, o4, o5, conc, bed] = velmoran07m(varargin{:});
%!    else
%!      o1 = velmoran07m(varargin{:});
%!    end
%!  catch err
%!    msg = err.message;
%!    id = err.identifier;
%!  end
%!  assert(msg, ['velmoran07m: ' message]);
%!  assert(id, ['velmoran07m:' identifier]);
%!  le = lasterror();
%!  assert(le.identifier, id);
%!  assert(~exist('o1', 'var'));
%!  assert(isequaln(conc, conc0) && strcmp(class(conc), class(conc0)) && issparse(conc) == issparse(conc0));
%!  assert(isequaln(bed, bed0) && strcmp(class(bed), class(bed0)) && issparse(bed) == issparse(bed0));
%!endfunction

%!test
%! % Sparse and complex arguments, each refused where its class is checked,
%! % before anything is read from it.
%! in1 = velmoran_test_case('shelf');
%! mud = velmoran_test_case('mud');
%! conc = zeros(1, 21); conc(8) = 0.05;
%! bed = [0 0.2 100; 0.05 0.6 300];
%! in2 = [1, -999 * ones(1, 29)];
%! expect_refused('IN1 must be full, not sparse', 'IN1sparse', sparse(in1));
%! expect_refused('IN1 must be full, not sparse', 'IN1sparse', sparse(repmat(in1, 300, 1)));
%! expect_refused('IN1 must be full, not sparse', 'IN1sparse', sparse(in1(1:3)));
%! expect_refused('IN1 must be full, not sparse', 'IN1sparse', sparse(complex(in1)));
%! expect_refused('IN1 must be full, not sparse', 'IN1sparse', sparse(mud), conc, bed);
%! expect_refused('IN1 must be a double', 'IN1class', sparse(in1 > 0));
%! expect_refused('IN1 must be real, not complex', 'IN1complex', complex(in1));
%! expect_refused('IN1 must be real, not complex', 'IN1complex', in1 + 1i);
%! expect_refused('IN1 must be real, not complex', 'IN1complex', complex(repmat(in1, 3, 1)));
%! expect_refused('IN1 must be real, not complex', 'IN1complex', complex(mud), conc, bed);
%! expect_refused('IN1 must be a double', 'IN1class', single(complex(in1)));
%! expect_refused('CONC must be full, not sparse', 'CONCsparse', mud, sparse(conc), bed);
%! expect_refused('CONC must be full, not sparse', 'CONCsparse', mud, sparse(conc), sparse(bed));
%! expect_refused('CONC must be real, not complex', 'CONCcomplex', mud, complex(conc), bed);
%! expect_refused('CONC must be real, not complex', 'CONCcomplex', in1, conc + 1i, bed, in2);
%! expect_refused('CONC must be a 1 x 21 matrix', 'CONCsize', mud, conc(1:20), sparse(bed));
%! expect_refused('BEDCHA must be full, not sparse', 'BEDCHAsparse', mud, conc, sparse(bed));
%! expect_refused('BEDCHA must be full, not sparse', 'BEDCHAsparse', mud, conc, sparse(zeros(21, 3)));
%! expect_refused('BEDCHA must be real, not complex', 'BEDCHAcomplex', mud, conc, complex(bed));
%! expect_refused('BEDCHA must be real, not complex', 'BEDCHAcomplex', in1, conc, complex(bed), in2);
%! expect_refused('BEDCHA is incorrect', 'BEDCHAincorrect', mud, conc, bed + [0.1 0 0; 0 0 0], sparse(in2));
%! expect_refused('IN2 must be full, not sparse', 'IN2sparse', mud, conc, bed, sparse(in2));
%! expect_refused('IN2 must be full, not sparse', 'IN2sparse', in1, conc, bed, sparse(in2'));
%! expect_refused('IN2 must be real, not complex', 'IN2complex', mud, conc, bed, complex(in2));
%! expect_refused('IN2 must be a double', 'IN2class', mud, conc, bed, int32(in2));
%! % The same values as full real arrays run, and the module still answers.
%! [a1, a2] = velmoran07m(in1);
%! assert(all(isfinite(a1)) && a1(5) > 0);
%! [~, ~, ~, ~, ~, c, b] = velmoran07m(mud, conc, bed, in2);
%! assert(size(c), [1 21]);
%! assert(size(b), [20 3]);

%!test
%! % A mud step's forcing it cannot use is the step's NaN (as a missing
%! % input): the stress of IOPT1 = 10 or the time step of IOPT1 = 7 and 10
%! % not finite or negative gives NaN outputs of the step, and CONC and
%! % BEDCHA come back as given.
%! conc = zeros(1, 21); conc([6 8 12]) = [0.02 0.05 0.01];
%! bed = [0 0.2 100; 0.05 0.6 300; 0.1 1.0 500];
%! bed20 = [bed; zeros(17, 3)];
%! cases = {};
%! for v = [-0.1 -1e-300 NaN Inf -Inf]
%!   in = velmoran_test_case('stress');  in(3) = v;
%!   cases{end + 1} = in;
%!   in(1) = 10.5;  % truncates to the mud option
%!   cases{end + 1} = in;
%! end
%! for base = {'mud', 'stress'}
%!   for v = [-600 -5e-324 NaN Inf -Inf]
%!     in = velmoran_test_case(base{1});  in(16) = v;
%!     cases{end + 1} = in;
%!   end
%! end
%! for k = 1:numel(cases)
%!   [o1, ~, o3, ~, ~, c, b] = velmoran07m(cases{k}, conc, bed, [0, -999 * ones(1, 29)]);
%!   assert(all(isnan(o3)), sprintf('case %d', k));
%!   assert(isnan(o1(14)));
%!   assert(c, conc);
%!   assert(b, bed20);
%! end
%! % The checks of CONC and BEDCHA still come first.
%! in = velmoran_test_case('mud');  in(16) = NaN;
%! expect_refused('CONC must be full, not sparse', 'CONCsparse', in, sparse(conc), bed);
%! % A state with a value not finite or negative, an IN2 override out of its
%! % range: refused, naming the argument.
%! in = velmoran_test_case('stress');
%! expect_refused('CONC must be finite and not negative (kg/m^3)', 'CONCvalues', in, -conc, bed);
%! expect_refused(['BEDCHA must be finite and not negative (depth m, critical erosion stress Pa, ' ...
%!                 'dry density kg/m^3)'], 'BEDCHAvalues', in, conc, [0 NaN 100; bed(2:3, :)]);
%! in2 = [1, -999 * ones(1, 29)];  in2(15) = 5000;
%! expect_refused(['IN2 must hold each override in its range or -999 (the default): IN2(15), ' ...
%!                 'RHOMUD, in (0, 4000) kg/m^3 (the dry density of the new top layer, which the ' ...
%!                 'bed check then reads)'], 'IN2range', in, conc, bed, in2);
%! % Zero stress and zero time step are valid steps; a negative current speed
%! % under IOPT1 = 7 and a negative time step of a sand option are not checked.
%! in = velmoran_test_case('stress'); in(3) = 0;
%! [o1, ~, o3, ~, ~, c] = velmoran07m(in, conc, bed);
%! assert(o1(5), 0);
%! assert(all(isfinite(c)));
%! in = velmoran_test_case('stress'); in(16) = 0;
%! [~, ~, ~, ~, ~, c] = velmoran07m(in, conc, bed);
%! assert(all(isfinite(c)));
%! in = velmoran_test_case('mud'); in(3) = -0.3; in(16) = -0;
%! velmoran07m(in, conc, bed);
%! in = [velmoran_test_case('shelf') -600 0];
%! velmoran07m(in, conc, bed);
