#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace teatime::files {

// Called with the call's name ("open", "write", "fsync", "rename" ...) just before each system call
// that reads or replaces a stored file; returning false makes that call fail with EIO, as on a
// failing disk. Empty in the game; the tests use it to stop a process at every step of a save or a
// repair, and to fail each step in turn.
using CallHook = std::function<bool(std::string_view call)>;

// The largest file `ReadAll` reads unless told otherwise: far above any asset or stored file.
inline constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;

// Replaces `path` with `bytes` so that a crash at any moment leaves either the old file or the new
// one: the bytes go to a temporary file of a fresh name in the same folder, created exclusively
// (never through an existing name or a link planted there), which is flushed, renamed over the old
// file, and then the folder itself is flushed. With `keep_backup`, the previous copy is kept as
// `<path>.bak`. Returns false and fills `error` when the file could not be written; the old file
// is then untouched.
bool AtomicReplace(const std::filesystem::path& path, std::span<const std::byte> bytes, bool keep_backup,
                   std::string* error = nullptr, const CallHook& hook = {});

// The whole file as bytes, or nothing (with `error` filled) when it cannot be read or holds more
// than `max_bytes`; the size is checked before anything is allocated for it.
std::optional<std::vector<std::byte>> ReadAll(const std::filesystem::path& path,
                                              std::size_t max_bytes = kMaxReadBytes,
                                              std::string* error = nullptr, const CallHook& hook = {});

// The prefix of the temporary names `AtomicReplace` uses for `path` ("save.sav.tmp-").
std::string TemporaryPrefix(const std::filesystem::path& path);

// Flushes the folder's entries (new names, renames) to the disk.
void SyncFolder(const std::filesystem::path& folder, const CallHook& hook = {});

} // namespace teatime::files
