/*
 * Loads the level collection from a folder and saves it back in steps, each run only if the one
 * before succeeded. Open resolves both folders to real paths, and Inside measures the collection's
 * files against the resolved root before Load reads them or Save replaces them. Save has Backup
 * copy the old JSON, replaces the JSON, then builds the stream from the file just written. A
 * failure comes back as an empty optional, with the reason in `error` when the caller passed one.
 */
#include "editor/collection_files.h"

#include "board/level_file.h"
#include "board/level_json.h"
#include "editor/editor.h"
#include "platform/files/atomic_file.h"
#include "platform/files/durable_file.h"
#include "platform/files/resource_loader.h"
#include "platform/nrbf/nrbf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace teatime {

namespace fs = std::filesystem;

namespace {

// A null `error` is allowed: the reason is dropped and the caller still returns its own failure
// value.
bool Fail(std::string* error, const std::string& why) {
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

// The backup folder takes no more saves than this within one second.
constexpr int kBackupsPerSecond = 1000;

// A temporary file of a fresh name in `folder` holding `bytes`, flushed; empty on failure.
fs::path WriteTemporary(const fs::path& folder, std::span<const std::byte> bytes, std::string* error) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = folder / (".collection.tmp-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(stamp) + "-" + std::to_string(attempt));
        // O_EXCL makes the open fail when the name exists, so no other file is overwritten; the
        // loop then tries the next attempt number.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            Fail(error, "cannot create a backup in " + folder.string() + ": " + std::strerror(errno));
            return {};
        }
        size_t done = 0;
        bool ok = true;
        // One write may take only part of the bytes, so `done` moves on by what was taken. An
        // interrupted call is repeated; a result of 0 counts as failure, or the loop might never
        // end.
        while (ok && done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            ok = n > 0;
            done += n > 0 ? static_cast<size_t>(n) : 0;
        }
        ok = ok && ::fsync(fd) == 0;
        // close stands first in the condition so that the descriptor is released even when a write
        // or the flush has failed.
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            Fail(error, "cannot write a backup in " + folder.string() + ": " + std::strerror(errno));
            ::unlink(name.c_str());
            return {};
        }
        return name;
    }
    Fail(error, "cannot create a backup in " + folder.string());
    return {};
}

} // namespace

std::optional<CollectionFolder> CollectionFolder::Open(const fs::path& root, const fs::path& backups,
                                                       std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        Fail(error, root.string() + " is not a folder");
        return std::nullopt;
    }
    fs::create_directories(backups, ec);
    if (!fs::is_directory(backups, ec)) {
        Fail(error, "cannot make the backup folder " + backups.string());
        return std::nullopt;
    }
    // canonical needs an existing path, hence the folder checks and the creation above. The second
    // call is skipped after a failure of the first, since it would overwrite `ec` and hide the
    // error.
    const fs::path real_root = fs::canonical(root, ec);
    const fs::path real_backups = ec ? fs::path() : fs::canonical(backups, ec);
    if (ec) {
        Fail(error, "cannot resolve " + root.string() + ": " + ec.message());
        return std::nullopt;
    }
    return CollectionFolder(real_root, real_backups);
}

bool CollectionFolder::Inside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    // The weak form accepts a file that does not exist yet, as on a first save: the existing part
    // has its links resolved, the rest is only normalised.
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) {
        return false;
    }
    // For folder /a/b, the path /a/b/levels/x gives levels/x and passes, /a/c/x gives ../c/x and
    // is refused, and the folder itself gives "." and is refused too.
    const fs::path relative = real.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

std::string CollectionFolder::BackupName(std::chrono::system_clock::time_point now, int n) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, so January prints as 01. The zero padding (n = 7
    // gives 007) is what makes the order of names the order of time.
    std::snprintf(name, sizeof name, "collection-%04d%02d%02d-%02d%02d%02d-%03d.json", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, n);
    return name;
}

