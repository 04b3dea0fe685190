#!/usr/bin/env bash
# One check of the browser test (browser_test.cjs: level, touch or load). Installs what is
# missing (Emscripten and Chromium through scripts/web-setup, puppeteer-core VERSION into
# BUILD_DIR/tools/puppeteer), builds the web version into BUILD_DIR/web (its libraries are cached
# outside the tree, see scripts/web-deps), plays the desktop game's level headless for reference
# (level), then runs the check on the page. SLICERUN_WEB_TEST=0 in the environment skips it
# (exit 77), as does an npm that cannot reach its registry; every other problem fails.
#   browser_test.sh BUILD_DIR DESKTOP_GAME PUPPETEER_VERSION CHECK
set -euo pipefail
build_dir=$1 game=$2 version=$3 check=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ "${SLICERUN_WEB_TEST:-1}" = 0 ]; then
  echo "SLICERUN_WEB_TEST=0: the browser test is skipped"
  exit 77
fi

"$root/scripts/web-setup" --browser
started=$SECONDS
"$root/scripts/web-build" "$build_dir/web"
echo "web build: $((SECONDS - started)) s"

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

out=$build_dir/web-test/$check
rm -rf "$out"
mkdir -p "$out"
desktop_report=
windowed_report=
if [ "$check" = level ]; then
  # The same level on the desktop, headless at the browser's 60 frames a second: what the
  # browser's run must match.
  desktop_report=$out/desktop-report.jsonl
  "$game" --headless --autoplay --levels 1 --seed 1 --fixed-dt 0.0166667 --data-dir "$out/desktop-data" \
    --report "$desktop_report" 2>"$out/desktop.log"
  # And drawing offscreen, for the game's time a step with a window's work in each step, as the
  # page has; where the desktop cannot draw the test logs only the headless figure.
  windowed_report=$out/desktop-windowed-report.jsonl
  SDL_VIDEODRIVER=offscreen "$game" --autoplay --levels 1 --seed 1 --data-dir "$out/desktop-windowed-data" \
    --report "$windowed_report" >"$out/desktop-windowed.log" 2>&1 || rm -f "$windowed_report"
fi
NODE_PATH="$tools/node_modules" node "$here/browser_test.cjs" "$check" "$build_dir/web/bin" "$(command -v chromium)" \
  "$out/browser" ${desktop_report:+"$desktop_report"} ${desktop_report:+"${windowed_report:-}"}
