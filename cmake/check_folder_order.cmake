# The order of the game's folders (cmake/game_folders.cmake), checked over a source tree:
#   cmake -DROOT=DIR -P check_folder_order.cmake
# A file of a game folder may include headers of its own folder and of folders on lower lines of
# the order; every include of a folder on its own line or above is listed as
#   FILE: includes "HEADER" (FOLDER may include only folders below it: ...)
# Each folder's library (named as the folder) links only libraries of folders below it, listed as
#   FOLDER/CMakeLists.txt: links LIBRARY (...)
# The script fails if there is any breach.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "give the tree to check with -DROOT=DIR")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/game_folders.cmake)

# Each folder's line in the order, counted from 0 at the bottom.
set(line_number 0)
foreach(line IN LISTS SLICERUN_GAME_FOLDER_LINES)
  string(REPLACE " " ";" folders "${line}")
  foreach(folder IN LISTS folders)
    set(line_of_${folder} ${line_number})
  endforeach()
  math(EXPR line_number "${line_number} + 1")
endforeach()

set(breaches "")
foreach(folder IN LISTS SLICERUN_GAME_FOLDERS)
  # What this folder may include, for the message.
  set(below "")
  foreach(other IN LISTS SLICERUN_GAME_FOLDERS)
    if(line_of_${other} LESS line_of_${folder})
      list(APPEND below "${other}/")
    endif()
  endforeach()
  if(below)
    string(JOIN " " below_text ${below})
  else()
    set(below_text "none")
  endif()

  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*\"(([a-z_]+)/[^\"]+)\"")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      set(included "${CMAKE_MATCH_2}")
      if(included STREQUAL folder OR NOT DEFINED line_of_${included})
        continue()  # its own folder, the engine, or a path beside the file
      endif()
      if(NOT line_of_${included} LESS line_of_${folder})
        list(APPEND breaches "${source}: includes \"${header}\" (${folder}/ may include only folders below it: ${below_text})")
      endif()
    endforeach()
  endforeach()

  # The folder's library links only libraries of the folders below it.
  if(EXISTS "${ROOT}/${folder}/CMakeLists.txt")
    file(STRINGS "${ROOT}/${folder}/CMakeLists.txt" cmake_lines)
    foreach(cmake_line IN LISTS cmake_lines)
      string(REGEX REPLACE "#.*" "" cmake_line "${cmake_line}")
      string(REGEX MATCHALL "[A-Za-z_0-9:]+" words "${cmake_line}")
      foreach(word IN LISTS words)
        if(word STREQUAL folder OR NOT DEFINED line_of_${word})
          continue()
        endif()
        if(NOT line_of_${word} LESS line_of_${folder})
          list(APPEND breaches "${folder}/CMakeLists.txt: links ${word} (${folder}/ may link only folders below it: ${below_text})")
        endif()
      endforeach()
    endforeach()
  endif()
endforeach()

if(breaches)
  list(LENGTH breaches count)
  string(JOIN "\n  " listed ${breaches})
  message(FATAL_ERROR "The folder order is broken ${count} time(s):\n  ${listed}")
endif()
string(JOIN " < " order_text ${SLICERUN_GAME_FOLDER_LINES})
message(STATUS "Folder order: every game folder includes only folders below it (${order_text}).")
