#pragma once

// Stored streams on disk: read whole with the size limit applied before anything is allocated,
// written by atomic replacement.

#include "platform/nrbf/result.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace teatime::nrbf {

// The file's bytes; a file that is missing, unreadable or larger than any stream we accept is
// an error at offset 0.
Result<std::vector<std::byte>> ReadStreamFile(const std::filesystem::path& path);

// Replaces `path` with `bytes` so that a crash leaves the old file or the new one; with
// `keep_backup` the previous copy stays as `<path>.bak`.
bool WriteStreamFile(const std::filesystem::path& path, std::span<const std::byte> bytes, bool keep_backup,
                     std::string* error = nullptr);

} // namespace teatime::nrbf
