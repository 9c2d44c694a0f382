#pragma once

#include "platform/files/durable_file.h"
#include "platform/log/debug_log.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teatime {

// Where the values of an opened store came from.
enum class PrefsOrigin {
    memory,    // a store without a file (tests, tools)
    fresh,     // no file yet: the first run
    file,      // the preferences file
    backup,    // the preferences file was missing or damaged; its backup was valid
    recovered, // the file and its backup were both damaged: the store starts empty
};

// The player's preferences: signed 32-bit integers under text keys ("Coins", "LevelForLoad").
//
// Changes stay in memory until `Flush`, which the frame loop calls once per frame and the app
// calls on quit; it writes only when something changed. The file is replaced atomically and the
// previous copy kept as "<file>.bak", so a crash loses at most the last frame.
//
// The file is readable text, one "key=value" line per entry in key order, framed by a header
// line and an end line that carries the entry count and a CRC-32 of everything before it:
//
//     teatime-prefs 1
//     Coins=120
//     Life=5
//     end 2 1a2b3c4d
//
// In keys, '%', '=', control characters and DEL are written as %XX. The file is opened and written
// as a durable file (platform/files/durable_file.h): a file that fails to parse is never written
// over, it is kept aside with a time stamp and the backup is put back in its place.
class PrefsStore {
  public:
    // A store held in memory only; `Flush` writes nothing.
    PrefsStore();

    // Opens the store kept in `path`, creating nothing until the first flush that has something
    // to write. What happened on open (first run, backup used, damaged files moved aside) and a
    // failed write are logged with `log` (standard error when it is empty).
    explicit PrefsStore(std::filesystem::path path, LogWriter log = {}, files::CallHook hook = {});

    PrefsStore(PrefsStore&&) = default;
    PrefsStore& operator=(PrefsStore&&) = default;

    bool Has(std::string_view key) const;
    std::int32_t Get(std::string_view key, std::int32_t fallback = 0) const;
    void Set(std::string_view key, std::int32_t value);
    void Delete(std::string_view key);
    void DeleteAll();

    // Writes the store when it changed since the last successful write. Returns false when the
    // write failed; the changes are then kept and the next flush tries again. A failure is
    // logged once, not every frame. A store whose damaged file could not be moved aside never
    // writes, so that file survives for rescue.
    bool Flush();

    // True when there are changes that no flush has written yet.
    bool dirty() const { return dirty_; }
    PrefsOrigin origin() const { return origin_; }
    // The file behind the store; empty for a store in memory.
    const std::filesystem::path& path() const { return path_; }
    // The damaged copies that opening the store kept aside.
    const std::vector<std::filesystem::path>& set_aside() const { return set_aside_; }
    // Every key, in order.
    std::vector<std::string> Keys() const;

    // The file's text for these entries, and the strict reading of such a text (nothing when it
    // is damaged in any way). The same functions serve the store and the tools that inspect it.
    static std::string Encode(const std::map<std::string, std::int32_t, std::less<>>& values);
    static std::optional<std::map<std::string, std::int32_t, std::less<>>> Decode(std::string_view text);

  private:
    void Load(files::CallHook hook);
    void Log(std::string_view line, LogSeverity severity = LogSeverity::debug) const {
        WriteLine(log_, line, severity);
    }

    std::filesystem::path path_;
    LogWriter log_;
    std::optional<files::DurableFile> file_;
    std::vector<std::filesystem::path> set_aside_;
    std::map<std::string, std::int32_t, std::less<>> values_;
    PrefsOrigin origin_ = PrefsOrigin::memory;
    bool dirty_ = false;
    bool write_failed_ = false;
};

} // namespace teatime
