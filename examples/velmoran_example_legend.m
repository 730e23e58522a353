function velmoran_example_legend(ax, handles, labels, rows)
% VELMORAN_EXAMPLE_LEGEND  A legend in rows just above a panel of an example figure.
%   velmoran_example_legend(AX, HANDLES, LABELS, ROWS) draws, above the
%   axes AX, a sample of each line of the line handles HANDLES with its
%   text from the cell array LABELS, in ROWS rows (default 1) of equal
%   columns across the width of AX (of all of them, for a vector of axes
%   side by side). The legend is outside the data and takes none of the
%   panel's width; it starts right of the panel letter of
%   velmoran_example_axes. It is drawn as lines and text of an axes of its
%   own, so it looks the same with every graphics toolkit. Call it after
%   the last subplot and the last change of the position of AX.
  if nargin < 4
    rows = 1;
  end
  h = get(ax(1), 'parent');
  figure_size = get(h, 'position');
  row_height = 24 / figure_size(4);                 % figure units, for 13 pt text
  p = get(ax(1), 'position');
  for k = 2:numel(ax)
    q = get(ax(k), 'position');
    right = max(p(1) + p(3), q(1) + q(3));
    p(1) = min(p(1), q(1));
    p(3) = right - p(1);
  end
  left = p(1) + 50 / figure_size(3);                % clear of '(a)'
  box = [left, p(2) + p(4) + 0.004, p(1) + p(3) - left, rows * row_height];
  lax = axes('parent', h, 'position', box, 'visible', 'off', 'xlim', [0 1], 'ylim', [0 1]);
  n = numel(handles);
  columns = ceil(n / rows);
  sample = 40 / (box(3) * figure_size(3));          % 40 pixels of line
  for k = 1:n
    column = mod(k - 1, columns);
    row = floor((k - 1) / columns);
    x = column / columns;
    y = 1 - (row + 0.5) / rows;
    line([x, x + sample], [y, y], 'parent', lax, 'color', get(handles(k), 'color'), ...
         'linestyle', get(handles(k), 'linestyle'), 'linewidth', get(handles(k), 'linewidth'));
    marker = get(handles(k), 'marker');
    if ~strcmp(marker, 'none')
      line(x + sample / 2, y, 'parent', lax, 'color', get(handles(k), 'color'), 'linestyle', 'none', ...
           'marker', marker, 'markersize', get(handles(k), 'markersize'), ...
           'markerfacecolor', get(handles(k), 'markerfacecolor'));
    end
    text(x + sample * 1.25, y, labels{k}, 'parent', lax, 'verticalalignment', 'middle', ...
         'horizontalalignment', 'left', 'fontsize', 12);
  end
end
