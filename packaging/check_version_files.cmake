# The files that the build cannot make from the project's version, read as
# they lie in the repository, checked against it: CITATION.cff (read by
# citation tools from the repository itself), pyproject.toml (whose version
# must stay dynamic, from setup.py) and the version the help, the README and
# the user guide's pages quote.
# cmake -DSOURCE_DIR=... -DVERSION=0.91 -P check_version_files.cmake
set(failures "")

file(STRINGS ${SOURCE_DIR}/CITATION.cff lines REGEX "^version:")
if(NOT lines MATCHES "^version: \"?([^\"]*)\"?$" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
  string(APPEND failures "CITATION.cff: '${lines}', not version: \"${VERSION}\"\n")
endif()

file(READ ${SOURCE_DIR}/pyproject.toml text)
if(text MATCHES "\n[ \t]*version[ \t]*=" OR NOT text MATCHES "\ndynamic = \\[[^]\n]*\"version\"")
  string(APPEND failures "pyproject.toml: the version must be dynamic = [\"version\"] (setup.py reads it)\n")
endif()

# Every "version X.Y" and Octave package name quoted in the user's texts.
file(GLOB pages RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/docs/site/guide/*.md)
foreach(f help/velmoran07m.m README.md ${pages})
  file(READ ${SOURCE_DIR}/${f} text)
  string(REGEX MATCHALL "version [0-9]+\\.[0-9.]*[0-9]|velmoran07m-[0-9]+\\.[0-9.]*[0-9]\\.tar" quoted "${text}")
  foreach(q IN LISTS quoted)
    string(REGEX REPLACE "^(version |velmoran07m-)|\\.tar$" "" number "${q}")
    if(NOT number STREQUAL VERSION)
      string(APPEND failures "${f}: '${q}', the version is ${VERSION}\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "files out of step with project(velmoran07m VERSION ${VERSION}):\n${failures}")
endif()
message(STATUS "CITATION.cff, pyproject.toml, the help and the README agree with version ${VERSION}")
