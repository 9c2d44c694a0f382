#include "platform/nrbf/stream_file.h"

#include "platform/files/atomic_file.h"
#include "platform/nrbf/nrbf.h"

namespace teatime::nrbf {

Result<std::vector<std::byte>> ReadStreamFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return Error{"cannot read " + path.string() + ": " + ec.message(), 0};
    }
    if (size > kMaxStreamBytes) {
        return Error{path.string() + " has " + std::to_string(size) + " bytes, more than the limit of " +
                         std::to_string(kMaxStreamBytes),
                     0};
    }
    auto bytes = files::ReadAll(path);
    if (!bytes) {
        return Error{"cannot read " + path.string(), 0};
    }
    return std::move(*bytes);
}

bool WriteStreamFile(const std::filesystem::path& path, std::span<const std::byte> bytes, bool keep_backup,
                     std::string* error) {
    return files::AtomicReplace(path, bytes, keep_backup, error);
}

} // namespace teatime::nrbf
