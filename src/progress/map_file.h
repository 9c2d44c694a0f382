#pragma once

// The map progress file: one binary object-graph stream whose root is a `Map`, with the
// generic lists of `MapData` and `MapCoin` as the game's serializer writes them.

#include "board/level_file.h"
#include "platform/nrbf/nrbf.h"
#include "progress/map_records.h"

#include <cstddef>
#include <span>
#include <vector>

namespace teatime {

nrbf::Result<Map> DecodeMap(std::span<const std::byte> bytes);
nrbf::Result<Map> DecodeMap(std::span<const std::byte> bytes, const nrbf::ReadOptions& options);
nrbf::Result<Map> MapFromDocument(const nrbf::Document& document);

std::vector<std::byte> EncodeMap(const Map& map, const StreamWriteOptions& options = {});

nrbf::Document MapToDocument(const Map& map, const StreamWriteOptions& options = {});

} // namespace teatime
