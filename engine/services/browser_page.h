#pragma once
// What the game tells the page it runs in when it runs in a browser (the Emscripten build);
// on the desktop both calls do nothing.
//
// - PersistDataFolder: after a write to the save data or another file of the data folder, copies
//   the folder's files to the browser's IndexedDB so that they survive a reload. The copy runs in
//   the background; writes made while one runs start one more when it ends, so the last write is
//   always copied. The page (web/slicerun.js) mounts the folder and reads it back before the game
//   starts.
// - AnnounceReportLine: writes one report line (the JSON object that --report writes) to the
//   browser's console, prefixed "slicerun-report ", for the page's scripts and tests to read.

#include <string_view>

namespace engine {

void PersistDataFolder();
void AnnounceReportLine(std::string_view jsonLine);

}  // namespace engine
