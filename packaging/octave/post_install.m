function post_install(desc)
% Octave's pkg puts m-files and compiled files in two folders; help for a
% MEX file is the m-file of the same name in the folder of the MEX file, so
% the help text moves next to the module.
  help_file = fullfile(desc.dir, 'velmoran07m.m');
  found = [dir(fullfile(desc.dir, '*', 'velmoran07m.mex')); ...
           dir(fullfile(desc.archprefix, '*', 'velmoran07m.mex'))];
  if isempty(found) || ~exist(help_file, 'file')
    return;
  end
  movefile(help_file, fullfile(found(1).folder, 'velmoran07m.m'));
end
