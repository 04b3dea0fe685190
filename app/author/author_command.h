#pragma once
// The command line of slicerun-author:
//
//   slicerun-author LEVEL.json --object PATH --op OPERATION [--set field=value ...] [--out FILE]
//   slicerun-author --list-ops
//   slicerun-author mesh sector|hollow|hollow-flat --angle A --radius R [--height H --thickness T] --out FILE.gltf
//   slicerun-author preview LEVEL.json --out FILE.png [--view top|start|both] [--size WxH]
//
// A level edit writes LEVEL.json back (or FILE) only when everything succeeded, through a
// temporary file in the same folder, so a failed run leaves every file as it was. Every error is
// one line "slicerun-author: ..." on standard error and exit code 2, as the game's own tools do
// (a preview on a machine where OpenGL cannot start included).

#include <iosfwd>

namespace author {

int RunAuthorCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace author
