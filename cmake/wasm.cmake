# The WebAssembly build (emcmake cmake --preset wasm): the host-free layers,
# the command line's text forms and the page's module, then the page in
# <build>/page. No front end that needs a host (Octave, Python, Fortran, the
# shared C library and its install rules) is configured: their compilers
# and packages are the host's, not the target's.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/wasm.cmake is the emcmake build")
endif()

# The command line's reading and writing of CSV lines, as velmoran07 has them.
add_library(velmoran_case_lines STATIC ${PROJECT_SOURCE_DIR}/cli/case_lines.cpp
                                       ${PROJECT_SOURCE_DIR}/cli/output_columns.cpp)
target_link_libraries(velmoran_case_lines PUBLIC velmoran_protocol)
target_include_directories(velmoran_case_lines PUBLIC ${PROJECT_SOURCE_DIR})

add_subdirectory(web)
