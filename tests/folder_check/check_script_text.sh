#!/usr/bin/env bash
# scripts/check.sh as a Linux user runs it: without a folder it says how to give one; under a
# Japanese UTF-8 locale the names of a code page 932 file come out in UTF-8 through a pipe.
set -u
root=$1
fail=0
out=$(bash "$root/scripts/check.sh" 2>&1 >/dev/null)
rc=$?
[ $rc = 2 ] || { echo "no folder: exit $rc, want 2"; fail=1; }
case "$out" in
  *"make check DIR="*) ;;
  *) echo "no folder: no hint of DIR=: $out"; fail=1 ;;
esac
out=$(bash "$root/scripts/check.sh" --list 2>&1 >/dev/null)
case "$out" in *"make check DIR="*) ;; *) echo "--list alone: no hint: $out"; fail=1 ;; esac

# /? is the help, not a path to turn into Z:\?.
out=$(bash "$root/scripts/check.sh" '/?' 2>&1)
case "$out" in
  "使い方: x7r_ghost_check"*|"Usage: x7r_ghost_check"*) ;;
  *) echo "/? is no help: $out"; fail=1 ;;
esac

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# 山田 太郎 in code page 932.
printf 'Ev,\x8e\x52\x93\x63 \x91\xbe\x98\x59,,Ann\r\n\r\n,501,501\r\n1,180,321,60,441\r\n2,180,141,60,381\r\n3,(141),0,,381\r\nD\r\n' >"$dir/a.csv"
text=$(bash "$root/scripts/check.sh" --lang en "$dir" | cat)
case "$text" in
  *"山田 太郎"*) ;;
  *) echo "the name is not in UTF-8:"; echo "$text"; fail=1 ;;
esac
# A file saved as UTF-8: its name, read in code page 932, ends inside a character; the text
# still comes through once, converted.
printf 'Ev,\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e,,Ann\r\n\r\n,501,501\r\n1,180,321,60,441\r\n2,180,141,60,381\r\n3,(141),0,,381\r\nD\r\n' >"$dir/b.csv"
text=$(bash "$root/scripts/check.sh" --lang en "$dir" | cat)
heads=$(printf '%s\n' "$text" | grep -c '^Folder check of ')
[ "$heads" = 1 ] || { echo "the report came $heads times:"; echo "$text"; fail=1; }
case "$text" in
  *'name shows as "螻ｱ逕ｰ螟ｪ驛" in the dialog'*) ;;
  *) echo "the UTF-8 name is not shown as code page 932 reads it:"; echo "$text"; fail=1 ;;
esac
exit $fail
