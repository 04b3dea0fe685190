#!/usr/bin/env bash
# The Debian package as a player gets it: cpack builds it from the build tree, dpkg -x unpacks it
# into a scratch root, and the checks read it there: its name, fields and dependencies, the
# programs in usr/bin and nothing of the tests or benchmarks, the desktop entry and its icons,
# programs that take their libraries from the system, and the installed game playing a level
# headless (and a few frames drawn offscreen) with the content found beside it.
#   package_test.sh BUILD_DIR VERSION BUILD_TREE_GAME SCRATCH_DIR
set -euo pipefail
build_dir=$1 version=$2 build_game=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/play"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() {
  [ $failures -eq 0 ] || { echo "$failures check(s) failed; the unpacked package is in $scratch/root" >&2; exit 1; }
  echo "package: all checks passed ($deb)"
}

started=$SECONDS
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
echo "cpack: $((SECONDS - started)) s"
arch=$(dpkg --print-architecture)
deb=$scratch/out/slicerun_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); cpack made: $(ls "$scratch/out")" >&2; exit 1; }

# The control fields, and the runtime packages the programs need: those they link (SQLite and stb
# are linked in), and those loaded at run time (SDL opens libGL and libEGL itself; Mesa's drivers;
# the UI's fonts).
[ "$(dpkg-deb -f "$deb" Package)" = slicerun ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/^ +//; s/ .*//')
for needed in libsdl2-2.0-0 libsdl2-mixer-2.0-0 'libbullet3[.0-9]*' libgl1 libegl1 libgl1-mesa-dri \
              libglx-mesa0 libegl-mesa0 fonts-dejavu-core 'libstdc\+\+6'; do
  grep -qxE "$needed" <<<"$depends" || fail "Depends has no $needed: $(dpkg-deb -f "$deb" Depends)"
done

# What it holds: only /usr, the six programs, and nothing of the tests or benchmarks.
dpkg-deb -c "$deb" | awk '{ print $NF }' >"$scratch/files"
outside=$(grep -vE '^\./(usr/.*)?$' "$scratch/files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
programs=$(grep -E '^\./usr/bin/.' "$scratch/files" | sed 's|^\./usr/bin/||' | sort | tr '\n' ' ')
[ "$programs" = "slicerun slicerun-author slicerun-balance slicerun-figures slicerun-slice slicerun-sounds " ] ||
  fail "usr/bin holds: $programs"
test_files=$(grep -iE '(^|/)(tests?|bench|fuzz)(/|_)|gtest|benchmark' "$scratch/files" || true)
[ -z "$test_files" ] || fail "tests or benchmarks in the package: $test_files"

dpkg -x "$deb" "$scratch/root"
usr=$scratch/root/usr

# The content, whole: every file of the build tree's content folder, byte for byte.
content=$usr/share/slicerun/content
if ! diff -r "$build_dir/content/" "$content/" >"$scratch/content.diff" 2>&1; then
  fail "the installed content differs from content/: $(head -5 "$scratch/content.diff")"
fi

# The desktop entry starts the installed game by name and shows its icon.
desktop=$usr/share/applications/slicerun.desktop
if [ ! -f "$desktop" ]; then
  fail "no share/applications/slicerun.desktop"
else
  [ "$(head -1 "$desktop")" = "[Desktop Entry]" ] || fail "the desktop entry does not start with [Desktop Entry]"
  for line in Type=Application Name=slicerun Exec=slicerun Icon=slicerun Terminal=false; do
    grep -qx "$line" "$desktop" || fail "the desktop entry has no line $line"
  done
  grep -qE '^Categories=(.*;)?Game;' "$desktop" || fail "the desktop entry is not in the Game category"
  grep -qE '^Comment=.+' "$desktop" || fail "the desktop entry has no Comment"
fi
# The icons: PNGs whose pixel size is their folder's name, among them the sizes menus use most.
icons=$(cd "$usr/share/icons/hicolor" 2>/dev/null && ls -d */apps/slicerun.png 2>/dev/null | tr '\n' ' ')
for size in 48x48 256x256; do
  case " $icons" in *" $size/apps/slicerun.png"*) ;; *) fail "no icon $size (icons: $icons)" ;; esac
