% Hydrodynamics through the module: the laws each flow regime must satisfy
% on its outputs (dispersion, log law, drag law, Swart's wave friction, the
% Grant-Madsen stress sum and wave boundary layer), worked values, and
% degenerate inputs that must return at once. The check values pin every
% output of their cases to the bit elsewhere.

%!function [o1, o2] = hy_run(in1)
%!  if in1(1) == 7
%!    [o1, o2] = velmoran07m(in1, zeros(1, 21), [0 0.5 1200]);
%!  else
%!    [o1, o2] = velmoran07m(in1);
%!  end
%!endfunction

%!function hy_close(a, b, tol, what)
%!  assert(abs(a - b) <= tol * abs(b), sprintf('%s: %.17g against %.17g', what, a, b));
%!endfunction

%!test
%! % Linear waves: omega^2 = g k tanh(k h), u_b = pi H/(T sinh(k h)) and
%! % A_b = u_b T/(2 pi) at the bed, for shallow to deep water.
%! g = 9.81;
%! for c = [2 10 20; 1 6 5; 1.5 8 60; 0.5 4 3]'
%!   [H, T, h] = deal(c(1), c(2), c(3));
%!   [o1, o2] = velmoran07m([1 h 0 1 0 H T 0 0.0002 0 0 0 2650 35 10]);
%!   L = o2(2); k = 2 * pi / L; w = 2 * pi / T;
%!   what = sprintf('H %g T %g h %g', H, T, h);
%!   hy_close(g * k * tanh(k * h), w^2, 1e-6, [what ', dispersion']);
%!   hy_close(o1(1), pi * H / (T * sinh(k * h)), 1e-6, [what ', u_b']);
%!   hy_close(o2(1), o1(1) / w, 1e-12, [what ', A_b']);
%! end

%!test
%! % A current alone: the log law through U_z at z over the final roughness
%! % length, U100 on the same law, and the drag law u*' = sqrt(f/2) U100.
%! kappa = 0.4;
%! cases = {velmoran_test_case('current'), ...
%!          [1 10 0.6 1.5 0 0 0 0 0.0002 0 0 0 2650 35 10], ...   % current ripples
%!          [1 10 0.3 1 0 0 0 0 3e-5 0 0 0 2650 35 10], ...      % mud
%!          [1 10 1.5 2 0 0 0 0 0.0003 0.01 0.1 0 2650 35 10]};  % washed out
%! for k = 1:numel(cases)
%!   in = cases{k}; [Uz, z] = deal(in(3), in(4));
%!   [o1, o2] = velmoran07m(in);
%!   what = sprintf('case %d', k);
%!   hy_close(o2(14) / kappa * log(z / o1(7)), Uz, 1e-6, [what ', U_z']);
%!   hy_close(o2(14) / kappa * log(1 / o1(7)), o1(4), 1e-6, [what ', U100']);
%!   hy_close(o2(10), sqrt(0.5 * o1(2)) * o1(4), 1e-12, [what ', drag law']);
%!   assert(o1(3) == o1(4) && o1(1) == 0, what);
%! end
%! % Mud: the roughness length and drag of the mud parameters, as IN2 sets them.
%! in2 = -999 * ones(1, 30); in2(1) = 1; in2(27) = 0.001; in2(28) = 0.004;
%! [o1, o2] = velmoran07m(cases{3}, zeros(1, 21), [0 0.5 1200], in2);
%! hy_close(o1(7), 0.001, 1e-12, 'mud z0');
%! assert(o1(2), 0.004);

%!test
%! % Waves alone: Swart's friction factor exp(5.213 (kb/A_b)^0.194 - 5.977),
%! % at most 0.28, over one grain diameter (or the given ripple's roughness
%! % where the waves do not reshape the bed), and u*w' = sqrt(fw/2) u_b.
%! swart = @(ab, kb) min(exp(5.213 * (kb / ab)^0.194 - 5.977), 0.28);
%! cases = {[2 8 0 1 0 1 6 0 3e-5 0 0 0 2650 35 10], ...      % mud
%!          [1 10 0 1 0 0.3 8 0 0.0008 0 0 0 2650 35 10], ...  % coarse sand, flat
%!          [1 10 0 1 0 0.1 4 0 0.0002 0 0 0 2650 35 10]};     % below the threshold
%! kb = [30 * 0.0002, 0.0008, 0.0002];
%! for k = 1:numel(cases)
%!   [o1, o2] = velmoran07m(cases{k});
%!   what = sprintf('case %d', k);
%!   hy_close(o1(2), swart(o2(1), kb(k)), 1e-6, [what ', Swart']);
%!   hy_close(o2(11), sqrt(0.5 * o1(2)) * o1(1), 1e-12, [what ', u*w']);
%!   assert(o1(3) == 0 && o1(4) == 0, what);
%! end
%! % Mud under short waves: kb/A_b near 2, the cap.
%! [o1, o2] = velmoran07m([2 0.5 0 1 0 0.025 1 0 3e-5 0 0 0 2650 35 10]);
%! assert(o1(2), 0.28);
%! % Wave ripples of Boyd et al (1988) raise the friction over the grains.
%! [o1, o2] = velmoran07m(velmoran_test_case('waves'));
%! assert(o1(9) > 0 && o2(15) > o2(11));

