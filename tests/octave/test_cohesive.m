% The mud algorithm through the module: a bed and water column advanced in
% time by feeding OUT6 and OUT7 back, and one full cohesive case on mud.

%!function m = finite_mass(bed)
%!  % Dry mass of the layers above the top of the lowest one (kg/m^2).
%!  k = layer_count(bed);
%!  m = 0;
%!  for r = 1:k-1
%!    m = m + 0.5 * (bed(r, 3) + bed(r + 1, 3)) * (bed(r + 1, 1) - bed(r, 1));
%!  end
%!endfunction

%!function k = layer_count(bed)
%!  k = find(bed(2:end, 1) == 0, 1);
%!  if isempty(k)
%!    k = rows(bed);
%!  end
%!endfunction

%!function g = bed_mass_gain(before, after, lowering)
%!  % Mass gained by the bed when its surface moved down by `lowering`; below
%!  % the finite layers lies the uniform lowest layer of unchanged density.
%!  kb = layer_count(before);
%!  ka = layer_count(after);
%!  assert(after(ka, 3), before(kb, 3));
%!  g = finite_mass(after) - finite_mass(before) + ...
%!      before(kb, 3) * ((before(kb, 1) - lowering) - after(ka, 1));
%!endfunction

%!test
%! % Imposed stress over a day and a half of 12 h tides, then a day of
%! % slack water; 600 s steps, 10 m of water, consolidation on. The lowest layer (500 kg/m^3) is denser than
%! % the equilibrium density, so the whole budget lies in the finite layers,
%! % the column and the exchange with the lowest layer.
%! in1 = velmoran_test_case('stress');
%! h = in1(2);
%! in2 = [1, -999 * ones(1, 28), 1];
%! in2_off = in2;
%! in2_off(30) = 0;
%! conc = zeros(1, 21);
%! conc(8:14) = 0.05;
%! bed = [0 0.08 120; 0.02 0.15 200; 0.1 0.4 350; 0.3 1.0 500];
%! bed(20, :) = 0;
%! steps = 252;
%! eroding = 0; depositing = 0; compacting = 0; most_layers = 0;
%! for n = 1:steps
%!   in1(3) = 0.02 + 0.4 * sin(2 * pi * n / 72)^2 * (n <= 108);
%!   [o1, o2, o3, ~, ~, c2, b2] = velmoran07m(in1, conc, bed, in2);
%!   [~, ~, o3_off, ~, ~, ~, b2_off] = velmoran07m(in1, conc, bed, in2_off);
%!   assert(size(c2), [1 21]);
%!   assert(size(b2), [20 3]);
%!   assert(all(isfinite(c2)) && all(isfinite(b2(:))));
%!   assert(o3(5), sum(c2), 1e-15);
%!   assert(o1(5), sqrt(in1(3) / o2(25)), 1e-15);
%!   assert(o1(14), 0);
%!   column_gain = (sum(c2) - sum(conc)) * h;
%!   bed_gain = bed_mass_gain(bed, b2, o3(3));
%!   assert(abs(column_gain + bed_gain) <= 1e-12 * (finite_mass(bed) + sum(conc) * h));
%!   % The net exchange with the bed is the net erosion rate over the step.
%!   assert(o3(4) * in1(16), column_gain, 1e-11 * (1 + abs(column_gain)));
%!   eroding = eroding + (o3(4) > 0);
%!   depositing = depositing + (o3(4) < 0);
%!   compacting = compacting + (o3(3) > o3_off(3));
%!   most_layers = max(most_layers, layer_count(b2));
%!   conc = c2;
%!   bed = b2;   % the next call runs the gateway's check of the bed on it
%! end
%! velmoran07m(velmoran_test_case('shelf'), conc, bed);   % still accepted
%! assert(eroding > 10);
%! assert(depositing > 10);
%! assert(compacting > 100);
%! assert(most_layers == 20);   % the full table merged to lay new layers

%!test
%! % The full cohesive case on mud: the boundary layer gives the skin shear
%! % velocity; the step erodes a soft surface and settles the fast flocs.
%! in1 = velmoran_test_case('mud');
%! in1(5) = 30;
%! h = in1(2);
%! conc = zeros(1, 21);
%! conc(15:21) = 0.02;
%! bed = [0 0.02 150; 0.01 0.3 300; 0.1 1.0 500];
%! [o1, o2, o3, o4, o5, c2, b2] = velmoran07m(in1, conc, bed);
%! u = o1(5);
%! assert(u > 0);
%! % Drag reduction by the suspended mud (CDRAGRED -0.0893), no ULVA.
%! assert(o3(1), u^2 * o2(25) * exp(-0.0893 * sum(conc)), 1e-15);
%! assert(o3(2), 0);
%! assert(o1(16), 30);
%! assert(o1(14), ((o3(5) + sum(conc)) * 0.5) * h * o1(4), 1e-15);
%! assert([o1(8), o1(11:13), o1(15), o2(3:5), o2(17:24)], zeros(1, 16));
%! assert(o4, zeros(12, 3));
%! column_gain = (sum(c2) - sum(conc)) * h;
%! bed_gain = bed_mass_gain([bed; zeros(17, 3)], b2, o3(3));
%! assert(abs(column_gain + bed_gain) <= 1e-12 * (finite_mass(bed) + sum(conc) * h));
%! % About 2.4 Pa against 0.02 Pa at the surface: the eroded mud enters the
%! % column centred on a slow class, the fast flocs settle onto the bed.
%! assert(o3(1) > 1);
%! assert(sum(c2(1:14)) > 0.3);
%! assert(c2(21) < conc(21));
%! assert(b2(1, 3), 50);
%! velmoran07m(velmoran_test_case('shelf'), c2, b2);   % the bed is still accepted
