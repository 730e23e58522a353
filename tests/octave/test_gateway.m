% Calling forms, argument checks and output shapes of velmoran07m.

%!shared in1, conc, bed, in2
%! in1 = velmoran_test_case('shelf');
%! conc = zeros(1, 21);
%! bed = [0 0.5 1200; 0.1 0.8 1300; 0.2 1.2 1400];
%! in2 = [0, -999 * ones(1, 29)];

%!test
%! v = velmoran07m();
%! assert(ischar(v));
%! assert(size(v), [1 12]);
%! assert(v, 'version 0.91');

%!test
%! velmoran07m();   # zero requested outputs: still the version, no error
%! ans = [];
%! velmoran07m()
%! assert(ans, 'version 0.91');

%!test
%! % Each check with its exact text and its identifier (velmoran07m:<name>);
%! % the host puts "velmoran07m: " before the text.
%! bad = { ...
%!   {in1, conc}, 1, 'VELMORAN07 requires 1, 3 or 4 input arguments', 'inputCount'; ...
%!   {in1, conc, bed, in2, 5}, 1, 'VELMORAN07 requires 1, 3 or 4 input arguments', 'inputCount'; ...
%!   {in1}, 8, 'COHESIVE requires between 1 and 7 output argument', 'outputCount'; ...
%!   {int32(in1)}, 1, 'IN1 must be a double', 'IN1class'; ...
%!   {in1(1:14)}, 1, 'IN1 must be an array of 15, 16 or 17 elements', 'IN1size'; ...
%!   {[in1 0 0 0]}, 1, 'IN1 must be an array of 15, 16 or 17 elements', 'IN1size'; ...
%!   {[]}, 1, 'IN1 must be an array of 15, 16 or 17 elements', 'IN1size'; ...
%!   {zeros(0, 15)}, 1, 'IN1 must be an array of 15, 16 or 17 elements', 'IN1size'; ...
%!   {ones(3, 14)}, 1, 'IN1 must have 15, 16 or 17 columns', 'IN1columns'; ...
%!   {ones(15, 2)}, 1, 'IN1 must have 15, 16 or 17 columns', 'IN1columns'; ...
%!   {repmat(in1, 3, 1), conc, bed}, 1, 'If IN1 is a matrix, there can be no other input arguments', 'matrixInputs'; ...
%!   {repmat(in1, 3, 1)}, 3, 'If IN1 is a matrix, only 2 output arguments (OUT1 and OUT2) can be returned', 'matrixOutputs'; ...
%!   {[10 in1(2:end) 0 0]}, 1, 'With IOPT1=7 (cohesive sediment algorithm) VELMORAN07 requires 3 or 4 input arguments', 'cohesiveInputs'; ...
%!   {[7.4 in1(2:end) 0], conc, bed}, 1, 'With IOPT1=7 (cohesive sediment algorithm), IN1 must be an array of 17 elements', 'cohesiveIN1size'; ...
%!   {in1, single(conc), bed}, 1, 'CONC must be a double', 'CONCclass'; ...
%!   {in1, zeros(1, 20), bed}, 1, 'CONC must be a 1 x 21 matrix', 'CONCsize'; ...
%!   {in1, zeros(3, 7), bed}, 1, 'CONC must be a 1 x 21 matrix', 'CONCsize'; ...
%!   {in1, conc, int8(bed)}, 1, 'BEDCHA must be a double', 'BEDCHAclass'; ...
%!   {in1, conc, zeros(0, 3)}, 1, 'BEDCHA is incorrect', 'BEDCHAincorrect'; ...
%!   {in1, conc, [0.01 0.5 1200; 0.1 0.8 1300; 0.2 1.2 1400]}, 1, 'BEDCHA is incorrect', 'BEDCHAincorrect'; ...
%!   {in1, conc, [0 0.5 1200; 0.2 0.8 1300; 0.1 1.2 1400]}, 1, 'BEDCHA is incorrect', 'BEDCHAincorrect'; ...
%!   {in1, conc, [0 0.5 1200; 0.1 0.8 4000; 0.2 1.2 1400]}, 1, 'BEDCHA is incorrect', 'BEDCHAincorrect'; ...
%!   {in1, conc, [0 0.5 1200; 0.1 0 1300; 0.2 1.2 1400]}, 1, 'BEDCHA is incorrect', 'BEDCHAincorrect'; ...
%!   {in1, conc, [0 0.5 1200; 0.1 0.8 1300; 0 1 1; 0.3 1.2 1400]}, 1, 'BEDCHA is incorrect', 'BEDCHAincorrect'; ...
%!   {in1, conc, [NaN 0.5 1200; 0.1 0.8 1300; 0.2 1.2 1400]}, 1, 'BEDCHA is incorrect', 'BEDCHAincorrect'; ...
%!   {in1, conc, bed, in2(1:29)}, 1, 'IN2 must be an array of 30 elements', 'IN2size'; ...
%!   {in1, conc, bed, single(in2)}, 1, 'IN2 must be a double', 'IN2class'; ...
%!   {[in1; in1; 7 in1(2:end); in1]}, 1, 'For the cohesive sediment algorithm IN1 cannot be an matrix', 'cohesiveMatrix'; ...
%!   {[in1; in1; 10.9 in1(2:end); in1]}, 2, 'For the cohesive sediment algorithm IN1 cannot be an matrix', 'cohesiveMatrix'; ...
%! };
%! for k = 1:rows(bad)
%!   args = bad{k, 1};
%!   nout = bad{k, 2};
%!   msg = '';
%!   id = '';
%!   try
%!     outs = cell(1, nout);
%!     [outs{:}] = velmoran07m(args{:});
%!   catch err
%!     msg = err.message;
%!     id = err.identifier;
%!   end
%!   assert(msg, ['velmoran07m: ' bad{k, 3}], sprintf('case %d', k));
%!   assert(id, ['velmoran07m:' bad{k, 4}], sprintf('case %d', k));
%!   % The help's table of identifiers lists it.
%!   assert(! isempty(strfind(get_help_text('velmoran07m'), id)), ['not in the help: ' id]);
%! end