done
for icon in $icons; do
  file=$usr/share/icons/hicolor/$icon
  size=${icon%%/*}
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { fail "$icon is not a PNG"; continue; }
  width=$(od -An -tu1 -j16 -N4 "$file" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
  height=$(od -An -tu1 -j20 -N4 "$file" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
  [ "${width}x${height}" = "$size" ] || fail "$icon is ${width}x${height}"
done

# The programs take every library from the system: no run path, none from the build tree.
for program in "$usr"/bin/*; do
  name=$(basename "$program")
  if readelf -d "$program" | grep -qE 'R(UN)?PATH'; then fail "$name has a run path: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"; fi
  libraries=$(ldd "$program" 2>&1)
  if grep -q 'not found' <<<"$libraries"; then fail "$name misses libraries: $(grep 'not found' <<<"$libraries")"; fi
  if grep -qF "$build_dir" <<<"$libraries"; then fail "$name loads from the build tree"; fi
done

# The installed game plays a level headless, with the content beside it, as the build tree's
# game does with the same seed (the same report, but for the processor times).
export SDL_AUDIODRIVER=dummy
play() {  # play NAME GAME: one level, its report in $scratch/play/NAME/r.jsonl
  mkdir -p "$scratch/play/$1"
  (cd "$scratch/play" && "$2" --headless --autoplay --levels 1 --seed 1 --data-dir "$scratch/play/$1" \
                               --report "$scratch/play/$1/r.jsonl") >"$scratch/play/$1.log" 2>&1
}
without_timings() { sed -E 's/"cpu_ms_[a-z0-9]+":[0-9.]+,?//g' "$1"; }
if ! play installed "$usr/bin/slicerun"; then
  fail "the installed game failed: $(cat "$scratch/play/installed.log")"
elif [ "$(wc -l <"$scratch/play/installed/r.jsonl")" -ne 1 ]; then
  fail "the installed game's report has $(wc -l <"$scratch/play/installed/r.jsonl") lines, not 1"
else
  report=$(cat "$scratch/play/installed/r.jsonl")
  grep -qE '^\{"mode":"runner","level":1,"won":(true|false),.*\}$' <<<"$report" || fail "not a report line of level 1: $report"
  if play build "$build_game"; then
    [ "$(without_timings "$scratch/play/installed/r.jsonl")" = "$(without_timings "$scratch/play/build/r.jsonl")" ] ||
      fail "the installed game played otherwise than the build tree's: $report / $(cat "$scratch/play/build/r.jsonl")"
  else
    fail "the build tree's game failed: $(cat "$scratch/play/build.log")"
  fi
fi
# Drawn offscreen for a few frames: Mesa through the system's libGL/libEGL, the fonts found.
if ! (cd "$scratch/play" && SDL_VIDEODRIVER=offscreen "$usr/bin/slicerun" --frames 20 --data-dir "$scratch/play/windowed") \
    >"$scratch/play/windowed.log" 2>&1; then
  fail "the installed game cannot draw offscreen: $(cat "$scratch/play/windowed.log")"
elif grep -q 'DejaVu fonts are missing' "$scratch/play/windowed.log"; then
  fail "the installed game finds no DejaVu fonts: $(cat "$scratch/play/windowed.log")"
fi
# The content it used is the one beside it: without that folder it names it and stops.
mv "$content" "$scratch/content-aside"
status=0
"$usr/bin/slicerun" --headless --levels 1 --data-dir "$scratch/play/none" >"$scratch/play/none.log" 2>&1 || status=$?
mv "$scratch/content-aside" "$content"
[ $status -eq 2 ] || fail "without its content the installed game exited with $status, not 2"
grep -qF "looked in $usr/share/slicerun/content" "$scratch/play/none.log" ||
  fail "without its content the installed game does not name $usr/share/slicerun/content: $(cat "$scratch/play/none.log")"

# The tools run from the package too: each does one real job.
tools=$scratch/tools
mkdir -p "$tools"
jobs=(
  "slicerun-sounds $tools/sounds|$tools/sounds/explosion.wav"
  "slicerun-slice $content/meshes/cube.gltf --plane 0 1 0 0 --out-positive $tools/top.gltf --out-negative $tools/bottom.gltf|$tools/bottom.gltf"
  "slicerun-author mesh sector --angle 60 --radius 2 --out $tools/sector.gltf|$tools/sector.gltf"
  "slicerun-figures $tools/figures|$tools/figures/characters/robot.gltf"
  "slicerun-balance --levels 1 --seeds 1 --skills expert --jobs 1 --out $tools/balance|$tools/balance/balance.md"
)
for job in "${jobs[@]}"; do
  command=${job%%|*} written=${job#*|}
  read -ra words <<<"$command"
  if ! (cd "$tools" && "$usr/bin/${words[0]}" "${words[@]:1}") >"$tools/${words[0]}.log" 2>&1; then
    fail "$command: $(cat "$tools/${words[0]}.log")"
  elif [ ! -s "$written" ]; then
    fail "$command wrote no $written"
  fi
done
finish
