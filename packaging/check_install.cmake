# Installs the build into PREFIX (emptied first) and checks that a user finds
# everything there: the command, the module with its help, the self-check,
# the examples, the licence and the citation file.
# cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=bin -DMODULE_DIR=share/velmoran07m
#       [-DOCTAVE=octave-cli] -P check_install.cmake
include(${CMAKE_CURRENT_LIST_DIR}/install_into_prefix.cmake)

set(expected ${BINDIR}/velmoran07 ${MODULE_DIR}/velmoran07m.m ${MODULE_DIR}/velmoran07m_cases.m
    ${MODULE_DIR}/velmoran07m_steps.m ${MODULE_DIR}/examples/tidal_cycle.m
    ${MODULE_DIR}/LICENSE ${MODULE_DIR}/CITATION.cff ${MODULE_DIR}/velmoran07m_selfcheck.m)
if(OCTAVE)
  list(APPEND expected ${MODULE_DIR}/velmoran07m.mex ${MODULE_DIR}/velmoran07m_cases.mex
       ${MODULE_DIR}/velmoran07m_steps.mex)
endif()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/${BINDIR}/velmoran07 --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "velmoran07 version 0.91\n")
  message(FATAL_ERROR "installed velmoran07 --version: ${rc} '${out}'")
endif()

if(OCTAVE)
  # What the README tells a user to do: add the one folder to the path.
  set(dir ${PREFIX}/${MODULE_DIR})
  execute_process(
    COMMAND ${OCTAVE} --no-gui --no-window-system --quiet --norc --eval
            "addpath('${dir}'); printf('%s\\n', velmoran07m()); printf('%s\\n', which('velmoran07m')); velmoran07m_selfcheck(); help velmoran07m"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^version 0\\.91\n${dir}/velmoran07m\\.mex\nvelmoran07m self-check: [0-9]+ checks passed.*VELMORAN07M  Sediment transport")
    message(FATAL_ERROR "the installed module from Octave: ${rc}\n${out}\n${err}")
  endif()
endif()
message(STATUS "installed tree in ${PREFIX} is complete")