std::optional<AllLevels> CollectionFolder::Load(std::string* error) const {
    std::error_code ec;
    std::string why;
    // Once a JSON file is there it alone decides the result: if it cannot be read or parsed, Load
    // fails and does not fall back to the stream.
    if (fs::exists(JsonPath(), ec)) {
        if (!Inside(JsonPath(), root_)) {
            Fail(error, JsonPath().string() + " leads outside " + root_.string());
            return std::nullopt;
        }
        const auto bytes = files::ReadAll(JsonPath(), nrbf::kMaxStreamBytes, &why);
        if (!bytes) {
            Fail(error, why);
            return std::nullopt;
        }
        const auto* begin = reinterpret_cast<const char*>(bytes->data());
        // The last argument turns exceptions off, so bad JSON yields a discarded value, which must
        // be tested before LevelsFromJson gets it.
        const auto json = nlohmann::ordered_json::parse(begin, begin + bytes->size(), nullptr, false);
        AllLevels levels;
        if (json.is_discarded() || !LevelsFromJson(json, levels, why)) {
            Fail(error, JsonPath().string() + ": " + (json.is_discarded() ? "not valid JSON" : why));
            return std::nullopt;
        }
        return levels;
    }
    if (!Inside(BytesPath(), root_)) {
        Fail(error, BytesPath().string() + " leads outside " + root_.string());
        return std::nullopt;
    }
    return editor::LoadLevels(files::ResourceLoader({root_}), error);
}

// Has three outcomes: a path to the new backup, an empty path when there is no JSON to copy, and
// nullopt on failure. Callers must test the optional, not the path, or a first save would look
// like a failure.
std::optional<fs::path> CollectionFolder::Backup(std::chrono::system_clock::time_point now,
                                                 std::string* error) const {
    std::error_code ec;
    if (!fs::exists(JsonPath(), ec)) {
        return fs::path();
    }
    std::string why;
    const auto old = files::ReadAll(JsonPath(), nrbf::kMaxStreamBytes, &why);
    if (!old) {
        Fail(error, "cannot back up the collection: " + why);
        return std::nullopt;
    }
    const fs::path temporary = WriteTemporary(backups_, *old, error);
    if (temporary.empty()) {
        return std::nullopt;
    }
    // A second name for the flushed copy: link() refuses a name that is taken, so two saves, of one
    // editor or of two, never share a backup.
    std::optional<fs::path> kept;
    // Numbers are tried from 000 up; a taken one gives EEXIST and leads to the next, while any
    // other error ends the search.
    for (int n = 0; n < kBackupsPerSecond && !kept; ++n) {
        const fs::path name = backups_ / BackupName(now, n);
        if (::link(temporary.c_str(), name.c_str()) == 0) {
            kept = name;
        } else if (errno != EEXIST) {
            Fail(error, "cannot back up the collection as " + name.string() + ": " + std::strerror(errno));
            break;
        }
    }
    // An empty `error` here means that every number was taken, because the other way out of the
    // loop has already filled it in. This relies on Save clearing the string before the call.
    if (!kept && (error == nullptr || error->empty())) {
        Fail(error, "cannot back up the collection: " + std::to_string(kBackupsPerSecond) +
                        " backups already made in this second");
    }
    ::unlink(temporary.c_str());
    // The temporary name is gone by now, but the kept backup is a second link to the same file, so
    // its bytes remain.
    files::SyncFolder(backups_);
    return kept;
}

std::optional<CollectionFolder::Saved> CollectionFolder::Save(const AllLevels& levels,
                                                              std::chrono::system_clock::time_point now,
                                                              std::string* error) const {
    std::error_code ec;
    fs::create_directories(JsonPath().parent_path(), ec);
    for (const fs::path& path : {JsonPath(), BytesPath()}) {
        if (!Inside(path, root_)) {
            Fail(error, "refused: " + path.string() + " leads outside " + root_.string());
            return std::nullopt;
        }
    }
    if (error != nullptr) {
        error->clear();
    }
    // This must come before the JSON is written, since it copies whatever stands at that path.
    const std::optional<fs::path> backup = Backup(now, error);
    if (!backup) {
        return std::nullopt;
    }
    const std::string text = CollectionText(levels);
    files::DurableFileOptions options;
    options.what = "Level editor";
    options.data_dir = root_;
    std::string why;
    if (!files::DurableFile(JsonPath(), std::move(options))
             .Save(std::as_bytes(std::span(text.data(), text.size())), &why)) {
        Fail(error, JsonPath().string() + ": " + why);
        return std::nullopt;
    }
    // Reads the JSON back from disk, so it has to follow the write. If it fails, the new JSON is
    // already in place and is what Load will read, while the previous one is in the backup folder.
    if (!BuildLevelsFile(JsonPath(), BytesPath(), &why)) {
        Fail(error, why);
        return std::nullopt;
    }
    return Saved{*backup};
}

} // namespace teatime
