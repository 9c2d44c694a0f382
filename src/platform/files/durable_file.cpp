#include "platform/files/durable_file.h"

#include "platform/files/file_calls.h"

#include "platform/log/debug_log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace teatime::files {
namespace {

namespace fs = std::filesystem;

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Inside(const fs::path& target, const fs::path& folder) {
    auto [f, t] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    return f == folder.end() && t != target.end();
}

// Copies `from` into a new file `to`, created exclusively; false (and nothing left behind) on failure.
bool CopyInto(const fs::path& from, const fs::path& to, const CallHook& hook) {
    int in = Call(hook, "open", [&] { return ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
    if (in < 0) {
        return false;
    }
    int out = Call(hook, "open", [&] {
        return ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    });
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = Call(hook, "read", [&] { return ::read(in, buffer.data(), buffer.size()); });
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = Call(hook, "write", [&] {
                return ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            });
            if (w < 0 && errno != EINTR) {
                ok = false;
            } else if (w > 0) {
                done += w;
            }
        }
        if (!ok) {
            break;
        }
    }
    ok = ok && Call(hook, "fsync", [&] { return ::fsync(out); }) == 0;
    ::close(in);
    ok = Call(hook, "close", [&] { return ::close(out); }) == 0 && ok;
    if (!ok) {
        ::unlink(to.c_str());
    }
    return ok;
}

} // namespace

DurableFile::DurableFile(fs::path path, DurableFileOptions options)
    : path_(std::move(path)), options_(std::move(options)), target_(path_) {}

fs::path DurableFile::BackupPath() const {
    fs::path backup = target_;
    backup += ".bak";
    return backup;
}

void DurableFile::Log(const std::string& line) const {
    WriteLine(options_.log, options_.what + ": " + line, LogSeverity::warning);
}

// Settles which name is written. A link whose target stays inside the data folder is followed (the
// player may keep the file elsewhere inside it); any other link is refused.
bool DurableFile::Resolve() {
    if (resolved_) {
        return writable_;
    }
    resolved_ = true;
    struct stat info {};
    if (Call(options_.hook, "lstat", [&] { return ::lstat(path_.c_str(), &info); }) != 0 ||
        !S_ISLNK(info.st_mode)) {
        return true;
    }
    std::error_code ec;
    fs::path folder = options_.data_dir.empty() ? path_.parent_path() : options_.data_dir;
    fs::path base = fs::canonical(folder.empty() ? fs::path(".") : folder, ec);
    fs::path target = ec ? fs::path() : fs::weakly_canonical(path_, ec);
    if (ec || !Inside(target, base)) {
        Log(path_.string() + " is a link to " + (target.empty() ? std::string("nowhere") : target.string()) +
            ", outside the data folder " + base.string() + "; it is neither read nor written");
        writable_ = false;
        return false;
    }
    target_ = target;
    return true;
}

DurableFile::Copy DurableFile::Read(const fs::path& path) {
    Copy copy;
    struct stat info {};
    if (Call(options_.hook, "lstat", [&] { return ::lstat(path.c_str(), &info); }) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            copy.state = State::damaged;
            copy.why = std::strerror(errno);
        }
        return copy;
    }
    std::string error;
    auto bytes = ReadAll(path, options_.max_bytes, &error, options_.hook);
    if (!bytes) {
        copy.state = State::damaged;
        copy.why = error;
        return copy;
    }
    if (options_.check) {
        if (auto why = options_.check(*bytes)) {
            copy.state = State::damaged;
            copy.why = *why;
            return copy;
        }
    }
    copy.state = State::good;
    copy.bytes = std::move(*bytes);
    return copy;
}

