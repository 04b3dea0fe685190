#pragma once
// The folder that holds the player's save data and the local analytics file.
//
// Unless the program sets one (the game's --data-dir option), it is $XDG_DATA_HOME/slicerun when
// XDG_DATA_HOME holds an absolute path, else ~/.local/share/slicerun. Set it before the first
// save-data or analytics access: the stores open their files on first use and keep them.

#include <filesystem>

namespace engine {

// Overrides the data directory; an empty path goes back to the default.
void SetDataDirectory(std::filesystem::path directory);

// The data directory (not created here; the stores create it when they first write).
// Throws std::runtime_error when neither an override, XDG_DATA_HOME nor a home directory exists.
std::filesystem::path DataDirectory();

}  // namespace engine
