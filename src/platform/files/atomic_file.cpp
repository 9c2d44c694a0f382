#include "platform/files/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace teatime::files {
namespace {

bool Fail(std::string* error, const std::string& what, const std::filesystem::path& path) {
    if (error) {
        *error = what + " " + path.string() + ": " + std::strerror(errno);
    }
    return false;
}

bool WriteFully(int fd, std::span<const std::byte> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The backup is a second name for the old file (it is never written in place, so the
// two names can share it); where hard links are refused, the old file is copied.
void KeepBackup(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return;
    }
    std::filesystem::path staged = path;
    staged += ".bak.tmp";
    std::filesystem::remove(staged, ec);
    if (::link(path.c_str(), staged.c_str()) != 0) {
        std::filesystem::copy_file(path, staged, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            return;
        }
    }
    std::filesystem::path backup = path;
    backup += ".bak";
    std::filesystem::rename(staged, backup, ec);
}

} // namespace

bool AtomicReplace(const std::filesystem::path& path, std::span<const std::byte> bytes, bool keep_backup,
                   std::string* error) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail(error, "cannot create", temp);
    }
    if (!WriteFully(fd, bytes) || ::fsync(fd) != 0) {
        Fail(error, "cannot write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        Fail(error, "cannot close", temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (keep_backup) {
        KeepBackup(path);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot replace", path);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

std::optional<std::vector<std::byte>> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    in.seekg(0, std::ios::beg);
    std::vector<std::byte> bytes(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace teatime::files
