#!/bin/bash
# Of hostsim's files, setup_fill.cpp alone includes the dialog's ids (config/resource.h), and
# peek.* alone include the plug-in's own headers (plugin/, records/, ghost/, config/ otherwise).
#   check_hostsim_includes.sh <source root>
set -u
root=$1
cd "$root/tools/hostsim" || exit 1
bad=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"config/' *.h *.cpp | grep -v '^setup_fill\.cpp:')
bad+=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(plugin|records|ghost)/' *.h *.cpp |
       grep -vE '^peek\.(h|cpp):')
if [ -n "$bad" ]; then
  echo "$bad"
  echo "FAIL: only setup_fill.cpp may include config/, only peek.* the plug-in's other headers"
  exit 1
fi
echo "hostsim: the dialog's ids in setup_fill.cpp alone, the plug-in's context in peek.* alone"
