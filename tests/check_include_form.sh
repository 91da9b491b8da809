#!/bin/bash
# The layering holds through include folders, so every quoted include in the plug-in's code
# must go through them: "<folder>/<file>.h", never a bare sibling name or a "../" path, which
# the compiler would find next to the including file whatever its library may use.
#   check_include_form.sh <source root>
set -u
root=$1
bad=$(cd "$root" && grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
        plugin/*.h plugin/*.cpp host/*.h records/*.h records/*.cpp config/*.h config/*.cpp \
        ghost/*.h ghost/*.cpp 2>/dev/null |
      grep -vE '#[[:space:]]*include[[:space:]]*"(plugin|host|records|config|ghost)/[^"./][^"]*"' )
if [ -n "$bad" ]; then
  echo "$bad"
  echo "FAIL: these includes bypass the include folders of the layers"
  exit 1
fi
echo "every quoted include of the plug-in's code names its folder"
