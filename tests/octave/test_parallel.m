% A matrix IN1 runs its rows on worker threads: the same bits for every
% thread count, and a cohesive row still ends the call with no output.

%!function m = random_rows(n, seed)
%!  rand('seed', seed);
%!  opts = [0 1 2 3 4 5 6 8 9 -1 2.9];
%!  m = zeros(n, 15);
%!  m(:, 1) = opts(randi(numel(opts), n, 1));
%!  m(:, 2) = 0.5 + 40 * rand(n, 1);
%!  m(:, 3) = 1.2 * rand(n, 1) .* (rand(n, 1) > 0.25);
%!  m(:, 4) = 0.2 + 2 * rand(n, 1);
%!  m(:, 5) = 360 * rand(n, 1);
%!  m(:, 6) = 4 * rand(n, 1) .* (rand(n, 1) > 0.25);
%!  m(:, 7) = (2 + 14 * rand(n, 1)) .* (rand(n, 1) > 0.2);
%!  m(:, 8) = 360 * rand(n, 1);
%!  mud = rand(n, 1) < 0.3;
%!  m(:, 9) = mud * 3e-5 + ~mud .* (6e-5 + 0.003 * rand(n, 1));
%!  m(:, 10) = 0.02 * rand(n, 1) .* (rand(n, 1) > 0.5);
%!  m(:, 11) = 0.15;
%!  m(:, 12) = 10 * rand(n, 1) - 5;
%!  m(:, 13) = 2650;
%!  m(:, 14) = 35 * rand(n, 1);
%!  m(:, 15) = 25 * rand(n, 1);
%!endfunction

%!test
%! m = random_rows(4000, 3);
%! old = getenv('VELMORAN_THREADS');
%! setenv('VELMORAN_THREADS', '1');
%! [a1, a2] = velmoran07m(m);
%! for t = {'2', '5', ''}
%!   if isempty(t{1})
%!     unsetenv('VELMORAN_THREADS');   % the machine's core count
%!   else
%!     setenv('VELMORAN_THREADS', t{1});
%!   end
%!   [b1, b2] = velmoran07m(m);
%!   assert(isequaln(a1, b1), ['OUT1 differs at ' t{1}]);
%!   assert(isequaln(a2, b2), ['OUT2 differs at ' t{1}]);
%! end
%! setenv('VELMORAN_THREADS', old);
%! % Row r of the matrix is the single case of row r.
%! for r = [1 999 2500 4000]
%!   [o1, o2] = velmoran07m(m(r, :));
%!   assert(isequaln(a1(r, :), o1));
%!   assert(isequaln(a2(r, :), o2));
%! end

%!test
%! m = random_rows(3000, 5);
%! m(2999, 1) = 10;
%! clear a1;
%! try
%!   a1 = velmoran07m(m);
%! catch err
%!   assert(err.message, 'velmoran07m: For the cohesive sediment algorithm IN1 cannot be an matrix');
%! end
%! assert(~exist('a1', 'var'));
