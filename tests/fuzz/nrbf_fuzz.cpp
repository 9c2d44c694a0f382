// libFuzzer harness for the stream reader and the typed mappings of both stored files.
//
// Beyond not crashing, it checks that whatever the reader accepts, the writer writes back into
// a stream that reads again and maps to the same records, and that decoded records encode to
// streams that give them back. Records are compared through their encoding, so a coin at a NaN
// position (which never equals itself) still counts as the same coin.

#include "board/level_file.h"
#include "platform/nrbf/nrbf.h"
#include "progress/map_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using teatime::nrbf::Document;
using teatime::nrbf::Result;

volatile size_t sink;

template <typename Record> struct Codec {
    Result<Record> (*from_document)(const Document&);
    Result<Record> (*decode)(std::span<const std::byte>);
    std::vector<std::byte> (*encode)(const Record&, const teatime::StreamWriteOptions&);
};

template <typename Record>
void Check(const Codec<Record>& codec, const Document& read, const Document& rewritten) {
    Result<Record> first = codec.from_document(read);
    Result<Record> second = codec.from_document(rewritten);
    if (first.ok() != second.ok()) {
        std::abort();
    }
    if (!first) {
        sink = first.error().offset;
        return;
    }
    std::vector<std::byte> bytes = codec.encode(*first, {});
    if (bytes != codec.encode(*second, {})) {
        std::abort();
    }
    Result<Record> again = codec.decode(bytes);
    if (!again || codec.encode(*again, {}) != bytes) {
        std::abort();
    }
    sink = bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    auto document = teatime::nrbf::Read(bytes);
    if (!document) {
        sink = document.error().offset + document.error().message.size();
        return 0;
    }
    auto reread = teatime::nrbf::Read(teatime::nrbf::Write(*document));
    if (!reread) {
        std::abort();
    }
    Check(Codec<teatime::AllLevels>{&teatime::LevelsFromDocument, &teatime::DecodeLevels,
                                    &teatime::EncodeLevels},
          *document, *reread);
    Check(Codec<teatime::Map>{&teatime::MapFromDocument, &teatime::DecodeMap, &teatime::EncodeMap}, *document,
          *reread);
    return 0;
}
