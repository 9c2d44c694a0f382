#pragma once

#include "platform/files/environment.h"

#include <filesystem>
#include <optional>
#include <string>

namespace teatime::files {

// The two folders the game knows: the persistent data directory holds the player's own files
// (preferences, "save.sav", the log, the editor's "Levels.levs" backup); the application data
// directory holds the game's own files, the assets folder.
struct DataDirectories {
    std::filesystem::path persistent;
    std::filesystem::path application;
};

// The persistent data directory, where SDL_GetPrefPath("teatime", "Teatime") puts it:
// "$XDG_DATA_HOME/teatime/Teatime/", else "$HOME/.local/share/teatime/Teatime/". A non-empty
// TEATIME_DATA_DIR replaces the whole path. Nothing when neither XDG_DATA_HOME nor HOME helps.
// These two names never change: they are where every player's progress lives.
std::optional<std::filesystem::path> DefaultPersistentDir(const Environment& env);

// Resolves the persistent data directory (`override_dir` when given, as from "--data-dir",
// else the default above) and creates it if needed. Nothing, with `error` filled, when there is
// no usable directory.
std::optional<std::filesystem::path>
PreparePersistentDir(const std::optional<std::filesystem::path>& override_dir, const Environment& env,
                     std::string* error = nullptr);

} // namespace teatime::files
