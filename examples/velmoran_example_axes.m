function velmoran_example_axes(ax, letter)
% VELMORAN_EXAMPLE_AXES  The look of a panel of the example figures.
%   velmoran_example_axes(AX, LETTER) gives the axes AX a light grid, a box
%   and the panel letter LETTER, e.g. 'a', written '(a)' above its top left
%   corner, outside the data.
  set(ax, 'box', 'on', 'linewidth', 1, 'gridcolor', [0.82 0.82 0.82], 'gridalpha', 1, ...
      'gridlinestyle', '-', 'layer', 'bottom');
  grid(ax, 'on');
  text(0, 1.06, ['(' letter ')'], 'parent', ax, 'units', 'normalized', 'fontsize', 14, ...
       'fontweight', 'bold', 'horizontalalignment', 'right', 'verticalalignment', 'bottom');
end
