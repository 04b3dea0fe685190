#!/usr/bin/env bash
# scripts/web-zip on a stand-in web build: the zip holds the page as index.html and the files it
# loads at its root, byte for byte, and nothing else; a build it cannot pack gives one line naming
# what is wrong, a non-zero exit, and no zip (an earlier one left as it was).
#   web_zip_test.sh WEB_ZIP SCRATCH_DIR
set -euo pipefail
web_zip=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A stand-in build: the page loads slicerun.js as Emscripten's does; the rest is filler.
make_build() {
  local bin=$1
  mkdir -p "$bin"
  printf '<!doctype html>\n<canvas id="canvas"></canvas>\n<script async type="text/javascript" src="slicerun.js"></script>\n' >"$bin/slicerun.html"
  printf 'var REMOTE_PACKAGE_BASE = "slicerun.data"; var wasmBinaryFile = "slicerun.wasm";\n' >"$bin/slicerun.js"
  head -c 50000 /dev/urandom >"$bin/slicerun.wasm"
  head -c 80000 /dev/zero >"$bin/slicerun.data"
  echo "not for the portal" >"$bin/notes.txt"
}

# The zip from a whole build.
make_build "$scratch/bin"
if ! output=$("$web_zip" "$scratch/bin" "$scratch/game.zip" 2>&1); then
  fail "web-zip failed on a whole build: $output"
else
  listed=$(unzip -Z1 "$scratch/game.zip" | sort | tr '\n' ' ')
  [ "$listed" = "index.html slicerun.data slicerun.js slicerun.wasm " ] || fail "the zip holds: $listed"
  unzip -q "$scratch/game.zip" -d "$scratch/unpacked"
  cmp -s "$scratch/unpacked/index.html" "$scratch/bin/slicerun.html" || fail "index.html is not the page"
  for name in slicerun.js slicerun.wasm slicerun.data; do
    cmp -s "$scratch/unpacked/$name" "$scratch/bin/$name" || fail "$name in the zip differs from the build's"
  done
  bytes=$(stat -c %s "$scratch/game.zip")
  case "$output" in
    *"$scratch/game.zip ($bytes bytes"*) ;;
    *) fail "web-zip does not print the zip's path and size ($bytes bytes): $output" ;;
  esac
  ls -A "$scratch" | grep -q '^\.web-zip' && fail "web-zip left its staging folder behind"
fi

# Builds it must refuse: how each is broken, and a word its message must hold.
cases=(
  "no-data|rm BIN/slicerun.data|slicerun.data"
  "empty-wasm|: >BIN/slicerun.wasm|slicerun.wasm"
  "page-names-itself|echo '<a href=\"slicerun.html?autoplay\">again</a>' >>BIN/slicerun.html|names slicerun.html"
  "script-names-page|echo 'location = \"slicerun.html\";' >>BIN/slicerun.js|names slicerun.html"
  "page-loads-another-script|sed -i s/slicerun.js/game.js/ BIN/slicerun.html|does not load slicerun.js"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name breakage expected <<<"$entry"
  bin="$scratch/$name/bin"
  make_build "$bin"
  eval "${breakage//BIN/\"$bin\"}"
  echo "an earlier zip" >"$scratch/$name/game.zip"
  if output=$("$web_zip" "$bin" "$scratch/$name/game.zip" 2>&1); then
    fail "$name: web-zip succeeded: $output"
    continue
  fi
  [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "$name: more than one line: $output"
  case "$output" in *"$expected"*) ;; *) fail "$name: the message does not say '$expected': $output" ;; esac
  [ "$(cat "$scratch/$name/game.zip")" = "an earlier zip" ] || fail "$name: the earlier zip was changed"
done

# Wrong use: a missing output folder, and a wrong number of arguments (exit 2).
if output=$("$web_zip" "$scratch/bin" "$scratch/missing/game.zip" 2>&1); then
  fail "web-zip wrote into a missing folder"
else
  case "$output" in *"does not exist"*) ;; *) fail "missing output folder: $output" ;; esac
fi
status=0
"$web_zip" "$scratch/bin" >/dev/null 2>&1 || status=$?
[ $status -eq 2 ] || fail "one argument: exit code $status, not 2"

[ $failures -eq 0 ] || exit 1
echo "web-zip: all checks passed"
