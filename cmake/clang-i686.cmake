# Second compiler: Debian's clang cross-building for 32-bit Windows against the mingw-w64
# headers and libraries (gcc-mingw-w64-i686 packages). Used by scripts/lint.sh only; the
# shipped module is built with mingw GCC (cmake/mingw-i686.cmake).
#
# clang 14 does not recognise Debian's "12-posix" GCC directory name, so it would fall back
# to /usr/include (the build machine's own headers). Instead: the mingw-w64 tree is the
# sysroot, the libstdc++ headers of the posix-threads GCC are named explicitly, its runtime
# archives are on the library path, and binutils' i686-w64-mingw32-ld links (the driver's
# default for this target, and the linker the .def and --disable-stdcall-fixup expect).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(x7r_triple i686-w64-mingw32)
set(x7r_mingw_root /usr/${x7r_triple})
file(GLOB x7r_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${x7r_triple}/*-posix)
list(SORT x7r_gcc_dirs)
list(POP_BACK x7r_gcc_dirs x7r_gcc_dir)
if(NOT x7r_gcc_dir)
  message(FATAL_ERROR "no /usr/lib/gcc/${x7r_triple}/*-posix: install g++-mingw-w64-i686-posix")
endif()

find_program(x7r_clang NAMES clang-14 clang REQUIRED)
find_program(x7r_clangxx NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_C_COMPILER ${x7r_clang})
set(CMAKE_CXX_COMPILER ${x7r_clangxx})
set(CMAKE_C_COMPILER_TARGET ${x7r_triple})
set(CMAKE_CXX_COMPILER_TARGET ${x7r_triple})
set(CMAKE_RC_COMPILER ${x7r_triple}-windres)
set(CMAKE_SYSROOT ${x7r_mingw_root})

set(CMAKE_CXX_FLAGS_INIT
  "-nostdinc++ -isystem ${x7r_gcc_dir}/include/c++ -isystem ${x7r_gcc_dir}/include/c++/${x7r_triple} -isystem ${x7r_gcc_dir}/include/c++/backward")

# Static runtime as with GCC. The posix-threads libstdc++ and libgcc_eh need winpthreads:
# -pthread makes the driver add -lpthread after them in its own library list (CMake's
# standard-library setting would land ahead of them, too early for static archives).
# The compile-only flags above also reach the link line; clang would note each as unused.
set(x7r_link "-static -pthread -L${x7r_gcc_dir} -Wno-unused-command-line-argument")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${x7r_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${x7r_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${x7r_link}")

set(CMAKE_FIND_ROOT_PATH ${x7r_mingw_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR bash "${CMAKE_CURRENT_LIST_DIR}/wine-default-prefix.sh"
    "${CMAKE_BINARY_DIR}/wine" "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
