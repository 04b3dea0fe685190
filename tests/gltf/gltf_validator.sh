#!/usr/bin/env bash
# The Khronos glTF-Validator for ctest: installs the pinned npm package into the build tree and
# runs it with the system's Node.js.
#
#   gltf_validator.sh install DIR VERSION    install gltf-validator@VERSION into DIR (once)
#   gltf_validator.sh check DIR PATTERN...   validate every file matching the glob patterns (** for
#                                            any depth); none matching at all fails
#
# Exit 0 passed, 1 failed (one line saying why), 77 skipped: only when the package is not installed
# and npm cannot reach its registry at all. That is decided by `npm ping` after a failed install,
# so a registry that answers but refuses the package (a wrong version, a broken install) fails.
# The skip reason is kept in DIR/UNREACHABLE for the checks and for ./test to repeat.
set -uo pipefail

command=${1:-}
dir=${2:-}
[ -n "$command" ] && [ -n "$dir" ] || { echo "usage: $0 install DIR VERSION | check DIR PATTERN..." >&2; exit 1; }
shift 2
dir=$(realpath -m "$dir")
package="$dir/node_modules/gltf-validator"
unreachable="$dir/UNREACHABLE"

installed_version() {
  [ -f "$package/package.json" ] || return 1
  node -e 'process.stdout.write(require(process.argv[1]).version)' "$package/package.json" 2>/dev/null
}

require_node() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "FAILED: '$tool' is missing: the glTF-Validator needs Node.js and npm (scripts/setup installs them)"
      exit 1
    fi
  done
}

case "$command" in
  install)
    version=${1:?version}
    require_node node npm
    if [ "$(installed_version)" = "$version" ]; then
      rm -f "$unreachable"
      echo "gltf-validator $version is installed in $dir"
      exit 0
    fi
    mkdir -p "$dir"
    log="$dir/npm-install.log"
    # Bounded: a registry that does not answer must not hold the suite for npm's default minutes.
    if timeout 300 npm install --prefix "$dir" --no-save --no-package-lock --no-audit --no-fund \
         --fetch-retries=1 --fetch-timeout=30000 "gltf-validator@$version" >"$log" 2>&1 &&
       [ "$(installed_version)" = "$version" ]; then
      rm -f "$unreachable"
      echo "gltf-validator $version installed in $dir"
      exit 0
    fi
    if ! timeout 60 npm ping --fetch-retries=0 --fetch-timeout=20000 >>"$log" 2>&1; then
      echo "SKIPPED: gltf-validator $version is not installed and npm cannot reach its registry (npm ping failed, see $log): glTF files are not validated" |
        tee "$unreachable"
      exit 77
    fi
    rm -f "$unreachable"
    echo "FAILED: npm reaches its registry but could not install gltf-validator@$version: $(grep -m1 -i 'err' "$log" || tail -n1 "$log")"
    exit 1
    ;;
  check)
    [ $# -gt 0 ] || { echo "FAILED: no file patterns given"; exit 1; }
    require_node node
    if [ -z "$(installed_version)" ]; then
      if [ -f "$unreachable" ]; then
        cat "$unreachable"
        exit 77
      fi
      echo "FAILED: gltf-validator is not installed in $dir (the GltfValidator.Install test failed or did not run)"
      exit 1
    fi
    shopt -s nullglob globstar
    IFS=$'\n'  # patterns and paths may hold spaces
    files=()
    for pattern in "$@"; do
      # Unquoted on purpose: the pattern is expanded here, at test time, after the files were written.
      files+=($pattern)
    done
    if [ ${#files[@]} -eq 0 ]; then
      echo "FAILED: no file matches $* (were they not written?)"
      exit 1
    fi
    exec node "$(dirname "$0")/validate_gltf.js" "$package" "${files[@]}"
    ;;
  *)
    echo "usage: $0 install DIR VERSION | check DIR PATTERN..." >&2
    exit 1
    ;;
esac
