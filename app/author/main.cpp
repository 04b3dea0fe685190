// slicerun-author: level-authoring operations on level files, and procedural ring meshes.
#include <iostream>

#include "app/author/author_command.h"

int main(int argc, char** argv) { return author::RunAuthorCommand(argc, argv, std::cout, std::cerr); }
