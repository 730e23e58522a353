% Sand transport through the module: the wave-cycle timing (OUT2 17 to 22),
% the concentration profile (OUT1 11 to 13, OUT2 23 and 24, OUT4) and the
% transport rate of each formula (OUT1 14 to 16).

%!shared shelf
%! shelf = velmoran_test_case('shelf');

%!test
%! % Each formula on the shelf case: a finite rate and direction, and the
%! % mass rate is the volume rate times the grain density.
%! for iopt = 1:5
%!   in1 = shelf;
%!   in1(1) = iopt;
%!   [out1, out2, ~, out4] = velmoran07m(in1);
%!   assert(all(isfinite(out1(11:16))), sprintf('IOPT1 %d: OUT1', iopt));
%!   assert(all(isfinite(out2(17:24))), sprintf('IOPT1 %d: OUT2', iopt));
%!   assert(all(isfinite(out4(:))), sprintf('IOPT1 %d: OUT4', iopt));
%!   assert(size(out4), [12 3]);
%!   assert(out1(15) > 0, sprintf('IOPT1 %d: rate', iopt));
%!   assert(out1(16) >= 0 && out1(16) < 360, sprintf('IOPT1 %d: direction', iopt));
%!   assert(out1(14), out1(15) * in1(13));
%! end

%!test
%! % Options without a formula of their own run Engelund-Hansen exactly.
%! [ref1, ref2, ~, ref4] = velmoran07m(shelf);
%! for iopt = [0 6 8 9 -1]
%!   in1 = shelf;
%!   in1(1) = iopt;
%!   [out1, out2, ~, out4] = velmoran07m(in1);
%!   assert(isequal(out1(11:16), ref1(11:16)), sprintf('IOPT1 %d', iopt));
%!   assert(isequal(out2(17:24), ref2(17:24)), sprintf('IOPT1 %d', iopt));
%!   assert(isequal(out4, ref4), sprintf('IOPT1 %d', iopt));
%! end

%!test
%! % A current below the threshold of motion moves nothing, for every formula.
%! for iopt = 1:5
%!   in1 = velmoran_test_case('current');
%!   in1(1) = iopt;
%!   in1(3) = 0.05;
%!   [out1, out2, ~, out4] = velmoran07m(in1);
%!   assert(out1(11:16), zeros(1, 6));
%!   assert(out2(17:23), zeros(1, 7));
%!   assert(all(out4(:, 3) > 0));   % the speed profile is still filled
%!   assert(out4(:, 2), zeros(12, 1));
%! end

%!test
%! % A current alone above the threshold moves sand along the current; the
%! % profile stops at the surface level.
%! in1 = velmoran_test_case('current');
%! in1(2) = 0.5;
%! [out1, out2, ~, out4] = velmoran07m(in1);
%! assert(out1(15) > 0);
%! assert(out1(16), in1(5));
%! assert(out4(9, 1), 0.5);
%! assert(out4(10:12, 2:3), zeros(3, 2));
%! assert(out2(21) + out2(22), 100);

%!test
%! % Waves alone: no suspended load, the transport direction is the waves'.
%! in1 = velmoran_test_case('waves');
%! in1(8) = 45;
%! [out1, out2, ~, out4] = velmoran07m(in1);
%! assert(out1(12), 0);
%! assert(out4(:, 3), zeros(12, 1));
%! assert(out1(16), 45);
%! assert(out2(17) > 0 && out2(17) < in1(7) / 2);

%!test
%! % Bed slope: zero transport at 30 degrees, double at -30.
%! in1 = shelf;
%! out1 = velmoran07m(in1);
%! in1(12) = 30;
%! up = velmoran07m(in1);
%! in1(12) = -30;
%! down = velmoran07m(in1);
%! assert(up(14:15), [0 0]);
%! assert(down(15), 2 * out1(15));
%! assert(down(16), out1(16));
