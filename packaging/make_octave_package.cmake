# Makes the Octave package archive NAME-VERSION.tar.gz that `pkg install`
# takes: DESCRIPTION, COPYING (the licence), post_install.m, inst/ (the help
# text with its demo, the examples and the self-check), doc/ (the licence
# and the citation file) and src/ (the model's sources and a Makefile that
# builds the MEX file).
# cmake -DSOURCE_DIR=... -DVERSION=0.91 -DVERSION_HEADER=.../ground/version.hpp -DOUT_DIR=...
#       -DMUSL_DIR=/usr/share/emscripten/system/lib/libc/musl
#       -P make_octave_package.cmake
# The version is the project's (its project() line); the package's sources
# carry the build's configured ground/version.hpp.
if(NOT VERSION OR NOT EXISTS "${VERSION_HEADER}" OR NOT EXISTS "${MUSL_DIR}/src/math")
  message(FATAL_ERROR "make_octave_package.cmake needs VERSION, VERSION_HEADER and MUSL_DIR")
endif()
set(version ${VERSION})
set(name velmoran07m)
set(stage ${OUT_DIR}/octave-package)
set(top ${stage}/${name}-${version})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${top}/inst ${top}/src)

string(TIMESTAMP today "%Y-%m-%d" UTC)
# pkg reads a dependency's version only in the form x.y or x.y.z: a bare
# "(>= 7)" stops `pkg install` with an error inside Octave 7's own parser.
file(WRITE ${top}/DESCRIPTION
"Name: ${name}
Version: ${version}
Date: ${today}
Author: the velmoran07m developers
Maintainer: the velmoran07m developers
Title: Sediment transport under waves and currents
Depends: octave (>= 7.0.0)
License: BSD-3-Clause
Description: A numerical model of sediment transport on a shelf or coastal
 sea bed under waves, a current or both, as a MEX module: the bottom
 boundary layer, the sand transport rate by five formulas, a description of
 the bedforms, and time steps of a layered mud bed.
Categories: Geophysics
")
configure_file(${SOURCE_DIR}/LICENSE ${top}/COPYING COPYONLY)
file(COPY ${SOURCE_DIR}/packaging/octave/post_install.m DESTINATION ${top})
file(MAKE_DIRECTORY ${top}/doc)
file(COPY ${SOURCE_DIR}/LICENSE ${SOURCE_DIR}/CITATION.cff DESTINATION ${top}/doc)
file(GLOB examples ${SOURCE_DIR}/examples/*.m)
file(COPY ${SOURCE_DIR}/help/velmoran07m.m ${SOURCE_DIR}/help/velmoran07m_cases.m
     ${SOURCE_DIR}/help/velmoran07m_steps.m
     ${SOURCE_DIR}/packaging/octave/velmoran07m_selfcheck.m
     ${examples} DESTINATION ${top}/inst)
file(COPY ${SOURCE_DIR}/packaging/octave/Makefile DESTINATION ${top}/src)
foreach(dir ground hydro sediment bedforms cohesive driver callpath protocol gateway)
  file(GLOB files ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.hpp)
  file(COPY ${files} DESTINATION ${top}/src/${dir})
endforeach()
file(COPY ${VERSION_HEADER} DESTINATION ${top}/src/ground)
# The portable maths: the header, the renaming prelude and musl's files that
# they compile (with musl's licence), from the musl tree the build used.
include(${SOURCE_DIR}/mathlib/musl_files.cmake)
file(COPY ${SOURCE_DIR}/mathlib/include/mathlib/math.hpp ${SOURCE_DIR}/mathlib/musl_names.h
     DESTINATION ${top}/src/mathlib)
list(LENGTH velmoran_musl_files count)
math(EXPR last "${count} - 2")
foreach(i RANGE 0 ${last} 2)
  list(GET velmoran_musl_files ${i} file)
  get_filename_component(dir ${file} DIRECTORY)
  file(COPY ${MUSL_DIR}/${file} DESTINATION ${top}/src/mathlib/musl/${dir})
endforeach()
file(COPY ${MUSL_DIR}/COPYRIGHT DESTINATION ${top}/src/mathlib/musl)

execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${OUT_DIR}/${name}-${version}.tar.gz ${name}-${version}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tar failed (${rc})")
endif()
# The archive's name, for the build's own use (its test).
file(WRITE ${OUT_DIR}/octave-package.txt "${OUT_DIR}/${name}-${version}.tar.gz\n")
