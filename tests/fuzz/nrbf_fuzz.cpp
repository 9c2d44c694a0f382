// libFuzzer harness for the stream reader and the typed mappings of both stored files.
//
// Beyond not crashing, it checks that whatever the reader accepts, the writer writes back into
// a stream that reads again and maps to the same records.

#include "board/level_file.h"
#include "platform/nrbf/nrbf.h"
#include "progress/map_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

volatile size_t sink;

template <typename Record>
void SameAfterRewrite(const teatime::nrbf::Result<Record>& first, const teatime::nrbf::Document& rewritten,
                      teatime::nrbf::Result<Record> (*map)(const teatime::nrbf::Document&)) {
    teatime::nrbf::Result<Record> second = map(rewritten);
    if (first.ok() != second.ok() || (first.ok() && !(*first == *second))) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    auto document = teatime::nrbf::Read(bytes);
    if (!document) {
        sink = document.error().offset + document.error().message.size();
        return 0;
    }
    auto levels = teatime::LevelsFromDocument(*document);
    auto map = teatime::MapFromDocument(*document);
    sink = (levels ? levels->levels.size() : 0) + (map ? map->datas.size() + map->coins.size() : 0);

    std::vector<std::byte> written = teatime::nrbf::Write(*document);
    auto reread = teatime::nrbf::Read(written);
    if (!reread) {
        std::abort();
    }
    SameAfterRewrite(levels, *reread, &teatime::LevelsFromDocument);
    SameAfterRewrite(map, *reread, &teatime::MapFromDocument);

    // Records that decoded encode, through the typed encoders, to streams that give them back.
    if (levels) {
        auto again = teatime::DecodeLevels(teatime::EncodeLevels(*levels));
        if (!again || !(*again == *levels)) {
            std::abort();
        }
    }
    if (map) {
        auto again = teatime::DecodeMap(teatime::EncodeMap(*map));
        if (!again || !(*again == *map)) {
            std::abort();
        }
    }
    return 0;
}
