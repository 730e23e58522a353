% Hydrodynamics through the module: OUT1(1..10) and OUT2(1..16) of each flow
% regime on mud and sand against an independent re-derivation below, and
% degenerate inputs that must return at once.

%!function v = sp(x)
%!  % a constant rounded to single precision, used in double arithmetic
%!  v = double(single(x));
%!endfunction

%!function [ub, ab, L] = hy_waves(H, T, h)
%!  % Linear waves: Newton on coth(kh) - kh/x0 from the deep-water guess.
%!  g = sp(9.81); p = 2 * asin(1);
%!  ub = 0; ab = 0; L = 0;
%!  if T == 0, return; end
%!  L0 = g * (T * T) / (2 * p);
%!  if h / L0 > 2, return; end
%!  w = 2 * p / T; x0 = w * w * h / g; x = x0; step = 1;
%!  while abs(step) >= sp(1e-4)
%!    step = (1 / tanh(x) - x / x0) / (1 / sinh(x)^2 + 1 / x0);
%!    x = x + step;
%!  end
%!  L = L0 * tanh(x); ub = p * H / (T * sinh(x)); ab = ub / w;
%!endfunction

%!function [ws, ucr, ucs, uup] = hy_grain(nu, D, rhos, rho)
%!  % Soulsby settling, three-piece Shields curve, van Rijn suspension.
%!  g = sp(9.81); dl = rhos - rho; W = g * dl * D / rho;
%!  ds = D * ((dl / rho) * g / nu^2)^sp(1/3);
%!  c = sp(10.36);
%!  ws = (sqrt(sp(1.049) * ds^3 + sp(c * c)) - c) * nu / D;
%!  xi = sqrt(dl * g * D^3 / (rho * nu^2)); la = log10(xi);
%!  if xi >= 3000
%!    th = sp(0.045);
%!  elseif xi > 100
%!    th = 10^(sp(0.132) * la - sp(1.804));
%!  else
%!    th = 10^(sp(0.041) * la^2 - sp(0.356) * la - sp(0.977));
%!  end
%!  ucr = sqrt(th * W);
%!  if ds > 1 && ds <= 10, F = 4 / ds; else F = sp(0.4); end
%!  ucs = max(F * ws, ucr);
%!  uup = sqrt(sp(0.413) * (1000 * D)^sp(-0.4) * W);
%!endfunction

%!function r = hy_gm(Uz, z, phi, ub, T, kb)
%!  % Grant and Madsen (1979), with the current-only fallback.
%!  k = sp(0.4); tol = sp(1e-5); w = 2 * (2 * asin(1)) / T;
%!  cmu = 1; fcw = sp(0.01); E = 1;
%!  while E >= tol
%!    z0 = kb / 30; X = cmu * ub / (z0 * w); t = 1;
%!    while t >= tol
%!      s = 4 * sqrt(fcw);
%!      F = log10(X * s) + sp(0.24) * s - sp(1.65) - 1 / s;
%!      G = 1 / s^2 + sp(0.24) + 1 / (s * log(10));
%!      s = s - F / G; fn = (s / 4)^2; t = abs(fn / fcw - 1); fcw = fn;
%!    end
%!    uw = sqrt(0.5 * cmu * fcw * ub^2); ucw = sqrt(cmu) * uw; delta = sp(0.8) * ucw / w;
%!    if z0 >= delta
%!      u100 = Uz * log(30 / kb) / log(30 * z / kb); uc = sqrt(sp(0.003) * u100^2);
%!      kb = 30 * z * exp(-k * Uz / uc);
%!      r = struct('z0c', kb / 30, 'fcw', sp(0.006), 'top', u100, 'phi', 0, 'u100', u100, ...
%!                 'uc', uc, 'uw', 0, 'ucw', uc, 'delta', delta, 'kb', kb);
%!      return;
%!    end
%!    a = log(delta / z0) / ucw; b = log(z / delta);
%!    uc = (sqrt(b^2 + 4 * a * k * Uz) - b) / (2 * a); z0c = delta * exp(-a * uc);
%!    mu = (uc / uw)^2; cn = sqrt(1 + 2 * mu * cos(phi) + mu^2);
%!    E = abs(cn / cmu - 1); cmu = cn;
%!  end
%!  if delta > 1, u100 = (uc / ucw) * (uc / k) * log(1 / z0); else u100 = (uc / k) * log(1 / z0c); end
%!  r = struct('z0c', z0c, 'fcw', fcw, 'top', (uc / k) * log(delta / z0c), 'phi', phi, ...
%!             'u100', u100, 'uc', uc, 'uw', uw, 'ucw', ucw, 'delta', delta, 'kb', kb);
%!endfunction

