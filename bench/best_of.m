function t = best_of(f, reps)
% BEST_OF  The shortest of REPS wall-clock timings of F(), in seconds: on a
% shared machine the least disturbed run is the nearest to the cost itself.
  t = inf;
  for k = 1:reps
    tic; f(); t = min(t, toc);
  end
end
