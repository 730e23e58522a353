function velmoran_example_caption(h, lines)
% VELMORAN_EXAMPLE_CAPTION  Describes the case at the top of an example figure.
%   velmoran_example_caption(H, LINES) writes the cell array of strings
%   LINES, one under the other and centred, in the top 10 % of the figure H
%   (keep the panels below it). Call it after the last subplot, which would
%   delete an axes that overlaps its panel.
  ax = axes('parent', h, 'position', [0 0.895 1 0.105], 'visible', 'off');
  n = numel(lines);
  for k = 1:n
    text(0.5, 1 - (k - 0.5) / n, lines{k}, 'parent', ax, 'units', 'normalized', ...
         'horizontalalignment', 'center', 'verticalalignment', 'middle', 'fontsize', 12);
  end
end
