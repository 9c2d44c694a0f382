#pragma once

// The player's stored files (preferences, map progress) and the collections the tools write all go
// through one rule: a crash at any instant, of a save or of a repair, loses nothing that was saved
// before, and a damaged copy is never written over.
//
// A file "save.sav" has a backup "save.sav.bak", the copy before the last save. Opening reads the
// file; when it is missing or damaged (unreadable, larger than its limit, or refused by the caller's
// check) the backup is read, and when that is good it is written back in place, atomically, before
// anything damaged is set aside. A damaged copy is kept under "<name>.corrupt-<time stamp>": as a
// second name for the same bytes while the good copy replaces it, or moved there when no good copy
// is left. A damaged copy that cannot be kept makes the file read-only for the run.
//
// A name that is a symbolic link is followed only when its target stays inside the data folder;
// otherwise the file is neither read nor written, and the log says so.

#include "platform/files/atomic_file.h"
#include "platform/log/debug_log.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace teatime::files {

// How a stored file was found when it was opened.
enum class DurableOrigin {
    fresh,  // neither the file nor its backup exists: the first run
    file,   // the file itself was good
    backup, // the file was missing, damaged or refused; its backup was good
    lost,   // nothing good was left: the caller starts from its defaults
};

struct DurableFileOptions {
    // Starts every log line: "Preferences", "Map progress".
    std::string what;
    // A larger copy is damaged, and is not read.
    std::size_t max_bytes = kMaxReadBytes;
    // Why a copy's bytes are not a good copy, or nothing when they are. Without a check every
    // readable copy is good.
    std::function<std::optional<std::string>(std::span<const std::byte>)> check;
    // Links are followed only to targets inside this folder; empty means the file's own folder.
    std::filesystem::path data_dir;
    // Where the log lines go; empty means standard error.
    LogWriter log;
    CallHook hook;
};

struct DurableLoad {
    DurableOrigin origin = DurableOrigin::fresh;
    std::vector<std::byte> bytes;            // the good copy, for `file` and `backup`
    std::vector<std::filesystem::path> kept; // damaged copies kept under "<name>.corrupt-<time>"
};

class DurableFile {
  public:
    DurableFile(std::filesystem::path path, DurableFileOptions options);

    // Opens the file as described above. Called once, before the first `Save`.
    DurableLoad Load();

    // Replaces the file atomically; the copy it replaces becomes the backup when it was good.
    // False, with `error` filled, when the file could not be written or must not be.
    bool Save(std::span<const std::byte> bytes, std::string* error = nullptr);

    // False when the file must not be written this run: a damaged copy could not be kept, or the
    // name is a link that leads outside the data folder.
    bool writable() const { return writable_; }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path BackupPath() const;

  private:
    enum class State { missing, good, damaged, refused };
    struct Copy {
        State state = State::missing;
        std::vector<std::byte> bytes;
        std::string why;
    };

    void Log(const std::string& line) const;
    bool Resolve();
    Copy Read(const std::filesystem::path& path);
    std::optional<std::filesystem::path> Keep(const std::filesystem::path& path, bool move);
    void RemoveStaleTemporaries();

    std::filesystem::path path_;
    DurableFileOptions options_;
    std::filesystem::path target_; // the name written: `path_`, or the target of a link inside
    bool resolved_ = false;
    bool writable_ = true;
    // Whether the file in place is a good copy, so the next save may make it the backup.
    bool current_good_ = true;
};

} // namespace teatime::files
