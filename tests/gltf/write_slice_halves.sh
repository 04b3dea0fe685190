#!/usr/bin/env bash
# Cuts every test mesh with slicerun-slice and writes both halves as glTF and GLB into OUT_DIR, for
# the glTF-Validator to check. Every listed cut must cut (a cut that fails or misses is an error
# here: its halves would silently go unchecked).
#
#   write_slice_halves.sh SLICE_TOOL FIXTURE_DIR OUT_DIR
set -euo pipefail
tool=$1
fixtures=$2
out=$3

# Input file and plane (nx ny nz d). The inputs cover OBJ, glTF and GLB, with and without normals
# and texture coordinates, zero, NaN and non-unit normals, hard edges, a two-sided card whose
# front and back normals are opposite, a box so small that its triangles have no flat normal by
# the cutter's threshold, and a plane through corners (pieces without area).
cuts=(
  "cube_hard_edges.obj        1 0.3 0.2 0.1"
  "cube_hard_edges.obj        0 1 0 0.25"
  "cube_hard_edges.obj        1 1 1 0.05"
  "cube_bare.obj              1 0.3 0.2 0.1"
  "cube_zero_normal.obj       0.2 0.3 1 0.05"
  "cube_zero_normal.obj       0 0 1 0.3"
  "wedge_uvs.obj              1 1 0 -0.3"
  "octahedron.obj             1 0 0 0"
  "small_box.gltf             1 0.3 0.2 0.0001"
  "small_box.gltf             0 1 0 0.0009"
  "card_two_sided.gltf        1 0.2 0 0.1"
  "tetra_damaged_normals.glb  1 0 0 -0.25"
  "tetra_damaged_normals.glb  0 1 0.5 -0.3"
)

rm -rf "$out"
mkdir -p "$out"
n=0
for cut in "${cuts[@]}"; do
  read -r file nx ny nz d <<<"$cut"
  n=$((n + 1))
  name="$out/$(printf '%02d' "$n")-${file%.*}"
  # Both formats for both sides over the list: odd cuts write the positive half as .gltf.
  if [ $((n % 2)) -eq 1 ]; then positive="$name.positive.gltf" negative="$name.negative.glb"
  else positive="$name.positive.glb" negative="$name.negative.gltf"; fi
  if ! summary=$("$tool" "$fixtures/$file" --plane "$nx" "$ny" "$nz" "$d" --json \
                   --out-positive "$positive" --out-negative "$negative" 2>&1); then
    echo "FAILED: $file --plane $nx $ny $nz $d: $summary"
    exit 1
  fi
  case "$summary" in
    *'"cut":true'*) echo "$file --plane $nx $ny $nz $d: $(basename "$positive"), $(basename "$negative")" ;;
    *) echo "FAILED: $file --plane $nx $ny $nz $d did not cut: $summary"; exit 1 ;;
  esac
done
