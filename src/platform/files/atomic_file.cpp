#include "platform/files/atomic_file.h"

#include "platform/files/file_calls.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace teatime::files {
namespace {

bool Fail(std::string* error, const std::string& what, const std::filesystem::path& path) {
    if (error) {
        *error = what + " " + path.string() + ": " + std::strerror(errno);
    }
    return false;
}

bool WriteFully(int fd, std::span<const std::byte> bytes, const CallHook& hook) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n =
            Call(hook, "write", [&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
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

// A name no other writer uses: the process id and a count, so two saves of one process or of two
// processes never share a temporary file.
std::filesystem::path FreshName(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = path.parent_path();
    name /= TemporaryPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return name;
}

// Creates a new file under a fresh name next to `path`: O_EXCL refuses any existing name and
// O_NOFOLLOW a planted link, so nothing outside is ever opened for writing.
int CreateFresh(const std::filesystem::path& path, std::filesystem::path& name, const CallHook& hook) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = FreshName(path);
        int fd = Call(hook, "open", [&] {
            return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        });
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The backup is a second name for the old file (it is never written in place, so the two names
// can share it); where hard links are refused, the old file is copied. The backup name is replaced
// by a rename, which replaces a link planted there rather than writing through it.
void KeepBackup(const std::filesystem::path& path, const CallHook& hook) {
    struct stat info {};
    if (Call(hook, "lstat", [&] { return ::lstat(path.c_str(), &info); }) != 0 || !S_ISREG(info.st_mode)) {
        return;
    }
    std::filesystem::path staged = FreshName(path);
    if (Call(hook, "link", [&] { return ::link(path.c_str(), staged.c_str()); }) != 0) {
        auto bytes = ReadAll(path, static_cast<size_t>(info.st_size), nullptr, hook);
        std::filesystem::path copy;
        int fd = bytes ? CreateFresh(path, copy, hook) : -1;
        if (fd < 0) {
            return;
        }
        bool ok = WriteFully(fd, *bytes, hook);
        ok = ok && Call(hook, "fsync", [&] { return ::fsync(fd); }) == 0;
        ok = Call(hook, "close", [&] { return ::close(fd); }) == 0 && ok;
        if (!ok) {
            Call(hook, "unlink", [&] { return ::unlink(copy.c_str()); });
            return;
        }
        staged = copy;
    }
    std::filesystem::path backup = path;
    backup += ".bak";
    if (Call(hook, "rename", [&] { return ::rename(staged.c_str(), backup.c_str()); }) != 0) {
        Call(hook, "unlink", [&] { return ::unlink(staged.c_str()); });
    }
}

} // namespace

std::string TemporaryPrefix(const std::filesystem::path& path) {
    return path.filename().string() + ".tmp-";
}

void SyncFolder(const std::filesystem::path& folder, const CallHook& hook) {
    int fd = Call(hook, "open", [&] {
        return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (fd >= 0) {
        Call(hook, "fsync", [&] { return ::fsync(fd); });
        Call(hook, "close", [&] { return ::close(fd); });
    }
}

bool AtomicReplace(const std::filesystem::path& path, std::span<const std::byte> bytes, bool keep_backup,
                   std::string* error, const CallHook& hook) {
    std::filesystem::path temp;
    int fd = CreateFresh(path, temp, hook);
    if (fd < 0) {
        return Fail(error, "cannot create a temporary file for", path);
    }
    bool written = WriteFully(fd, bytes, hook);
    if (written) {
        written = Call(hook, "fsync", [&] { return ::fsync(fd); }) == 0;
    }
    if (!written) {
        Fail(error, "cannot write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (Call(hook, "close", [&] { return ::close(fd); }) != 0) {
        Fail(error, "cannot close", temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (keep_backup) {
        KeepBackup(path, hook);
    }
    if (Call(hook, "rename", [&] { return ::rename(temp.c_str(), path.c_str()); }) != 0) {
        Fail(error, "cannot replace", path);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path.parent_path(), hook);
    return true;
}

std::optional<std::vector<std::byte>> ReadAll(const std::filesystem::path& path, std::size_t max_bytes,
                                              std::string* error, const CallHook& hook) {
    // O_NONBLOCK: a pipe planted under the name is refused below instead of waiting for a writer.
    int fd = Call(hook, "open", [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) {
        Fail(error, "cannot read", path);
        return std::nullopt;
    }
    struct stat info {};
    if (Call(hook, "fstat", [&] { return ::fstat(fd, &info); }) != 0) {
        Fail(error, "cannot read", path);
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        if (error) {
            *error = path.string() + " is not a file";
        }
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        if (error) {
            *error = path.string() + " has " + std::to_string(info.st_size) +
                     " bytes, more than the limit of " + std::to_string(max_bytes);
        }
        ::close(fd);
        return std::nullopt;
    }
    // The size is only a first guess: a file that grows while it is read is still cut at the limit.
    std::vector<std::byte> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > max_bytes) {
                break;
            }
            bytes.resize(std::min(max_bytes + 1, std::max<size_t>(bytes.size() * 2, 4096)));
        }
        ssize_t n = Call(hook, "read", [&] { return ::read(fd, bytes.data() + done, bytes.size() - done); });
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Fail(error, "cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    Call(hook, "close", [&] { return ::close(fd); });
    if (done > max_bytes) {
        if (error) {
            *error = path.string() + " grew past the limit of " + std::to_string(max_bytes) + " bytes";
        }
        return std::nullopt;
    }
    bytes.resize(done);
    return bytes;
}

} // namespace teatime::files
