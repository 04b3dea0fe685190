#!/bin/sh
# window_module_imports.sh MODULE IMPORTS EXPORTS ARCHIVE...
# Lists what the window module takes from the program that opens it (engine/app/CMakeLists.txt):
#   IMPORTS, linker options: --undefined=NAME for every symbol the module calls that one of the
#     ARCHIVEs (the program's static libraries) defines, so the program links it in;
#   EXPORTS, a dynamic list: those, and every inline or template definition the module holds a
#     copy of, so that the module binds to the program's one copy.
set -eu
module=$1 imports=$2 exports=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nm -D --undefined-only --format=posix "$module" | awk '{print $1}' | sed 's/@.*//' | sort -u >"$work/called"
nm -D --defined-only --format=posix "$module" | awk '$2 == "W" || $2 == "V" || $2 == "u" {print $1}' | sort -u >"$work/shared"
nm --defined-only --format=posix "$@" 2>/dev/null | awk 'NF >= 2 && $2 ~ /^[TDBRWVu]$/ {print $1}' | sort -u >"$work/provided"
comm -12 "$work/called" "$work/provided" >"$work/taken"
sed 's/^/--undefined=/' "$work/taken" >"$imports.new"
{
  echo "{"
  sort -u "$work/taken" "$work/shared" | sed 's/^\(.*\)$/  "\1";/'
  echo "};"
} >"$exports.new"
mv "$imports.new" "$imports"
mv "$exports.new" "$exports"
