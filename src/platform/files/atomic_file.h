#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace teatime::files {

// Replaces `path` with `bytes` so that a crash at any moment leaves either the old
// file or the new one: the bytes go to a temporary file in the same folder, which is
// flushed, renamed over the old file, and then the folder itself is flushed.
// With `keep_backup`, the previous good copy is kept as `<path>.bak`.
// Returns false and fills `error` when the file could not be written.
bool AtomicReplace(const std::filesystem::path& path, std::span<const std::byte> bytes, bool keep_backup,
                   std::string* error = nullptr);

// The whole file as bytes, or nothing when it cannot be read.
std::optional<std::vector<std::byte>> ReadAll(const std::filesystem::path& path);

} // namespace teatime::files
