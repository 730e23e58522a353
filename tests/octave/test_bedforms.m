% The seven-line bedform description returned in OUT5.

%!shared conc, bed, blank, pad
%! conc = zeros(1, 21);
%! bed = [0 0.5 1200; 0.1 0.8 1300; 0.2 1.2 1400];
%! blank = repmat(' ', 1, 80);
%! pad = @(s) [s, repmat(' ', 1, 80 - numel(s))];

%!test
%! % A 7 x 80 character array on fine sand, whatever the flow.
%! for name = {'shelf', 'current', 'waves'}
%!   [o1, o2, o3, o4, o5] = velmoran07m(velmoran_test_case(name{1}));
%!   assert(ischar(o5));
%!   assert(size(o5), [7 80]);
%!   assert(o5(1, :), pad('Fine or very fine sand (Wentworth scale)'));
%! end

%!test
%! % The cohesive algorithm gets one line, the rest is blank.
%! [o1, o2, o3, o4, o5] = velmoran07m(velmoran_test_case('mud'), conc, bed);
%! assert(size(o5), [7 80]);
%! assert(o5(1, :), pad('No bedform estimates for cohesive sediments '));
%! assert(o5(2:7, :), repmat(blank, 6, 1));

%!test
%! % An imposed stress is described from its grain size: 0.03 mm is silt.
%! [o1, o2, o3, o4, o5] = velmoran07m(velmoran_test_case('stress'), conc, bed);
%! assert(o5(1, :), pad('Silt or clay (Wentworth scale)'));
%! assert(o5(2, :), pad('No bedform data available'));
%! assert(o5(3:7, :), repmat(blank, 5, 1));

%!test
%! % A current alone on fine sand: its type, then the ripple returned in
%! % OUT1(9) and OUT1(10) as F6.3 fields.
%! [o1, o2, o3, o4, o5] = velmoran07m(velmoran_test_case('current'));
%! assert(o5(3, :), pad(sprintf('current ripple length from Yalin (1964) =%6.3f m', o1(10))));
%! assert(o5(4, :), pad(sprintf('ripple height from Allen (1970)         =%6.3f m', o1(9))));
%! assert(o5(5:7, :), repmat(blank, 3, 1));
%!test
%! % Waves and current on fine sand: the Qo and Orvo classification ends with
%! % the ripple returned in OUT1(9) and OUT1(10).
%! [o1, o2, o3, o4, o5] = velmoran07m(velmoran_test_case('shelf'));
%! assert(o5(2, :), pad('bedform types predicted based on SIB data of Qo and Orvo (1998)'));
%! n = find(any(o5 ~= ' ', 2), 1, 'last');
%! assert(n >= 4 && n <= 5);
%! assert(o5(n, :), pad(sprintf('ripple height= %7.3f m   ripple length= %7.3f m', o1(9), o1(10))));

%!test
%! % Waves alone on fine sand: the wave-ripple dimensions close the text.
%! [o1, o2, o3, o4, o5] = velmoran07m(velmoran_test_case('waves'));
%! n = find(any(o5 ~= ' ', 2), 1, 'last');
%! assert(o5(n - 1, :), pad(sprintf('wave ripple length from Boyd et al (1988) =%6.3f m', o1(10))));
%! assert(o5(n, :), pad(sprintf('wave ripple height from Allen (1970)      =%6.3f m', o1(9))));
