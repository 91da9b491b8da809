# Native build on Windows in MSYS2's MINGW32 environment. The compilers are named with their
# target, so a shell of another environment (a 64-bit one, say) cannot build with its own gcc
# unnoticed: either the i686 compiler is there, or configuring stops. The project's own
# configure check then refuses anything whose pointers are not 4 bytes wide.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER windres)
# The runtime is linked in, as in the cross-build: the programs the workflow uploads (hostsim,
# the folder check, the test programs) run on a Windows without MSYS2.
set(static_runtime "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${static_runtime}")