// Keeps a damaged copy under a free "<name>.corrupt-<time>" name: a second name for it (`move`
// false, the original name is about to be replaced by a good copy), or its only name (`move`).
std::optional<fs::path> DurableFile::Keep(const fs::path& path, bool move) {
    const CallHook& hook = options_.hook;
    fs::path base = path;
    base += ".corrupt-" + TimeStamp();
    fs::path name = base;
    bool kept = false;
    for (int n = 2; n < 1000; ++n) {
        // link() refuses an existing name, so two damaged copies within one second never meet on
        // one name and the first is not replaced by the second.
        if (Call(hook, "link", [&] { return ::link(path.c_str(), name.c_str()); }) == 0) {
            kept = true;
            break;
        }
        if (errno != EEXIST) {
            break;
        }
        name = base;
        name += "-" + std::to_string(n);
    }
    // Hard links are refused on some file systems: a copy under a free name instead.
    for (int n = 2; !kept && n < 1000; ++n) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(name, ec))) {
            kept = CopyInto(path, name, hook);
            if (!kept) {
                break;
            }
        } else {
            name = base;
            name += "-" + std::to_string(n);
        }
    }
    if (!kept) {
        Log("the damaged " + path.string() + " cannot be kept aside (" + std::strerror(errno) +
            "); it stays as it is and is not written this run");
        return std::nullopt;
    }
    if (move) {
        if (Call(hook, "unlink", [&] { return ::unlink(path.c_str()); }) != 0) {
            Log("cannot move the damaged " + path.string() + " aside: " + std::strerror(errno));
            return std::nullopt;
        }
    }
    SyncFolder(path.parent_path(), hook);
    Log("kept the damaged " + path.filename().string() + " as " + name.filename().string());
    return name;
}

// Temporary files left by a save that was stopped before its rename hold nothing the file or its
// backup does not: the names are only ever made by AtomicReplace.
void DurableFile::RemoveStaleTemporaries() {
    const std::string prefix = TemporaryPrefix(target_);
    std::error_code ec;
    fs::path folder = target_.parent_path();
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix)) {
            Call(options_.hook, "unlink", [&] { return ::unlink(it->path().c_str()); });
        }
    }
}

DurableLoad DurableFile::Load() {
    DurableLoad result;
    Copy file;
    if (Resolve()) {
        RemoveStaleTemporaries();
        file = Read(target_);
    } else {
        file.state = State::refused;
    }
    if (file.state == State::good) {
        result.origin = DurableOrigin::file;
        result.bytes = std::move(file.bytes);
        return result;
    }
    if (file.state == State::damaged) {
        Log(target_.string() + " cannot be used: " + file.why);
    }
    current_good_ = false;

    const fs::path backup_path = BackupPath();
    Copy backup;
    struct stat info {};
    if (::lstat(backup_path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // The backup is only ever a plain file of ours; a link there was planted.
        Log(backup_path.string() + " is a link; it is not read");
        backup.state = State::refused;
    } else {
        backup = Read(backup_path);
    }

    if (backup.state == State::good) {
        result.origin = DurableOrigin::backup;
        result.bytes = std::move(backup.bytes);
        if (!writable_) {
            Log("read the backup " + backup_path.filename().string());
            return result;
        }
        // The damaged file gets a second name first, then the good copy replaces it: at every
        // instant the good bytes are in the backup and the damaged ones under at least one name.
        if (file.state == State::damaged) {
            auto kept = Keep(target_, false);
            if (!kept) {
                writable_ = false;
                return result;
            }
            result.kept.push_back(*kept);
        }
        std::string error;
        if (AtomicReplace(target_, result.bytes, false, &error, options_.hook)) {
            current_good_ = true;
            Log("restored " + target_.filename().string() + " from the backup " +
                backup_path.filename().string());
        } else {
            Log("read the backup but cannot put it back (" + error + "); the next save tries again");
        }
        return result;
    }

    if (file.state == State::missing && backup.state == State::missing) {
        result.origin = DurableOrigin::fresh;
        return result;
    }
    if (backup.state == State::damaged) {
        Log(backup_path.string() + " cannot be used either: " + backup.why);
    }
    // Nothing good is left. The damaged copies are moved aside, so that no later save turns one
    // of them into a backup or writes over it.
    result.origin = DurableOrigin::lost;
    for (const auto& [copy, path] : {std::pair{&file, target_}, std::pair{&backup, backup_path}}) {
        if (copy->state != State::damaged) {
            continue;
        }
        if (auto kept = Keep(path, true)) {
            result.kept.push_back(*kept);
        } else {
            writable_ = false;
        }
    }
    Log("no good copy is left; starting again");
    return result;
}

bool DurableFile::Save(std::span<const std::byte> bytes, std::string* error) {
    if (!Resolve() || !writable_) {
        if (error) {
            *error = path_.string() + " is not written this run (see the log)";
        }
        return false;
    }
    if (!AtomicReplace(target_, bytes, current_good_, error, options_.hook)) {
        return false;
    }
    current_good_ = true;
    return true;
}

} // namespace teatime::files
