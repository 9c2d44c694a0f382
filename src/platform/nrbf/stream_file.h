#pragma once

// Stored streams on disk: read whole with the size limit applied before anything is allocated.
// They are written as durable files (platform/files/durable_file.h).

#include "platform/nrbf/result.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace teatime::nrbf {

// The file's bytes; a file that is missing, unreadable or larger than `max_bytes` (checked before
// it is read) is an error at offset 0.
Result<std::vector<std::byte>> ReadStreamFile(const std::filesystem::path& path, std::size_t max_bytes);

} // namespace teatime::nrbf
