// teatime-interop CHECK MONO PEER WORKDIR: one direction of the exchange with the Mono peer.
//
//   levels-from-peer  the peer writes a level collection with tutorials; we must decode what it says it
//                     wrote
//   levels-to-peer    we write the peer's collection; the peer must read back the same levels and tutorials
//   plain-levels-from-peer, plain-levels-to-peer  the same without tutorials: the peer writes an empty
//                     list of them, we write a collection without the member, as before tutorials came
//   map-from-peer, map-to-peer  the same for the map progress file
//
// The peer states its records as JSON in our dump format; records are compared as parsed JSON.

#include "board/level_file.h"
#include "board/level_json.h"
#include "platform/files/atomic_file.h"
#include "platform/nrbf/graph.h"
#include "progress/map_file.h"
#include "progress/map_json.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

using namespace teatime;
using Json = nlohmann::ordered_json;

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

struct Peer {
    std::string mono;
    std::string exe;

    bool Run(const std::string& args, const std::filesystem::path& out = {}) const {
        std::string command = Quote(mono) + " " + Quote(exe) + " " + args;
        if (!out.empty()) {
            command += " > " + Quote(out.string());
        }
        int status = std::system(command.c_str());
        if (status != 0) {
            std::cerr << "the peer failed: " << command << "\n";
            return false;
        }
        return true;
    }
};

std::optional<Json> ReadJson(const std::filesystem::path& path) {
    auto bytes = files::ReadAll(path);
    if (!bytes) {
        std::cerr << path << ": cannot read\n";
        return std::nullopt;
    }
    Json json = Json::parse(reinterpret_cast<const char*>(bytes->data()),
                            reinterpret_cast<const char*>(bytes->data() + bytes->size()), nullptr, false);
    if (json.is_discarded()) {
        std::cerr << path << ": not JSON\n";
        return std::nullopt;
    }
    return json;
}

bool Same(const Json& ours, const Json& peer, const char* what) {
    if (ours == peer) {
        return true;
    }
    std::cerr << what << " differ\n  ours: " << ours.dump() << "\n  peer: " << peer.dump() << "\n";
    return false;
}

// The peer's fixture keeps spare capacity in its lists; make sure it still does, or the check
// of trailing nulls would pass without testing anything.
bool HasSpareCapacity(const std::vector<std::byte>& bytes) {
    auto document = nrbf::Read(bytes);
    if (!document) {
        return false;
    }
    for (const nrbf::Object& object : document->objects) {
        if (object.kind != nrbf::Object::Kind::class_object ||
            !document->ClassOf(object).name.starts_with(nrbf::kGenericListPrefix)) {
            continue;
        }
        std::span<const nrbf::Value> members = document->ValuesOf(object);
        const nrbf::Object* items = document->Find(members[0].ref);
        if (items != nullptr && static_cast<int64_t>(items->value_count) > members[1].as_int32()) {
            return true;
        }
    }
    std::cerr << "the peer's fixture has no list with spare capacity\n";
    return false;
}

template <typename Record> struct Kind {
    const char* write;
    const char* read;
    nrbf::Result<Record> (*decode)(std::span<const std::byte>);
    std::vector<std::byte> (*encode)(const Record&, const StreamWriteOptions&);
    Json (*to_json)(const Record&);
    bool (*from_json)(const Json&, Record&, std::string&);
};

template <typename Record>
int FromPeer(const Kind<Record>& kind, const Peer& peer, const std::filesystem::path& dir) {
    if (!peer.Run(std::string(kind.write) + " " + Quote((dir / "peer.bin").string()) + " " +
                  Quote((dir / "peer.json").string()))) {
        return 1;
    }
    auto bytes = files::ReadAll(dir / "peer.bin");
    auto expected = ReadJson(dir / "peer.json");
    if (!bytes || !expected) {
        return 1;
    }
    auto record = kind.decode(*bytes);
    if (!record) {
        std::cerr << "cannot decode the peer's stream: " << record.error().Describe() << "\n";
        return 1;
    }
    return HasSpareCapacity(*bytes) && Same(kind.to_json(*record), *expected, "records") ? 0 : 1;
}

template <typename Record>
int ToPeer(const Kind<Record>& kind, const Peer& peer, const std::filesystem::path& dir) {
    if (!peer.Run(std::string(kind.write) + " " + Quote((dir / "fixture.bin").string()) + " " +
                  Quote((dir / "fixture.json").string()))) {
        return 1;
    }
    auto input = ReadJson(dir / "fixture.json");
    if (!input) {
        return 1;
    }
    Record record;
    std::string error;
    if (!kind.from_json(*input, record, error)) {
        std::cerr << "fixture.json: " << error << "\n";
        return 1;
    }
    std::vector<std::byte> bytes = kind.encode(record, StreamWriteOptions{});
    if (!files::AtomicReplace(dir / "ours.bin", bytes, false, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    if (!peer.Run(std::string(kind.read) + " " + Quote((dir / "ours.bin").string()), dir / "back.json")) {
        return 1;
    }
    auto back = ReadJson(dir / "back.json");
    return back && Same(*input, *back, "records") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: teatime-interop levels-from-peer|levels-to-peer|plain-levels-from-peer|"
                     "plain-levels-to-peer|map-from-peer|map-to-peer MONO PEER DIR\n";
        return 2;
    }
    std::string check = argv[1];
    Peer peer{argv[2], argv[3]};
    std::filesystem::path dir = argv[4];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    const Kind<AllLevels> levels{"write-levels", "read-levels", &DecodeLevels,
                                 &EncodeLevels,  &LevelsToJson, &LevelsFromJson};
    const Kind<AllLevels> plain_levels{"write-plain-levels", "read-levels", &DecodeLevels,
                                       &EncodeLevels,        &LevelsToJson, &LevelsFromJson};
    const Kind<Map> map{"write-map", "read-map", &DecodeMap, &EncodeMap, &MapToJson, &MapFromJson};
    if (check == "levels-from-peer") {
        return FromPeer(levels, peer, dir);
    }
    if (check == "levels-to-peer") {
        return ToPeer(levels, peer, dir);
    }
    if (check == "plain-levels-from-peer") {
        return FromPeer(plain_levels, peer, dir);
    }
    if (check == "plain-levels-to-peer") {
        return ToPeer(plain_levels, peer, dir);
    }
    if (check == "map-from-peer") {
        return FromPeer(map, peer, dir);
    }
    if (check == "map-to-peer") {
        return ToPeer(map, peer, dir);
    }
    std::cerr << "unknown check " << check << "\n";
    return 2;
}
