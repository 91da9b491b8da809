# Release settings shared by every build: the version that the module's resources, the folder
# check and the package take from project(... VERSION ...), the flags that make two builds of
# the same commit byte-identical, and the package target (the zip a user unpacks).
#
# Included right after project(); the package target is defined at the end of the top-level
# directory, once every target it gathers exists.

set(X7R_VERSION "${PROJECT_VERSION}")
set(X7R_VERSION_MAJOR "${PROJECT_VERSION_MAJOR}")
set(X7R_VERSION_MINOR "${PROJECT_VERSION_MINOR}")
set(X7R_VERSION_PATCH "${PROJECT_VERSION_PATCH}")
if(X7R_VERSION_PATCH STREQUAL "")
  set(X7R_VERSION_PATCH 0)
endif()
set(X7R_PACKAGE_NAME "x7r_ghost-${X7R_VERSION}-win32")

# The version header for the resource scripts (and any code that wants the numbers).
set(X7R_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/x7r_version.h.in" "${X7R_GENERATED_DIR}/x7r_version.h" @ONLY)
include_directories("${X7R_GENERATED_DIR}")

# ---- Reproducible output ----
# Source and build folders never reach the binaries: __FILE__ and any debug information name
# paths relative to them. The PE header's time stamp is written as zero. Release output
# carries no symbol table and no debug information.
# The build folder is mapped to "." (the compiler's working folder there), the source folder
# to nothing, so a debugger run from the source folder finds the files.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
add_link_options(-Wl,--no-insert-timestamp)
#
# X7R_SEPARATE_DEBUG (on by default, so the tests check the very files that ship): everything
# is compiled with debug information; the zip gets copies of the module and the check without
# it, and their debug information goes into files of their own (x7r_ghost.x7r.debug,
# x7r_ghost_check.exe.debug) for reading crash addresses later. The shipped files keep only a
# link to them by name and checksum. Off: the linker leaves symbols and debug information out.
option(X7R_SEPARATE_DEBUG "Release: debug information in separate .debug files" ON)
if(X7R_SEPARATE_DEBUG)
  string(APPEND CMAKE_C_FLAGS_RELEASE " -g")
  string(APPEND CMAKE_CXX_FLAGS_RELEASE " -g")
else()
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS_RELEASE " -s")
  endforeach()
endif()

# The file of a target as it goes into the zip: with X7R_SEPARATE_DEBUG, a copy without debug
# information and symbols, its debug information beside it in <name>.debug; else the file.
function(x7r_shipped_file target out)
  if(NOT X7R_SEPARATE_DEBUG)
    set(${out} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "X7R_SEPARATE_DEBUG needs objcopy")
  endif()
  set(dir "${X7R_PACKAGE_DIR}/bin")
  file(MAKE_DIRECTORY "${dir}")
  set(name "$<TARGET_FILE_NAME:${target}>")
  add_custom_command(OUTPUT "${dir}/${target}.stamp"
    # objcopy writes a new PE time stamp: SOURCE_DATE_EPOCH when set, else the clock. Zero, as
    # the linker writes it.
    COMMAND "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=0
      "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:${target}>" "${dir}/${name}.debug"
    COMMAND "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=0
      "${CMAKE_OBJCOPY}" --strip-all "--add-gnu-debuglink=${name}.debug"
      "$<TARGET_FILE:${target}>" "${dir}/${name}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${dir}/${target}.stamp"
    WORKING_DIRECTORY "${dir}"
    DEPENDS ${target}
    COMMENT "Splitting the debug information off ${target}"
    VERBATIM)
  set(${out} "${dir}/${name}" PARENT_SCOPE)
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY X7R_SHIPPED_STAMPS "${dir}/${target}.stamp")
endfunction()

# ---- The package ----
set(X7R_PACKAGE_DIR "${CMAKE_BINARY_DIR}/package")
set(X7R_PACKAGE_ZIP "${X7R_PACKAGE_DIR}/${X7R_PACKAGE_NAME}.zip")

# The time written into the zip entries: the last commit's, unless SOURCE_DATE_EPOCH is given.
function(x7r_source_date_epoch out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
    if(rc EQUAL 0 AND epoch MATCHES "^[0-9]+$")
      set(${out} "${epoch}" PARENT_SCOPE)
      return()
    endif()
  endif()
  # 1980-01-01, the earliest time a zip entry can hold.
  set(${out} 315532800 PARENT_SCOPE)
endfunction()

function(x7r_define_package)
  # A native MinGW build has no toolchain file to link the runtime statically: the shipped
  # files get it here, so they import system DLLs only, as in the cross-build.
  if(MINGW AND NOT CMAKE_CROSSCOMPILING)
    foreach(t x7r_ghost x7r_ghost_check)
      if(TARGET ${t})
        set_property(TARGET ${t} APPEND PROPERTY LINK_OPTIONS -static -static-libgcc -static-libstdc++)
      endif()
    endforeach()
  endif()
  if(NOT TARGET x7r_ghost_check)
    message(STATUS "x7r_ghost: no x7r_ghost_check target, so no package target")
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  x7r_source_date_epoch(epoch)

  # The texts: the version filled in; line ends and byte-order mark are set when zipping.
  set(text_dir "${X7R_PACKAGE_DIR}/text")
  set(texts)
  foreach(name README.txt README-ja.txt CHANGES.txt)
    configure_file("${CMAKE_SOURCE_DIR}/package/${name}" "${text_dir}/${name}" @ONLY)
    list(APPEND texts "${text_dir}/${name}")
  endforeach()
  file(GLOB samples CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/samples/*.csv")

  x7r_shipped_file(x7r_ghost module)
  x7r_shipped_file(x7r_ghost_check check)
  get_property(stamps DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY X7R_SHIPPED_STAMPS)
  set(entries "x7r_ghost.x7r=${module}" "x7r_ghost_check.exe=${check}")
  foreach(t ${texts})
    get_filename_component(n "${t}" NAME)
    list(APPEND entries "text:${n}=${t}")
  endforeach()
  foreach(s ${samples})
    get_filename_component(n "${s}" NAME)
    list(APPEND entries "samples/${n}=${s}")
  endforeach()

  add_custom_command(OUTPUT "${X7R_PACKAGE_ZIP}"
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/cmake/package_zip.py"
      --output "${X7R_PACKAGE_ZIP}" --time "${epoch}" ${entries}
    DEPENDS x7r_ghost x7r_ghost_check ${stamps} ${texts} ${samples} "${CMAKE_SOURCE_DIR}/cmake/package_zip.py"
    COMMENT "Packing ${X7R_PACKAGE_NAME}.zip"
    VERBATIM)
  add_custom_target(x7r_package ALL DEPENDS "${X7R_PACKAGE_ZIP}")
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL x7r_define_package)
