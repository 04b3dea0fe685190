#pragma once
// VTK's closed-surface clip of the same meshes and plane, both halves per iteration, beside the
// cutter's cases (bench_slicer with -DSLICERUN_BENCH_VTK=ON).

#include <string>

#include "engine/mesh/mesh.h"

void RegisterVtkClip(const std::string& name, engine::MeshPtr mesh);
