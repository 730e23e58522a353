function h = velmoran_example_figure(width, height)
% VELMORAN_EXAMPLE_FIGURE  A figure for the example scripts, with or without a display.
%   H = velmoran_example_figure(WIDTH, HEIGHT) opens a figure of about
%   WIDTH x HEIGHT pixels whose print at -r100 is WIDTH x HEIGHT pixels.
%   Without a display (octave-cli, a CI machine, a remote shell) Octave
%   draws it unseen with gnuplot, which writes PNG files without any window
%   system; the gnuplot program must be installed (Debian: gnuplot-nox).
%   With a display, and in MATLAB, the figure is shown as usual.
  visible = 'on';
  use_gnuplot = false;
  if exist('OCTAVE_VERSION', 'builtin')
    if ~have_window_system()
      visible = 'off';
      use_gnuplot = true;
      if isempty(file_in_path(getenv('PATH'), gnuplot_binary()))
        error(['velmoran_example_figure: without a display the examples plot with ' ...
               'gnuplot, which is not installed (Debian: apt-get install gnuplot-nox)']);
      end
    end
  elseif ~usejava('desktop')
    visible = 'off';
  end
  if use_gnuplot
    % gnuplot is the toolkit that prints without a window system. Octave
    % warns, when it first loads it, that it is not its first choice for
    % interactive work, which does not apply without a display.
    warning('off', 'Octave:gnuplot-graphics');
  end
  % Text of a size that stays legible when the figure is printed a column
  % or a page wide.
  h = figure('visible', visible, 'color', 'w', 'position', [100 100 width height], ...
             'paperunits', 'inches', 'paperposition', [0 0 width height] / 100, ...
             'defaultaxesfontsize', 13, 'defaulttextfontsize', 13, 'defaultlinelinewidth', 2);
  if use_gnuplot
    graphics_toolkit(h, 'gnuplot');
  end
end
