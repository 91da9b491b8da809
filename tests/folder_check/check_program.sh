#!/usr/bin/env bash
# The built check program is a PE32 i386 console program that imports nothing but system DLLs
# (the C++ runtime linked in statically).
set -u
exe=$1
dump=$(i686-w64-mingw32-objdump -p "$exe") || { echo "objdump failed"; exit 1; }
fail=0
echo "$dump" | grep -q 'file format pei-i386' || { echo "not a PE32 i386 file"; fail=1; }
echo "$dump" | grep -Eq 'Subsystem\s+0*3\s' || { echo "not a console program"; fail=1; }
imports=$(echo "$dump" | grep -E '^\s*DLL Name:' | awk '{print tolower($3)}' | sort -u)
[ -n "$imports" ] || { echo "no import table found"; fail=1; }
for dll_name in $imports; do
  case "$dll_name" in
    kernel32.dll|user32.dll|msvcrt.dll|advapi32.dll|shell32.dll|ole32.dll) ;;
    *) echo "imports non-system DLL $dll_name"; fail=1 ;;
  esac
done
echo "imports: $(echo $imports)"
exit $fail