%!function q = hy_ripples(nu, e0, l0, uc, uw, ucw, ucr, uup, D, rho, rhos, kbase)
%!  % Combined-flow ripple regimes, crest factor, bedload layer, roughness.
%!  g = sp(9.81); s = rhos / rho; S = D * sqrt((s - 1) * g * D) / (4 * nu);
%!  thcr = ucr^2 / ((s - 1) * g * D);
%!  q.ubf = sqrt(sp(1.8) * thcr * S^sp(0.6) * (s - 1) * g * D);
%!  eta = e0; lam = l0; sig = 0;
%!  if l0 > 0, sig = e0 / l0; end
%!  if D < sp(0.0005)
%!    F = 1;
%!    if e0 != 0 && ucw < uup, F = 1 / (1 - sp(3.14) * e0 / l0); end
%!    if ucw * F >= ucr
%!      if ucw < ucr
%!        sig = sp(0.11); eta = D * (sp(19.59) * ucw / ucr + sp(20.92)); lam = eta / sig;
%!      end
%!      if ucr <= ucw && ucw < q.ubf
%!        if uw / uc < 1.25
%!          sig = sp(0.12); eta = D * (sp(22.15) * ucw / ucr + sp(6.38));
%!        else
%!          sig = sp(0.15); eta = D * (sp(27.14) * ucw / ucr + sp(16.36));
%!        end
%!        lam = eta / sig;
%!      end
%!      if q.ubf <= ucw && ucw < uup
%!        lam = 530 * D; sig = (1 - ucw / uup) * sp(0.15) / (1 - q.ubf / uup); eta = lam * sig;
%!      end
%!      if ucw >= uup, eta = 0; lam = 0; sig = 0; end
%!    end
%!  end
%!  q.eta = eta; q.lam = lam; q.F = 1;
%!  if eta != 0 && lam != 0, q.F = 1 / (1 - sp(3.14) * eta / lam); end
%!  q.crest = ucw * q.F; q.hb = 0;
%!  if ucw >= ucr
%!    q.hb = sp(2.9) * D * (ucw^2 / ((s - 1) * g * D) - thcr)^0.75;
%!    if q.hb > 10 * D, q.hb = 10 * D; end
%!  end
%!  q.kb = sp(27.7) * eta * sig + kbase;
%!endfunction

%!function [u100, us] = hy_log(Uz, z, kb)
%!  us = sp(0.4) * Uz / log(30 * z / kb); u100 = (us / sp(0.4)) * log(30 / kb);
%!endfunction

%!function f = hy_swart(ab, kb)
%!  f = min(exp(sp(5.213) * (kb / ab)^sp(0.194) - sp(5.977)), 0.28);
%!endfunction

%!function [o1, o2] = hy_expected(in1, rho, mu)
%!  % OUT1(1..10) and OUT2(1..16) of one case, the cohesive defaults Z0COH
%!  % = 0.0002 and FCWCOH = 0.0022.
%!  opt = fix(in1(1)); h = in1(2); Uz = in1(3); z = in1(4); H = in1(6); T = in1(7);
%!  D = in1(9); e0 = in1(10); l0 = in1(11); rhos = in1(13); nu = mu / rho;
%!  [ub, ab, L] = hy_waves(H, T, h);
%!  ws = 0; ucr = 0; ucs = 0; uup = 0;
%!  if opt != 7, [ws, ucr, ucs, uup] = hy_grain(nu, D, rhos, rho); end
%!  % BoundaryLayerState fields 1 to 11
%!  b = zeros(1, 11); b(11) = 1;
%!  skin = 0; total = 0; eta = e0; lam = l0;
%!  mud = D <= sp(6.3e-5); coarse = D >= sp(0.0005);
%!  if ub < sp(0.01)
%!    if mud
%!      kb = 30 * 0.0002; f = 0.0022;
%!    elseif e0 == 0
%!      kb = 2.5 * D; f = sp(0.0026);
%!    else
%!      kb = sp(27.7) * e0^2 / l0; f = sp(0.006);
%!    end
%!    [u100, b(9)] = hy_log(Uz, z, kb);
%!    us = sqrt(0.5 * f * u100^2); B = 1;
%!    while B >= sp(1e-4)
%!      if us < ucr || coarse || mud, eta = e0; lam = l0; break; end
%!      if us >= uup
%!        eta = 0; lam = 0; kb = 30 * z * exp(-sp(0.4) * Uz / us); f = sp(0.0026);
%!      else
%!        lam = 1000 * D; eta = sp(0.00074) * (100 * lam)^sp(1.19);
%!        kb = sp(27.7) * eta^2 / lam; f = sp(0.006);
%!      end
%!      [u100, b(9)] = hy_log(Uz, z, kb);
%!      un = sqrt(0.5 * f * u100^2); B = abs(us / un - 1);
%!      if un >= uup || (us == 0 && un == 0), B = sp(1e-5); end
%!      us = un;
%!    end
%!    b(5) = us; top = u100; z0 = kb / 30;
%!  elseif Uz == 0
%!    if mud, kb = 30 * 0.0002; else kb = D; end
%!    f = hy_swart(ab, kb); b(6) = sqrt(0.5 * f * ub^2);
%!    if b(6) < ucr || coarse || mud
%!      eta = e0; lam = l0;
%!    else
%!      eta = 0; lam = 0; kb = 2.5 * D;
%!      if b(6) < uup
%!        lam = 557 * ab * (ub * ab / nu)^sp(-0.68); eta = sp(0.00074) * (100 * lam)^sp(1.19);
%!        kb = sp(27.7) * eta^2 / lam;
%!      end
%!      f = hy_swart(ab, kb); b(10) = sqrt(0.5 * f * ub^2);
%!    end
%!    b(4) = sp(0.8) * b(10) / (2 * pi / T); top = 0; u100 = 0; z0 = kb / 30;
%!  else
%!    A = abs(in1(5) - in1(8)); m = min([A, abs(180 - A), 360 - A]);
%!    b(3) = m * sp(asin(1)) / 90;
%!    if mud, kb0 = 30 * 0.0002; else kb0 = 2.5 * D; end
%!    r = hy_gm(Uz, z, b(3), ub, T, kb0);
%!    f = r.fcw; skin = r.ucw; b(5) = r.uc; b(6) = r.uw;
%!    if mud
%!      b(7) = skin;
%!    else
%!      q = hy_ripples(nu, e0, l0, r.uc, r.uw, r.ucw, ucr, uup, D, rho, rhos, 0);
%!      r = hy_gm(Uz, z, b(3), ub, T, 2.5 * D + 180 * q.hb);
%!      b(8) = r.ucw;
%!      q = hy_ripples(nu, e0, l0, r.uc, r.uw, r.ucw, ucr, uup, D, rho, rhos, r.kb);
%!      r = hy_gm(Uz, z, b(3), ub, T, q.kb);
%!      eta = q.eta; lam = q.lam; b(7) = q.crest; b(9) = r.uc; b(10) = r.uw; b(11) = q.F;
%!      total = r.ucw;
%!    end
%!    b(1) = r.z0c; b(2) = r.phi; b(4) = r.delta; top = r.top; u100 = r.u100; z0 = r.kb / 30;
%!  end
%!  % a combined shear velocity left 0 takes the larger component
%!  if total == 0, total = max(b(9), b(10)); end
%!  if skin == 0, skin = max(b(5), b(6)); end
%!  o1 = [ub, f, top, u100, skin, total, z0, ws, eta, lam];
%!  o2 = [ab, L, ucr, ucs, uup, b];
%!endfunction

