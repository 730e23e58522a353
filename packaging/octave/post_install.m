function post_install(desc)
% Octave's pkg puts m-files and compiled files in two folders; help for a
% MEX file is the m-file of the same name in the folder of the MEX file, so
% each help text moves next to its module.
  for name = {'velmoran07m', 'velmoran07m_cases', 'velmoran07m_steps'}
    help_file = fullfile(desc.dir, [name{1} '.m']);
    found = [dir(fullfile(desc.dir, '*', [name{1} '.mex'])); ...
             dir(fullfile(desc.archprefix, '*', [name{1} '.mex']))];
    if isempty(found) || ~exist(help_file, 'file')
      continue;
    end
    movefile(help_file, fullfile(found(1).folder, [name{1} '.m']));
  end
end
