# Layered libraries of the plug-in. Every library's headers are linked into a folder of the
# build tree of its own (build/layers/<library>/<path as in the source tree>), and that folder
# is the only include directory the library hands on. The source tree itself is on no include
# path of the plug-in's libraries, so a file can include only the headers of its own library
# and of the libraries it links: a wrong include across layers fails to compile.

include(${CMAKE_CURRENT_LIST_DIR}/warnings.cmake)

# x7r_layer(<target> [SOURCES files...] [HEADERS files...] [USES libraries...])
#   SOURCES  the library's .cpp files (none: a header-only INTERFACE library)
#   HEADERS  its headers, the ones others may include
#   USES     the libraries it may use, of the plug-in and of the system
function(x7r_layer target)
  cmake_parse_arguments(L "" "" "SOURCES;HEADERS;USES" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${dir})
  foreach(header ${L_HEADERS})
    get_filename_component(header ${header} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
    get_filename_component(sub ${dir}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${sub})
    file(CREATE_LINK ${header} ${dir}/${rel} SYMBOLIC COPY_ON_ERROR)
  endforeach()
  if(L_SOURCES)
    add_library(${target} STATIC ${L_SOURCES} ${L_HEADERS})
    target_include_directories(${target} PUBLIC ${dir})
    target_link_libraries(${target} PUBLIC ${L_USES})
    # The plug-in's own code builds with the strict warning set, as errors, in every build.
    x7r_strict_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${dir})
    target_link_libraries(${target} INTERFACE ${L_USES})
  endif()
endfunction()
