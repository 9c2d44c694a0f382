#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace teatime::files {

// The small set of file operations the game uses; none throws. Reading a whole file is
// `ReadAll` and writing one is `AtomicReplace` (atomic_file.h); the player's stored files
// are read and written as durable files (durable_file.h).

bool Exists(const std::filesystem::path& path);
bool IsRegularFile(const std::filesystem::path& path);

// Creates `folder` and its parents; true when it exists afterwards.
bool CreateDirectories(const std::filesystem::path& folder, std::string* error = nullptr);

// Creates an empty file unless one is already there; true when the file exists afterwards.
bool CreateFile(const std::filesystem::path& path, std::string* error = nullptr);

// Renames `from` to `to`, replacing `to`.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

bool Remove(const std::filesystem::path& path, std::string* error = nullptr);

} // namespace teatime::files
