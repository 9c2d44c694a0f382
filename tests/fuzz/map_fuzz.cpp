// libFuzzer harness for the map progress file as the game opens it: the whole stream with nothing
// after its end, then the checks of what the records mean. Whatever passes must encode to a stream
// that reads back to the same progress and passes again.

#include "progress/map_file.h"
#include "progress/map_progress_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

volatile size_t sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    auto map = teatime::DecodeMap(bytes, teatime::nrbf::ReadOptions{.trailing_bytes = false});
    if (!map) {
        sink = map.error().offset;
        return 0;
    }
    for (int32_t level_count : {0, 30}) {
        if (teatime::CheckMap(*map, level_count)) {
            continue;
        }
        const std::vector<std::byte> encoded = teatime::EncodeMap(*map);
        auto again = teatime::DecodeMap(encoded, teatime::nrbf::ReadOptions{.trailing_bytes = false});
        if (!again || teatime::EncodeMap(*again) != encoded || teatime::CheckMap(*again, level_count)) {
            std::abort();
        }
        sink = encoded.size();
    }
    return 0;
}
