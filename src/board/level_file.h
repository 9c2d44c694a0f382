#pragma once

// The level collection file: one binary object-graph stream whose root is an `AllLevels`.
//
// Reading accepts any valid stream of the collection's graph whatever the library name of the
// game's classes; writing produces the graph the game's own serializer writes: `AllLevels`,
// the core library's generic list of `LevelSave` (`_items`, `_size`, `_version`), each
// `LevelSave` with its members in file order, `field` as a rank-2 array of `CellType` objects
// carrying `value__`, and `elements` as a rank-2 array of Int32.

#include "board/level_records.h"
#include "platform/nrbf/nrbf.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace teatime {

// The display name that streams written by this build give the game's class library.
inline constexpr const char* kDefaultClassLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

struct StreamWriteOptions {
    std::string class_library = kDefaultClassLibrary;
};

nrbf::Result<AllLevels> DecodeLevels(std::span<const std::byte> bytes);
nrbf::Result<AllLevels> LevelsFromDocument(const nrbf::Document& document);

std::vector<std::byte> EncodeLevels(const AllLevels& levels, const StreamWriteOptions& options = {});

// The collection file at `path`, refused from its size above nrbf::kMaxStreamBytes, else read and decoded.
nrbf::Result<AllLevels> ReadLevelsFile(const std::filesystem::path& path);
// Encodes `levels` and replaces `path` atomically, keeping the previous copy as `<path>.bak`.
bool WriteLevelsFile(const std::filesystem::path& path, const AllLevels& levels, std::string* error = nullptr,
                     const StreamWriteOptions& options = {});
// What `teatime-levels build` does for a collection: reads the JSON collection at `json_path` (size limit
// applied first), and writes its stream to `out` with WriteLevelsFile. False, with `error` naming the file
// at fault, when the JSON cannot be read or is not a collection, or `out` cannot be written.
bool BuildLevelsFile(const std::filesystem::path& json_path, const std::filesystem::path& out,
                     std::string* error = nullptr);
nrbf::Document LevelsToDocument(const AllLevels& levels, const StreamWriteOptions& options = {});

} // namespace teatime
