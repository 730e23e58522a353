function velmoran_example_print(h, file)
% VELMORAN_EXAMPLE_PRINT  Writes an example figure to a PNG file and closes it.
%   velmoran_example_print(H, FILE) prints the figure H into FILE in the
%   current folder, at the size in pixels of its 'position', closes it and
%   tells where the file is. Octave's gnuplot toolkit (used without a
%   display) prints through gnuplot's cairo terminal, which draws the line
%   widths and dash patterns that are asked for; the plain png terminal
%   draws most lines one pixel wide.
  position = get(h, 'position');
  if exist('OCTAVE_VERSION', 'builtin') && strcmp(graphics_toolkit(h), 'gnuplot')
    % The cairo terminal takes the paper size at 72 pixels an inch.
    set(h, 'paperunits', 'inches', 'paperposition', [0 0 position(3:4)] / 72);
    print(h, file, '-dpngcairo');
  else
    print(h, file, '-dpng', '-r100');
  end
  close(h);
  fprintf('\nwrote %s\n', fullfile(pwd, file));
end
