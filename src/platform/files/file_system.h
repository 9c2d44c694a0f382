#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace teatime::files {

// The small set of file operations the game uses; none throws. Reading a whole file is
// `ReadAll` and writing one is `AtomicReplace` (atomic_file.h).

bool Exists(const std::filesystem::path& path);
bool IsRegularFile(const std::filesystem::path& path);

// Creates `folder` and its parents; true when it exists afterwards.
bool CreateDirectories(const std::filesystem::path& folder, std::string* error = nullptr);

// Creates an empty file unless one is already there; true when the file exists afterwards.
bool CreateFile(const std::filesystem::path& path, std::string* error = nullptr);

// Renames `from` to `to`, replacing `to`.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

bool Remove(const std::filesystem::path& path, std::string* error = nullptr);

// Moves a file that could not be decoded out of the way, so it is never overwritten and can be
// looked at later: "save.sav" becomes "save.sav.corrupt-20261222-205300" (with "-2", "-3" ...
// added if that name is taken). Returns the new name, or nothing with `error` filled.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               std::string* error = nullptr);

} // namespace teatime::files
