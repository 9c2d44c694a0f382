#include "platform/nrbf/stream_file.h"

#include "platform/files/atomic_file.h"

namespace teatime::nrbf {

Result<std::vector<std::byte>> ReadStreamFile(const std::filesystem::path& path, std::size_t max_bytes) {
    std::string error;
    auto bytes = files::ReadAll(path, max_bytes, &error);
    if (!bytes) {
        return Error{error, 0};
    }
    return std::move(*bytes);
}

} // namespace teatime::nrbf
