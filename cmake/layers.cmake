# Layered libraries of the plug-in. Every library's headers are copied into a folder of the
# build tree of its own (build/layers/<library>/<path as in the source tree>), and that folder
# is the only include directory the library hands on. The source tree itself is on no include
# path of the plug-in's libraries, so a file can include only the headers of its own library
# and of the libraries it links: a wrong include across layers fails to compile.
#
# The copies are build steps that depend on their headers, made before anything of the library
# or of its users compiles: an edited header is copied again and everything that includes it is
# rebuilt, on every system alike (no symbolic links, which a Windows account may not be allowed
# to make). Edit the header in the source tree; a copy is overwritten by the next build.

include(${CMAKE_CURRENT_LIST_DIR}/warnings.cmake)

# x7r_layer(<target> [SOURCES files...] [HEADERS files...] [USES libraries...])
#   SOURCES  the library's .cpp files (none: a header-only INTERFACE library)
#   HEADERS  its headers, the ones others may include
#   USES     the libraries it may use, of the plug-in and of the system
function(x7r_layer target)
  cmake_parse_arguments(L "" "" "SOURCES;HEADERS;USES" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${dir})
  set(copies)
  foreach(header ${L_HEADERS})
    get_filename_component(header ${header} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
    set(copy ${dir}/${rel})
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy ${header} ${copy}
      DEPENDS ${header}
      COMMENT "Header ${rel} for ${target}"
      VERBATIM)
    list(APPEND copies ${copy})
  endforeach()
  # A header the library no longer hands on leaves no copy behind (the copies of the others
  # stay, so configuring again rebuilds nothing).
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${dir}/*)
  foreach(file ${present})
    if(NOT file IN_LIST copies)
      file(REMOVE ${file})
    endif()
  endforeach()
  add_custom_target(${target}_headers DEPENDS ${copies})
  if(L_SOURCES)
    add_library(${target} STATIC ${L_SOURCES} ${L_HEADERS})
    add_dependencies(${target} ${target}_headers)
    target_include_directories(${target} PUBLIC ${dir})
    target_link_libraries(${target} PUBLIC ${L_USES})
    # The plug-in's own code builds with the strict warning set, as errors, in every build.
    x7r_strict_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    add_dependencies(${target} ${target}_headers)
    target_include_directories(${target} INTERFACE ${dir})
    target_link_libraries(${target} INTERFACE ${L_USES})
  endif()
endfunction()
