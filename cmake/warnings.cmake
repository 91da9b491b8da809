# The warning set of the plug-in's own code, as errors, for mingw GCC and for clang.
#
#   include(cmake/warnings.cmake)
#   x7r_strict_warnings(x7r_records)     # a library or program with sources of its own
#
# x7r_layer() calls it for every layer with sources (cmake/layers.cmake); scripts/lint.sh also
# puts it on the tools' libraries and programs (cmake/lint-strict.cmake).
#
# The module is 32-bit: int, long, pointers, DWORD and size_t are all 32 bits wide, so the
# conversions that bite are narrowing into BYTE/WORD/short/char, signed <-> unsigned mixing
# (int lengths against size_t, LPARAM/WPARAM against UINT) and, in the tools' averages,
# double -> int. -Wconversion and -Wsign-conversion catch exactly these. The set is private to
# the target: in the ordinary build the test programs and tools keep the project's plain
# -Wall -Wextra.
function(x7r_strict_warnings target)
  set(common
    -Wall -Wextra -Werror
    -Wconversion          # narrowing: int -> BYTE/WORD/short/char, double -> int
    -Wsign-conversion     # int <-> size_t/UINT/DWORD mixing
    -Wshadow              # a local hiding a parameter or an outer local
    -Wcast-align          # casts from byte buffers to wider structs
    -Wcast-qual           # casting const away before handing a buffer to Win32
    -Wformat=2            # printf-family calls, also with non-literal formats
    -Wundef               # #if on a macro that no header defined
    -Wpointer-arith       # arithmetic on void*
    -Wmissing-declarations # an external function without a prior declaration: make it static
    -Wimplicit-fallthrough
    -Wvla)
  set(gcc_only
    -Wnull-dereference    # paths where a pointer proven null is dereferenced (needs -O)
    -Wduplicated-cond
    -Wduplicated-branches
    -Wlogical-op)
  # Not -Wuseless-cast: it flags the explicit uintptr_t/uint32_t steps at the host boundary,
  # which are no-ops only because every integer and pointer here is 32 bits wide.
  set(clang_only
    -Wnull-dereference
    -Wshorten-64-to-32
    -Wcomma
    -Wunreachable-code
    -Wextra-semi
    -Wloop-analysis
    -Wmissing-prototypes) # clang's name for what GCC's -Wmissing-declarations reports
  target_compile_options(${target} PRIVATE
    "$<$<COMPILE_LANG_AND_ID:CXX,GNU>:${common};-Wnon-virtual-dtor;${gcc_only}>"
    "$<$<COMPILE_LANG_AND_ID:CXX,Clang>:${common};-Wnon-virtual-dtor;${clang_only}>"
    "$<$<COMPILE_LANG_AND_ID:C,GNU>:${common};${gcc_only}>"
    "$<$<COMPILE_LANG_AND_ID:C,Clang>:${common};-Wnull-dereference>")
endfunction()
