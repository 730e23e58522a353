# Installs the build into PREFIX (emptied first), then builds the C program
# and, with FC, the Fortran program against the installed library with
# pkg-config alone, runs them, and with PYTHON checks the Fortran program's
# results against the Python package. The C program is built twice more:
# fully static with `pkg-config --static` and through find_package. The
# Fortran program is built with the installed .mod (fflags) and again with
# the module compiled from its installed source. With BMI_DRIVERS, the BMI
# library's drivers (bmi/tests/drivers) are built from the prefix alone: C
# and C++ open libvelmoran_bmi.so.0 by its name, Fortran uses the installed
# modules and then the modules built from their installed sources; all
# write the same answers (compare_drivers.cmake, with Python's).
# cmake -DBUILD_DIR= -DPREFIX= -DLIBDIR= -DCC= -DC_TEST= [-DFC= -DFORTRAN_TEST=
#       [-DPYTHON= -DPYTHONPATH= -DFORTRAN_CHECK=] [-DSECOND_FC=]]
#       [-DCXX= -DBMI_DRIVERS= -DBMI_DATA=] -P check_installed.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/install_into_prefix.cmake)
foreach(f include/velmoran.h include/velmoran_sizes.h include/velmoran_version.h
          ${LIBDIR}/libvelmoran.a ${LIBDIR}/libvelmoran.so.0
          ${LIBDIR}/pkgconfig/velmoran.pc ${LIBDIR}/cmake/velmoran/velmoranConfig.cmake)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# The include folder once in the imported target.
file(READ ${PREFIX}/${LIBDIR}/cmake/velmoran/velmoranTargets.cmake targets)
string(REGEX MATCH "INTERFACE_INCLUDE_DIRECTORIES \"([^\"]*)\"" found "${targets}")
if(NOT CMAKE_MATCH_1 STREQUAL "\${_IMPORT_PREFIX}/include")
  message(FATAL_ERROR "velmoran::velmoran's include folders: '${CMAKE_MATCH_1}', not the include folder once")
endif()
# The package version file: under 0.x only the same minor version, since
# every minor release of 0.x may change the ABI.
function(version_compatible wanted result)
  string(REPLACE "." ";" numbers ${wanted})
  list(GET numbers 0 PACKAGE_FIND_VERSION_MAJOR)
  list(GET numbers 1 PACKAGE_FIND_VERSION_MINOR)
  set(PACKAGE_FIND_VERSION ${wanted})
  set(PACKAGE_FIND_VERSION_COUNT 2)
  set(CMAKE_SIZEOF_VOID_P 8)
  include(${PREFIX}/${LIBDIR}/cmake/velmoran/velmoranConfigVersion.cmake)
  set(${result} "${PACKAGE_VERSION_COMPATIBLE}" PARENT_SCOPE)
endfunction()
file(STRINGS ${PREFIX}/${LIBDIR}/pkgconfig/velmoran.pc version_line REGEX "^Version: ")
string(REGEX REPLACE "^Version: ([0-9]+)\\.([0-9]+).*" "\\1;\\2" installed "${version_line}")
list(GET installed 0 major)
list(GET installed 1 minor)
if(major EQUAL 0)
  math(EXPR older_minor "${minor} - 1")
  version_compatible(${major}.${minor} same)
  version_compatible(${major}.${older_minor} older)
  if(NOT same OR older)
    message(FATAL_ERROR "velmoranConfigVersion.cmake: ${major}.${minor} compatible '${same}', "
                        "${major}.${older_minor} compatible '${older}'; want only the same minor version")
  endif()
endif()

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

