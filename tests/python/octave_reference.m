function octave_reference(folder, rows, cols, singles)
  % Outputs of the module for the Python tests, as raw doubles (column by
  % column) and text, from inputs written by the tests into FOLDER:
  %   matrix.bin  a rows x cols matrix IN1: [OUT1, OUT2] = velmoran07m(IN1)
  %               into matrix_out1.bin and matrix_out2.bin
  %   single.bin  `singles` calls with seven outputs, each 131 doubles:
  %               nrhs, IN1 count, BEDCHA rows, IN1 (17), CONC (21), BEDCHA
  %               (20 x 3), IN2 (30); all their outputs but OUT5 into
  %               single_out.bin and OUT5 into single_text.txt
  if rows > 0
    f = fopen(fullfile(folder, 'matrix.bin'), 'r');
    in1 = fread(f, [rows, cols], 'double');
    fclose(f);
    [o1, o2] = velmoran07m(in1);
    write_doubles(fullfile(folder, 'matrix_out1.bin'), o1);
    write_doubles(fullfile(folder, 'matrix_out2.bin'), o2);
  end
  if singles > 0
    f = fopen(fullfile(folder, 'single.bin'), 'r');
    calls = fread(f, [131, singles], 'double');
    fclose(f);
    out = fopen(fullfile(folder, 'single_out.bin'), 'w');
    text = fopen(fullfile(folder, 'single_text.txt'), 'w');
    for k = 1:singles
      c = calls(:, k);
      nrhs = c(1);
      in1 = c(4:3 + c(2))';
      conc = c(21:41)';
      bed = reshape(c(42:101), 20, 3);
      bed = bed(1:c(3), :);
      in2 = c(102:131)';
      args = {in1, conc, bed, in2};
      [o1, o2, o3, o4, o5, o6, o7] = velmoran07m(args{1:nrhs});
      fwrite(out, [o1(:); o2(:); o3(:); o4(:); o6(:); o7(:)], 'double');
      for i = 1:size(o5, 1)
        fprintf(text, '%s\n', o5(i, :));
      end
    end
    fclose(out);
    fclose(text);
  end
end

function write_doubles(name, values)
  f = fopen(name, 'w');
  fwrite(f, values, 'double');
  fclose(f);
end