%!test
%! % One case of each regime on sand and on mud.
%! cases = { ...
%!   'combined, sand', velmoran_test_case('shelf'); ...
%!   'current, sand', velmoran_test_case('current'); ...
%!   'waves, sand', velmoran_test_case('waves'); ...
%!   'combined, mud (IOPT1 7)', velmoran_test_case('mud'); ...
%!   'current, mud', [1 10 0.3 1 0 0 0 0 3e-5 0 0 0 2650 35 10]; ...
%!   'waves, mud', [2 8 0 1 0 1 6 0 3e-5 0 0 0 2650 35 10]; ...
%!   'oblique, given ripple', [1 15 0.4 2 30 1.5 8 100 0.00025 0.01 0.1 0 2650 30 15]; ...
%!   'current ripples', [1 10 0.6 1.5 0 0 0 0 0.0002 0 0 0 2650 35 10]; ...
%!   'wave ripples', [1 10 0 1 0 1 8 0 0.0002 0.005 0.08 0 2650 35 10]; ...
%!   'combined, break-off ripples', [1 20 0.2 1 0 1 8 0 0.0002 0 0 0 2650 35 10]; ...
%!   'combined at 45 degrees, ripples', [1 20 0.15 1 0 0.8 8 45 0.0002 0 0 0 2650 35 10]; ...
%!   'combined, equilibrium ripples of waves', [1 20 0.12 1 0 0.75 7 0 0.0002 0 0 0 2650 35 10]; ...
%!   'combined, equilibrium ripples of the current', [1 20 0.25 1 0 0.4 7 0 0.0002 0 0 0 2650 35 10]; ...
%!   'combined, no transport', [1 20 0.1 1 0 0.7 7 45 0.0003 0 0 0 2650 35 10]; ...
%!   'combined, coarse sand', [1 20 0.3 1 0 1 8 90 0.0006 0.02 0.2 0 2650 35 10]};
%! for k = 1:rows(cases)
%!   in = cases{k, 2};
%!   if in(1) == 7
%!     [o1, o2] = velmoran07m(in, zeros(1, 21), [0 0.5 1200]);
%!   else
%!     [o1, o2] = velmoran07m(in);
%!   end
%!   [e1, e2] = hy_expected(in, o2(25), o2(26));
%!   assert(o1(1:10), e1, -1e-9);
%!   assert(o2([1:11 13:16]), e2([1:11 13:16]), -1e-9);
%!   % crest shear velocity: that of the boundary layer, or, once the
%!   % wave-cycle timing has run, crest amplification times the skin value
%!   crest = [e2(12), e2(16) * e1(5)];
%!   assert(any(abs(o2(12) - crest) <= 1e-9 * abs(crest)), cases{k, 1});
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