# Static: libvelmoran.a and the runtimes of Libs.private, no shared object.
execute_process(COMMAND pkg-config --static --cflags --libs velmoran RESULT_VARIABLE rc
                OUTPUT_VARIABLE static_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config --static does not give velmoran's flags")
endif()
separate_arguments(static_flags UNIX_COMMAND "${static_flags}")
set(shared_flags ${flags})
set(flags ${static_flags})
build_and_run(${CC} ${C_TEST} check_c_static -std=c99 -Wall -Wextra -pedantic -Werror -static)
set(flags ${shared_flags})
execute_process(COMMAND readelf --program-headers ${work}/check_c_static RESULT_VARIABLE rc
                OUTPUT_VARIABLE headers)
if(NOT rc EQUAL 0 OR headers MATCHES "INTERP|DYNAMIC")
  message(FATAL_ERROR "check_c_static is not a static program")
endif()

# The same program through find_package(velmoran).
set(bmi_driver_arg)
if(BMI_DRIVERS)
  set(bmi_driver_arg -DCMAKE_CXX_COMPILER=${CXX} -DBMI_DRIVER=${BMI_DRIVERS}/driver.cpp)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/find_package -B ${work}/cmake-user
                        -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_C_COMPILER=${CC} -DC_TEST=${C_TEST} ${bmi_driver_arg}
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
function(check_fortran_results)
  if(PYTHON)
    set(ENV{PYTHONPATH} ${PYTHONPATH})
    execute_process(COMMAND ${PYTHON} ${FORTRAN_CHECK} ${work} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the Fortran program's results differ from the Python package's:\n${out}\n${err}")
    endif()
    message(STATUS "${out}")
  endif()
endfunction()
if(FC)
  # The .mod in its compiler's folder (fflags), none at the include root.
  execute_process(COMMAND pkg-config --variable=fflags velmoran OUTPUT_VARIABLE fflags
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND pkg-config --variable=fortran_source velmoran OUTPUT_VARIABLE fortran_source
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND pkg-config --libs velmoran OUTPUT_VARIABLE libs OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE "^-I" "" mod_dir "${fflags}")
  if(NOT EXISTS ${mod_dir}/velmoran.mod OR EXISTS ${PREFIX}/include/velmoran.mod
     OR NOT EXISTS ${fortran_source})
    message(FATAL_ERROR "fflags '${fflags}' names no velmoran.mod, or one lies at the include root, "
                        "or the module source '${fortran_source}' is not installed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${fflags} ${libs}")
  build_and_run(${FC} ${FORTRAN_TEST} check_fortran -std=f2008 -Wall)
  check_fortran_results()
  # The module built from the installed source, as another compiler would,
  # into a folder of the program's own.
  file(MAKE_DIRECTORY ${work}/own-module)
  execute_process(COMMAND ${FC} -std=f2008 -c ${fortran_source} -o ${work}/own-module/velmoran.o
                  WORKING_DIRECTORY ${work}/own-module RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed module source does not compile:\n${err}")
  endif()
  separate_arguments(flags UNIX_COMMAND "-I${work}/own-module ${work}/own-module/velmoran.o ${libs}")
  build_and_run(${FC} ${FORTRAN_TEST} check_fortran_own_module -std=f2008 -Wall)
  check_fortran_results()
  # The same with a second compiler (LLVM's flang): the installed source is
  # all another compiler needs; its program gives the same bits.
  if(SECOND_FC)
    file(MAKE_DIRECTORY ${work}/second-compiler)
    execute_process(COMMAND ${SECOND_FC} -c ${fortran_source} -o ${work}/second-compiler/velmoran.o
                    WORKING_DIRECTORY ${work}/second-compiler RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the installed module source does not compile with ${SECOND_FC}:\n${err}")
    endif()
    separate_arguments(flags UNIX_COMMAND "-I${work}/second-compiler ${work}/second-compiler/velmoran.o ${libs}")
    file(GLOB earlier ${work}/*.bin ${work}/tidal_grid.txt)
    if(earlier)
      file(REMOVE ${earlier})  # the results checked are this program's
    endif()
    build_and_run(${SECOND_FC} ${FORTRAN_TEST} check_fortran_second_compiler)
    check_fortran_results()
    message(STATUS "built and checked with ${SECOND_FC}")
  endif()
endif()

if(BMI_DRIVERS)
  foreach(f include/velmoran/bmi/velmoran_bmi.h include/velmoran/bmi/velmoran_bmi.hxx include/velmoran/bmi/bmi.h
            include/velmoran/bmi/bmi.hxx ${LIBDIR}/libvelmoran_bmi.so.0 ${LIBDIR}/pkgconfig/velmoran_bmi.pc
            ${LIBDIR}/libvelmoran_bmi_sand_transport.so.0 ${LIBDIR}/libvelmoran_bmi_mud_bed.so.0)
    if(NOT EXISTS ${PREFIX}/${f})
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
  # A component's library finds libvelmoran_bmi beside it, and the build
  # tree nowhere.
  execute_process(COMMAND readelf -d ${PREFIX}/${LIBDIR}/libvelmoran_bmi_mud_bed.so.0 OUTPUT_VARIABLE dynamic)
  string(REGEX MATCH "runpath: \\[([^]]*)\\]" found "${dynamic}")
  if(NOT CMAKE_MATCH_1 STREQUAL "$ORIGIN")
    message(FATAL_ERROR "libvelmoran_bmi_mud_bed.so.0's runpath is '${CMAKE_MATCH_1}', not $ORIGIN")
  endif()
  # The BMI headers only under the project's folder: an installed bmi.h or
  # bmi.hxx of the BMI project keeps its place.
  if(EXISTS ${PREFIX}/include/bmi.h OR EXISTS ${PREFIX}/include/bmi.hxx)
    message(FATAL_ERROR "a BMI header lies at the include root")
  endif()
  execute_process(COMMAND pkg-config --cflags velmoran_bmi RESULT_VARIABLE rc OUTPUT_VARIABLE bmi_cflags
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config does not find velmoran_bmi")
  endif()
  # C and C++: the headers alone; the library is opened at run time.
  separate_arguments(flags UNIX_COMMAND "${bmi_cflags} -ldl")
  set(drivers -DCPP=${work}/bmi_driver_cpp -DC=${work}/bmi_driver_c)
  foreach(step IN ITEMS "C;${CC};driver.c;bmi_driver_c;-std=c99;-pedantic;-Werror"
                        "C++;${CXX};driver.cpp;bmi_driver_cpp;-std=c++17")
    list(GET step 1 compiler)
    list(GET step 2 source)
    list(GET step 3 program)
    list(SUBLIST step 4 -1 options)
    execute_process(COMMAND ${compiler} ${options} -Wall -o ${work}/${program} ${BMI_DRIVERS}/${source} ${flags}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${program} does not build with velmoran_bmi's flags:\n${err}")
    endif()
  endforeach()
  set(compare_args -DLIBRARY=libvelmoran_bmi.so.0 -DSAND=${BMI_DATA}/sand.yaml -DMUD=${BMI_DATA}/mud.yaml ${drivers})
  if(PYTHON)
    list(APPEND compare_args -DPYTHON=${PYTHON} -DPYTHONPATH=${PYTHONPATH} -DPY_DRIVER=${BMI_DRIVERS}/driver.py)
  endif()
  function(compare_drivers work_dir)
    execute_process(COMMAND ${CMAKE_COMMAND} ${compare_args} -DWORK=${work_dir} ${ARGN}
                            -P ${BMI_DRIVERS}/compare_drivers.cmake
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the installed BMI drivers disagree or fail:\n${out}\n${err}")
    endif()
    message(STATUS "${out}${err}")
  endfunction()
  if(NOT FC)
    compare_drivers(${work}/bmi-drivers)
  else()
    # Fortran on the installed modules (fflags), then on the modules built
    # from their installed sources, as another compiler would.
    execute_process(COMMAND pkg-config --variable=fflags velmoran_bmi OUTPUT_VARIABLE fflags
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND pkg-config --variable=fortran_sources velmoran_bmi OUTPUT_VARIABLE sources
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND pkg-config --libs velmoran_bmi OUTPUT_VARIABLE libs OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(sources UNIX_COMMAND "${sources}")
    separate_arguments(flags UNIX_COMMAND "${fflags} ${libs}")
    execute_process(COMMAND ${FC} -std=f2008 -Wall -o ${work}/bmi_driver_fortran ${BMI_DRIVERS}/driver.f90 ${flags}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the Fortran BMI driver does not build with velmoran_bmi's fflags:\n${err}")
    endif()
    compare_drivers(${work}/bmi-drivers -DFORTRAN=${work}/bmi_driver_fortran)
    file(MAKE_DIRECTORY ${work}/own-bmi-modules)
    set(objects)
    foreach(source IN LISTS sources)
      get_filename_component(stem ${source} NAME_WE)
      execute_process(COMMAND ${FC} -std=f2008 -c ${source} -o ${work}/own-bmi-modules/${stem}.o
                      WORKING_DIRECTORY ${work}/own-bmi-modules RESULT_VARIABLE rc ERROR_VARIABLE err)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the installed BMI module source ${source} does not compile:\n${err}")
      endif()
      list(APPEND objects ${work}/own-bmi-modules/${stem}.o)
    endforeach()
    separate_arguments(libs UNIX_COMMAND "${libs}")
    execute_process(COMMAND ${FC} -std=f2008 -Wall -I${work}/own-bmi-modules -o ${work}/bmi_driver_fortran_own
                            ${BMI_DRIVERS}/driver.f90 ${objects} ${libs}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the Fortran BMI driver does not build on the modules of the installed sources:\n${err}")
    endif()
    compare_drivers(${work}/bmi-drivers-own -DFORTRAN=${work}/bmi_driver_fortran_own)
  endif()
  # The C++ driver built through find_package(velmoran), velmoran::velmoran_bmi.
  execute_process(COMMAND ${work}/cmake-user/bmi_driver_cmake libvelmoran_bmi.so.0 ${BMI_DATA}/sand.yaml
                          ${BMI_DATA}/mud.yaml ${work}/bmi_driver_cmake.txt RESULT_VARIABLE rc ERROR_VARIABLE err)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${work}/bmi-drivers/cpp.txt ${work}/bmi_driver_cmake.txt
                  RESULT_VARIABLE same)
  if(NOT rc EQUAL 0 OR NOT same EQUAL 0)
    message(FATAL_ERROR "the C++ BMI driver of find_package(velmoran) fails or reads other answers (${rc}):\n${err}")
  endif()
endif()
