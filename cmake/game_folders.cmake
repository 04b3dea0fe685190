# The game's folders, lowest first. A folder includes its own headers and those of folders on
# lower lines, never one on its own line or above: what cuts, tunes, is configured or describes
# items stands at the bottom; what only shows or plays on it; the game controller on that; the
# modes on the controller (the runner on the builder, whose figure it raises); what watches or
# drives a whole level on the modes; the type registration on everything. Each folder is one
# static library that links only libraries below it, so the libraries link in this order.
set(SLICERUN_GAME_FOLDER_LINES
  "slicing tuning options items"
  "presentation"
  "flow"
  "building ballsort authoring"
  "runner"
  "play"
  "game")

set(SLICERUN_GAME_FOLDERS "")
foreach(line IN LISTS SLICERUN_GAME_FOLDER_LINES)
  string(REPLACE " " ";" folders "${line}")
  list(APPEND SLICERUN_GAME_FOLDERS ${folders})
endforeach()
