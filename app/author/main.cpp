// slicerun-author: level-authoring operations on level files, and procedural ring meshes.
#include <iostream>

#include "engine/core/standard_output.h"
#include "app/author/author_command.h"

// What was printed must have arrived: a failed standard output is exit code 2.
int main(int argc, char** argv) {
  return engine::FinishStandardOutput("slicerun-author", author::RunAuthorCommand(argc, argv, std::cout, std::cerr));
}
