#!/bin/sh
# Writes the authoring tool's procedural meshes (every kind, a quarter and a full turn) into OUT.
set -e
tool=$1 out=$2
rm -rf "$out" && mkdir -p "$out"
for angle in 90 360; do
  "$tool" mesh sector --angle "$angle" --radius 1.5 --out "$out/sector_$angle.gltf" >/dev/null
  "$tool" mesh hollow --angle "$angle" --radius 1.5 --height 0.8 --thickness 0.3 --out "$out/hollow_$angle.gltf" >/dev/null
  "$tool" mesh hollow-flat --angle "$angle" --radius 1.5 --height 0.8 --thickness 0.3 --out "$out/hollow_flat_$angle.glb" >/dev/null
done
