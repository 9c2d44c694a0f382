#pragma once

// Where the level editor reads and writes the collection. The collection folder is the one the designer
// chose (--editor-dir) or the game's own files (the assets folder of a build); in it the editor keeps
// "levels/collection.json", the source the levels are edited in, and "Levels.bytes", the stream the game
// reads, built from that JSON by the same writer as `teatime-levels build`. Before a save replaces the
// JSON, its old copy goes to the backup folder (in the player's data folder) under a name that sorts by
// time and is never taken twice: "collection-YYYYMMDD-HHMMSS-NNN.json" (UTC, NNN counting the saves
// of one second). Nothing is written outside these two folders: a name inside them that is a link
// leading out, or a sub-folder that does, is refused.

#include "board/level_records.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace teatime {

class CollectionFolder {
  public:
    // Both folders must exist or be creatable; `backups` is made when missing. Nothing (with `error`)
    // when either cannot be used.
    static std::optional<CollectionFolder> Open(const std::filesystem::path& root,
                                                const std::filesystem::path& backups, std::string* error);

    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& Backups() const { return backups_; }
    std::filesystem::path JsonPath() const { return root_ / "levels" / "collection.json"; }
    std::filesystem::path BytesPath() const { return root_ / "Levels.bytes"; }

    // The collection as stored: the JSON when there is one, else the stream, else an empty collection.
    // Every level is kept, also those the game leaves out. Nothing (with `error`) when the file present
    // cannot be read.
    std::optional<AllLevels> Load(std::string* error) const;

    struct Saved {
        // The backup of the JSON that was replaced; empty when there was none.
        std::filesystem::path backup;
    };
    // Backs the old JSON up, writes the new one atomically, then builds the stream from it. False (with
    // `error`) when any step fails; a failed backup writes nothing.
    std::optional<Saved> Save(const AllLevels& levels, std::chrono::system_clock::time_point now,
                              std::string* error) const;

    // The backup name for a save at `now` with sequence number `n` within its second.
    static std::string BackupName(std::chrono::system_clock::time_point now, int n);

  private:
    CollectionFolder(std::filesystem::path root, std::filesystem::path backups)
        : root_(std::move(root)), backups_(std::move(backups)) {}

    // Whether `path`, its links followed, stays inside `folder`.
    static bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder);
    std::optional<std::filesystem::path> Backup(std::chrono::system_clock::time_point now,
                                                std::string* error) const;

    std::filesystem::path root_;
    std::filesystem::path backups_;
};

} // namespace teatime