%!test
%! % The composed BEDCHA message: 80 characters, leading blank, two blanks before 20.
%! expected = [' BEDCHA must be a 3-matrix with no more than  20 rows', repmat(' ', 1, 27)];
%! assert(numel(expected), 80);
%! for shape = {zeros(21, 3), zeros(5, 2)}
%!   msg = '';
%!   try
%!     velmoran07m(in1, conc, shape{1});
%!   catch err
%!     msg = err.message;
%!     assert(err.identifier, 'velmoran07m:BEDCHAsize');
%!   end
%!   assert(msg, ['velmoran07m: ' expected]);
%! end

%!test
%! % Seven outputs of one non-cohesive case: shapes, pass-through of CONC and a padded BEDCHA.
%! c = (1:21) / 100;
%! [o1, o2, o3, o4, o5, o6, o7] = velmoran07m(in1, c', bed);
%! assert(size(o1), [1 16]);
%! assert(size(o2), [1 26]);
%! assert(o3, zeros(1, 5));
%! assert(size(o4), [12 3]);
%! assert(ischar(o5));
%! assert(size(o5), [7 80]);
%! assert(o6, c);
%! assert(size(o7), [20 3]);
%! assert(o7(1:3, :), bed);
%! assert(o7(4:20, :), zeros(17, 3));

%!test
%! % One input and seven outputs: zero CONC and BEDCHA come back.
%! [o1, o2, o3, o4, o5, o6, o7] = velmoran07m(in1);
%! assert(o3, zeros(1, 5));
%! assert(o6, zeros(1, 21));
%! assert(o7, zeros(20, 3));

%!test
%! % A column IN1 runs like a row; zero requested outputs still run.
%! assert(velmoran07m(in1'), velmoran07m(in1));
%! velmoran07m(in1);

%!test
%! % Equal depths in BEDCHA pass the check; a 20-row table is accepted as it is.
%! velmoran07m(in1, conc, [0 0.5 1200; 0.1 0.8 1300; 0.1 1.2 1400]);
%! full = [(0:19)' * 0.01, ones(20, 1), 1000 * ones(20, 1)];
%! [~, ~, ~, ~, ~, ~, o7] = velmoran07m(in1, conc, full);
%! assert(o7, full);

%!test
%! % A matrix IN1: one row per case, row r depends only on row r, columns 16 and 17 ignored.
%! cases = [velmoran_test_case('shelf'); velmoran_test_case('current'); ...
%!          velmoran_test_case('waves'); velmoran_test_case('shelf')];
%! cases(4, 1) = 3;
%! m = [cases, rand(4, 2)];
%! [a, b] = velmoran07m(m);
%! assert(size(a), [4 16]);
%! assert(size(b), [4 26]);
%! for r = 1:4
%!   [o1, o2] = velmoran07m(cases(r, :));
%!   assert(a(r, :), o1);
%!   assert(b(r, :), o2);
%! end
%! a1 = velmoran07m(m);
%! assert(size(a1), [4 16]);

%!test
%! % IOPT1 = 10 under 0.1 Pa at 10 degrees and 35 psu.
%! in = velmoran_test_case('stress');
%! [o1, o2, o3, o4] = velmoran07m(in, conc, bed);
%! assert(o1(5), sqrt(0.1 / o2(25)), 1e-15);
%! assert(o1(5), 0.00987, 5e-6);
%! assert(o2(25), 1026.95, 0.01);
%! assert(o2(26), 1.39e-3, 0.01e-3);
%! keep1 = false(1, 16); keep1([5 9 10 14]) = true;
%! assert(o1(~keep1), zeros(1, 12));
%! assert(o2(1:24), zeros(1, 24));
%! assert(o4, zeros(12, 3));

%!test
%! % Truncation of IOPT1: 7.5 runs the cohesive algorithm and needs CONC and BEDCHA.
%! in = velmoran_test_case('mud');
%! in(1) = 7.5;
%! [o1, o2, o3, o4] = velmoran07m(in, conc, bed);
%! assert(o1(8), 0);
%! assert(o2(3:5), [0 0 0]);
%! assert(o4, zeros(12, 3));
%! assert(o1(16), in(5));

%!test
%! % An unusable VELMORAN_THREADS: one warning per matrix call, with its
%! % identifier, and the rows run all the same; a usable or empty one: none.
%! m = repmat(in1, 600, 1);
%! old = getenv('VELMORAN_THREADS');
%! unwind_protect
%!   setenv('VELMORAN_THREADS', '1');
%!   ref = velmoran07m(m);
%!   for v = {'0', '-1', 'abc', '2.5', '1025'}
%!     setenv('VELMORAN_THREADS', v{1});
%!     lastwarn('');
%!     text = evalc('a = velmoran07m(m);');
%!     [msg, id] = lastwarn();
%!     assert(id, 'velmoran07m:threads', v{1});
%!     assert(msg, ['velmoran07m: VELMORAN_THREADS must be a whole number from 1 to 1024; ' ...
%!                  'it is ignored and the default, the number of CPUs this process may run on, is used']);
%!     assert(numel(strfind(text, 'VELMORAN_THREADS')), 1, v{1});
%!     assert(isequaln(a, ref));
%!   end
%!   % A single case uses no threads and reads no setting.
%!   lastwarn('');
%!   velmoran07m(in1);
%!   [~, id] = lastwarn();
%!   assert(id, '');
%!   for v = {'3', ''}
%!     setenv('VELMORAN_THREADS', v{1});
%!     lastwarn('');
%!     a = velmoran07m(m);
%!     [~, id] = lastwarn();
%!     assert(id, '', v{1});
%!     assert(isequaln(a, ref));
%!   end
%! unwind_protect_cleanup
%!   setenv('VELMORAN_THREADS', old);
%! end_unwind_protect
