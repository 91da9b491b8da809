#!/usr/bin/env bash
# The built module is a PE32 i386 DLL that exports exactly the three entry points, by name
# and without @N decorations, and imports nothing but system DLLs.
set -u
dll=$1
dump=$(i686-w64-mingw32-objdump -p "$dll") || { echo "objdump failed"; exit 1; }
fail=0

echo "$dump" | grep -q 'file format pei-i386' || { echo "not a PE32 i386 file"; fail=1; }
echo "$dump" | grep -q 'DLL' || { echo "not flagged as a DLL"; fail=1; }

exports=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -E '^\s*\[ *[0-9]+\]' |
  awk '{print $NF}' | sort | tr '\n' ' ')
want="get_plugin_info x7r_ghost x7r_ghost_initialize "
if [ "$exports" != "$want" ]; then
  echo "exports are '$exports', want '$want'"; fail=1
fi

imports=$(echo "$dump" | grep -E '^\s*DLL Name:' | awk '{print tolower($3)}' | sort -u)
for dll_name in $imports; do
  case "$dll_name" in
    kernel32.dll|user32.dll|shell32.dll|ole32.dll|msvcrt.dll|gdi32.dll|advapi32.dll|comdlg32.dll) ;;
    *) echo "imports non-system DLL $dll_name"; fail=1 ;;
  esac
done
echo "exports: $exports"
echo "imports: $(echo $imports)"
exit $fail