%!test
%! % Waves and a current (Grant and Madsen 1979): the stresses add as vectors,
%! % u*cw^4 = u*w^4 + 2 u*w^2 u*c^2 cos(phi) + u*c^4, over the grains and over
%! % the total roughness; the log profile above the wave boundary layer passes
%! % through U_z at z; delta = 0.8 u*cw/omega; phi is the acute angle
%! % between the flows.
%! kappa = 0.4;
%! cases = {velmoran_test_case('shelf'), velmoran_test_case('mud'), ...
%!          [1 15 0.4 2 30 1.5 8 100 0.00025 0.01 0.1 0 2650 30 15], ...
%!          [1 20 0.2 1 0 1 8 0 0.0002 0 0 0 2650 35 10], ...
%!          [1 20 0.15 1 0 0.8 8 45 0.0002 0 0 0 2650 35 10], ...
%!          [1 20 0.3 1 0 1 8 90 0.0006 0.02 0.2 0 2650 35 10]};
%! for k = 1:numel(cases)
%!   in = cases{k}; [Uz, z, T] = deal(in(3), in(4), in(7));
%!   [o1, o2] = hy_run(in);
%!   what = sprintf('case %d', k);
%!   A = abs(in(5) - in(8)); acute = min([A, abs(180 - A), 360 - A]) * pi / 180;
%!   hy_close(o2(8), acute, 1e-6, [what ', angle']);
%!   phi = o2(7);
%!   stress_sum = @(uc, uw) uw^4 + 2 * uw^2 * uc^2 * cos(phi) + uc^4;
%!   hy_close(o1(5)^4, stress_sum(o2(10), o2(11)), 1e-4, [what ', skin stresses']);
%!   if in(1) != 7
%!     hy_close(o1(6)^4, stress_sum(o2(14), o2(15)), 1e-4, [what ', total stresses']);
%!     hy_close(o2(14) / kappa * log(z / o2(6)), Uz, 1e-6, [what ', U_z']);
%!     hy_close(o2(9), 0.8 * o1(6) / (2 * pi / T), 1e-6, [what ', delta']);
%!     assert(o1(6) >= o1(5), [what ', ripples and bedload raise the stress']);
%!   end
%! end

%!test
%! % The shelf case against the worked values of its waves and its grain.
%! [o1, o2] = velmoran07m(velmoran_test_case('shelf'));
%! assert(o1(1), 0.5099, 1e-4);
%! assert(o2(1), 0.8115, 1e-4);
%! assert(o2(2), 121.24, 0.01);
%! assert(o1(4), 0.3, 1e-12);        % current given at 1 m
%! assert(o2(3) < o2(4) && o2(4) < o2(5));
%! assert(o1(6) > o1(5));            % bedload roughness raises the stress
%! assert(all(isfinite([o1(1:10), o2(1:16)])));

%!test
%! % Degenerate inputs return at once with zeros, infinities or NaN.
%! bases = {velmoran_test_case('shelf'), velmoran_test_case('current'), velmoran_test_case('waves')};
%! % IN1 element, value
%! edits = [2 0; 2 -1; 2 NaN; 2 1e4; 7 0; 7 -10; 7 NaN; 6 0; 6 -2; 6 NaN; 3 0; 3 -0.3; 3 NaN; ...
%!          4 0; 4 -1; 4 NaN; 10 -0.01; 10 NaN; 10 0.01; 11 -0.1; 11 NaN; 9 0; 9 -2e-4; 9 NaN; ...
%!          13 500; 13 NaN; 5 NaN; 8 1e300];
%! for j = 1:numel(bases)
%!   for k = 1:rows(edits)
%!     in = bases{j};
%!     in(edits(k, 1)) = edits(k, 2);
%!     tic;
%!     [o1, o2] = velmoran07m(in);
%!     t = toc;
%!     what = sprintf('base %d, IN1(%d) = %g', j, edits(k, 1), edits(k, 2));
%!     assert(t < 1, what);
%!     assert(isequal(size(o1), [1 16]) && isequal(size(o2), [1 26]), what);
%!     unusable = any(isnan(in([2 6 7]))) || !(in(2) > 0) || in(6) < 0 || (in(6) > 0 && !(in(7) > 0));
%!     if unusable
%!       assert(all(isnan([o1(1) o2(1:2)])), what);       % a missing or impossible wave input
%!     elseif in(7) == 0 || in(2) == 1e4
%!       assert(isequal([o1(1) o2(1:2)], [0 0 0]), what);   % no wave reaches the bed
%!     end
%!     if in(9) == 0
%!       assert(!isfinite(o1(8)), what);
%!     end
%!   end
%! end

%!test
%! % Reference height below the grain roughness length of 0.22 m gravel: the
%! % wave-current interaction has no solution, and nothing computed from it
%! % is returned as a number.
%! in1 = [1 10 0.4665 0.0117 0 1 6.546 50 0.22 0 0 0 2650 35 10];
%! [o1, o2, o3, o4, o5] = velmoran07m(in1);
%! assert (all (isnan (o1([2:7 11:16]))));
%! assert (all (isfinite (o1([1 8 9 10]))));
%! assert (all (isnan (o2([6 7 9:15 17:24]))));
%! assert (all (isfinite (o2([1:5 8 16 25 26]))));
%! assert (all (isnan (o4(:, 2:3)(:))));
%! assert (size (o5), [7 80]);
%! % The mud option leaves the bed and the water column as given.
%! conc = zeros (1, 21); conc(7:8) = [0.02 0.03];
%! bed = zeros (20, 3); bed(1:2, :) = [0 0.2 150; 0.05 0.6 300];
%! [o1, o2, o3, o4, o5, c, b] = velmoran07m([7 in1(2:15) 600 0], conc, bed);
%! assert (isnan (o1(5)) && isnan (o1(14)));
%! assert (all (isnan (o3)));
%! assert (isequal (c, conc) && isequal (b, bed));
