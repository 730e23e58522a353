# Installs the build into PREFIX (emptied first), then builds the C program
# and, with FC, the Fortran program against the installed library with
# `pkg-config --cflags --libs velmoran` alone, runs them, and with PYTHON
# checks the Fortran program's results against the Python package.
# cmake -DBUILD_DIR= -DPREFIX= -DLIBDIR= -DCC= -DC_TEST= [-DFC= -DFORTRAN_TEST=
#       [-DPYTHON= -DPYTHONPATH= -DFORTRAN_CHECK=]] -P check_installed.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/install_into_prefix.cmake)
foreach(f include/velmoran.h include/velmoran_sizes.h ${LIBDIR}/pkgconfig/velmoran.pc ${LIBDIR}/cmake/velmoran/velmoranConfig.cmake)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

set(ENV{PKG_CONFIG_PATH} ${PREFIX}/${LIBDIR}/pkgconfig)
set(ENV{LD_LIBRARY_PATH} ${PREFIX}/${LIBDIR})
execute_process(COMMAND pkg-config --cflags --libs velmoran RESULT_VARIABLE rc
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not find velmoran")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
set(work ${PREFIX}/check)
file(MAKE_DIRECTORY ${work})

function(build_and_run compiler source program)
  execute_process(COMMAND ${compiler} ${ARGN} -o ${work}/${program} ${source} ${flags}
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} does not build with pkg-config's flags:\n${err}")
  endif()
  execute_process(COMMAND ${work}/${program} WORKING_DIRECTORY ${work} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()

build_and_run(${CC} ${C_TEST} check_c -std=c99 -Wall -Wextra -pedantic -Werror)

# The same program through find_package(velmoran).
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/find_package -B ${work}/cmake-user
                        -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_C_COMPILER=${CC} -DC_TEST=${C_TEST}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "find_package(velmoran) fails:\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${work}/cmake-user RESULT_VARIABLE rc OUTPUT_QUIET
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program does not build with velmoran::velmoran:\n${err}")
endif()
execute_process(COMMAND ${work}/cmake-user/check_c_cmake RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the find_package build failed (${rc}):\n${out}\n${err}")
endif()
if(FC)
  build_and_run(${FC} ${FORTRAN_TEST} check_fortran -std=f2008 -Wall)
  if(PYTHON)
    set(ENV{PYTHONPATH} ${PYTHONPATH})
    execute_process(COMMAND ${PYTHON} ${FORTRAN_CHECK} ${work} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the Fortran program's results differ from the Python package's:\n${out}\n${err}")
    endif()
    message(STATUS "${out}")
  endif()
endif()
