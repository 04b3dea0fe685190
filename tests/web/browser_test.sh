#!/usr/bin/env bash
# Builds the web version into BUILD_DIR/web, installs puppeteer-core VERSION into
# BUILD_DIR/tools/puppeteer, plays the desktop game's level headless for reference, then runs
# browser_test.cjs on the page. It runs only with SLICERUN_WEB_TEST=1 in the environment (the web
# build adds minutes to a run of the suite on a small machine); otherwise, and when npm cannot
# reach its registry, it exits 77 (skipped). Every other problem fails.
#   browser_test.sh BUILD_DIR DESKTOP_GAME PUPPETEER_VERSION
set -euo pipefail
build_dir=$1 game=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ "${SLICERUN_WEB_TEST:-0}" != 1 ]; then
  echo "The browser test runs with SLICERUN_WEB_TEST=1 (./test then builds and plays the web version): skipped"
  exit 77
fi

"$root/scripts/web-setup" --browser
"$root/scripts/web-build" "$build_dir/web"

tools=$build_dir/tools/puppeteer
if [ "$(cat "$tools/VERSION" 2>/dev/null)" != "$version" ]; then
  rm -rf "$tools"
  mkdir -p "$tools"
  if ! npm install --prefix "$tools" --no-audit --no-fund --silent "puppeteer-core@$version" >"$tools/npm.log" 2>&1; then
    if grep -qiE 'ENOTFOUND|EAI_AGAIN|ECONNREFUSED|ETIMEDOUT|ENETUNREACH' "$tools/npm.log"; then
      echo "npm cannot reach its registry: the browser test is skipped"
      exit 77
    fi
    cat "$tools/npm.log" >&2
    echo "Cannot install puppeteer-core $version" >&2
    exit 1
  fi
  echo "$version" >"$tools/VERSION"
fi

out=$build_dir/web-test
rm -rf "$out"
mkdir -p "$out"
# The same level on the desktop, headless: what the browser's run is compared with.
"$game" --headless --autoplay --levels 1 --seed 1 --data-dir "$out/desktop-data" --report "$out/desktop-report.jsonl" \
  2>"$out/desktop.log"
NODE_PATH="$tools/node_modules" node "$here/browser_test.cjs" "$build_dir/web/bin" "$(command -v chromium)" "$out/browser" \
  "$out/desktop-report.jsonl"
