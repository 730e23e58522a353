function in1 = velmoran_test_case(name)
% Input vectors of a few reference cases, shared by the Octave tests.
%   shelf   combined waves and current on fine sand (IOPT1 = 1)
%   current a current alone on fine sand
%   waves   waves alone on fine sand
%   mud     combined flow on mud (IOPT1 = 7, 17 elements)
%   stress  imposed bed shear stress on mud (IOPT1 = 10, 17 elements)
  switch name
    case 'shelf'
      in1 = [1 20 0.3 1 0 2 10 0 0.0002 0 0 0 2650 35 10];
    case 'current'
      in1 = [1 10 0.5 1 30 0 0 0 0.0002 0 0 0 2650 35 10];
    case 'waves'
      in1 = [1 10 0 1 0 1.5 8 0 0.0002 0 0 0 2650 35 10];
    case 'mud'
      in1 = [7 10 0.3 1 0 1 8 0 0.00003 0 0 0 2650 35 10 600 0];
    case 'stress'
      in1 = [10 10 0.1 1 0 0 0 0 0.00003 0 0 0 2650 35 10 600 0];
    otherwise
      error('unknown case %s', name);
  end
end
