// teatime-levels: the level collection and the map progress file on the command line.
//
//   teatime-levels dump [--save] FILE         prints the file as JSON
//   teatime-levels build [--save] JSON OUT    writes the file from JSON (atomic replace)
//   teatime-levels check FILE                 lists every level that cannot be played
//   teatime-levels --help | --version
//
// Exit codes: 0 success (--help too), 1 a bad file or output that cannot be written (message on standard
// error), 2 bad usage (one line saying why, then the usage).

#include "board/level_check.h"
#include "board/level_file.h"
#include "board/level_json.h"
#include "build_info.h"
#include "platform/files/durable_file.h"
#include "platform/nrbf/nrbf.h"
#include "platform/nrbf/stream_file.h"
#include "platform/settings/settings.h"
#include "progress/map_file.h"
#include "progress/map_json.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace teatime;
using Json = nlohmann::ordered_json;

constexpr int kOk = 0;
constexpr int kBadFile = 1;
constexpr int kBadUsage = 2;

constexpr const char* kUsage = "usage: teatime-levels dump [--save] FILE\n"
                               "       teatime-levels build [--save] JSON OUT\n"
                               "       teatime-levels check FILE\n"
                               "       teatime-levels --help\n"
                               "       teatime-levels --version\n";

int Usage(std::string_view why) {
    return RefuseUsage("teatime-levels", why, kUsage);
}

// Prints the reason for a failure itself, so callers only turn an empty result into kBadFile.
// Build uses it for JSON text too, under the same size limit.
std::optional<std::vector<std::byte>> Read(const std::filesystem::path& path) {
    auto bytes = nrbf::ReadStreamFile(path, nrbf::kMaxStreamBytes);
    if (!bytes) {
        std::cerr << bytes.error().message << "\n";
        return std::nullopt;
    }
    return std::move(*bytes);
}

// Written as a durable file: atomically, the previous copy kept as OUT.bak, and never through a
// link that leads out of OUT's folder (a collection goes the same way, through BuildLevelsFile).
bool WriteMapFile(const std::filesystem::path& out, const std::vector<std::byte>& bytes,
                      std::string* error) {
    files::DurableFileOptions options;
    options.what = "teatime-levels";
    return files::DurableFile(out, std::move(options)).Save(bytes, error);
}

// One array entry per line keeps large collections readable and their diffs small.
void Print(const Json& json) {
    // The outer object is written by hand because dump() alone would put everything on one line.
    // {"a":1,"b":[2,3]} comes out with a line break after the comma that follows 1, after the
    // opening bracket, and after each of the entries 2 and 3.
    std::cout << "{";
    bool first_member = true;
    for (const auto& [key, value] : json.items()) {
        // The separator goes before each member but the first, so none trails the last. Passing
        // the key through Json quotes and escapes it.
        std::cout << (first_member ? "" : ",\n") << Json(key).dump() << ":";
        first_member = false;
        // An empty array stays on its member's line as [], along with scalars and nested objects.
        if (!value.is_array() || value.empty()) {
            std::cout << value.dump();
            continue;
        }
        std::cout << "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            std::cout << value[i].dump() << (i + 1 < value.size() ? ",\n" : "\n");
        }
        std::cout << "]";
    }
    std::cout << "}\n";
}

// The caller's flag alone picks the decoder; the kind of file is not detected. A file of the other
// kind is therefore expected to surface as a decoding error, and nothing is printed to standard
// output before decoding has succeeded.
int Dump(const std::filesystem::path& path, bool save) {
    auto bytes = Read(path);
    if (!bytes) {
        return kBadFile;
    }
    if (save) {
        auto map = DecodeMap(*bytes);
        if (!map) {
            std::cerr << path.string() << ": not a map progress file: " << map.error().Describe() << "\n";
            return kBadFile;
        }
        Print(MapToJson(*map));
        return kOk;
    }
    auto levels = DecodeLevels(*bytes);
    if (!levels) {
        std::cerr << path.string() << ": not a level collection: " << levels.error().Describe() << "\n";
        return kBadFile;
    }
    Print(LevelsToJson(*levels));
    return kOk;
}

// Without --save, BuildLevelsFile does the whole job from path to path. With it, the steps run
// here: read, parse, convert, encode, write. Each one returns on failure, so OUT is not touched
// until the JSON has become a complete Map.
int Build(const std::filesystem::path& json_path, const std::filesystem::path& out, bool save) {
    std::string error;
    if (!save) {
        if (!BuildLevelsFile(json_path, out, &error)) {
            std::cerr << error << "\n";
            return kBadFile;
        }
        return kOk;
    }
    auto text = Read(json_path);
    if (!text) {
        return kBadFile;
    }
    // The last argument turns exceptions off: malformed text yields a discarded value, tested
    // next, instead of a throw that nothing in this tool catches. The bytes are passed as a
    // pointer range because they carry no terminating null.
    Json json = Json::parse(reinterpret_cast<const char*>(text->data()),
                            reinterpret_cast<const char*>(text->data() + text->size()), nullptr, false);
    if (json.is_discarded()) {
        std::cerr << json_path.string() << ": not valid JSON\n";
        return kBadFile;
    }
    Map map;
    if (!MapFromJson(json, map, error)) {
        std::cerr << json_path.string() << ": " << error << "\n";
        return kBadFile;
    }
    if (!WriteMapFile(out, EncodeMap(map), &error)) {
        std::cerr << out.string() << ": " << error << "\n";
        return kBadFile;
    }
    return kOk;
}

// Goes through the collection twice, first for notes and then for problems. Both lists go to
// standard output, while the closing count of problems goes to standard error.
int Check(const std::filesystem::path& path) {
    auto bytes = Read(path);
    if (!bytes) {
        return kBadFile;
    }
    auto levels = DecodeLevels(*bytes);
    if (!levels) {
        std::cerr << path.string() << ": not a level collection: " << levels.error().Describe() << "\n";
        return kBadFile;
    }
    // Notes are remarks only: they do not affect the exit status, so a collection with notes can
    // still end in "all playable".
    for (const LevelProblem& note : LevelNotes(*levels)) {
        std::cout << "level " << note.index << " (level_name " << note.level_name
                  << "): note: " << note.message << "\n";
    }
    std::vector<LevelProblem> problems = CheckLevels(*levels);
    for (const LevelProblem& problem : problems) {
        std::cout << "level " << problem.index << " (level_name " << problem.level_name
                  << "): " << problem.message << "\n";
    }
    // An unplayable level gives the same exit status as an unreadable file, so a script can tell a
    // good collection by status 0 alone.
    if (!problems.empty()) {
        std::cerr << path.string() << ": " << problems.size() << " problem(s) in " << levels->levels.size()
                  << " levels\n";
        return kBadFile;
    }
    std::cout << levels->levels.size() << " levels, all playable\n";
    return kOk;
}

// Settles everything about the command line before a file is opened: the options, then --help and
// --version, the command's name, its operand count and its use of --save. Past those checks, the
// args entries used below are known to exist.
int Run(int argc, char** argv) {
    SettingsParseOptions parse;
    parse.switches = {"save", "help", "version"};
    parse.values = std::vector<std::string>{};
    // The longest form is build JSON OUT: the command and two operands.
    parse.max_positional = 3;
    std::string error;
    const std::optional<Settings> settings = ParseSettings(argc, argv, &error, parse);
    if (!settings) {
        return Usage(error);
    }
    // Answered before the command is looked at, so --help and --version work without one.
    if (const std::optional<int> answered =
            AnswerHelpOrVersion(*settings, "teatime-levels", kUsage, TEATIME_VERSION)) {
        return *answered;
    }
    const std::vector<std::string>& args = settings->positional;
    const bool save = settings->Has("save");
    if (args.empty()) {
        return Usage("no command: dump, build or check");
    }
    const std::string& command = args[0];
    // An unknown command gets 1 here too, but it is refused before the number is used.
    const size_t operands = command == "build" ? 2 : 1;
    if (command != "dump" && command != "build" && command != "check") {
        return Usage("unknown command \"" + command + "\"");
    }
    // args also holds the command, hence the + 1. "build a" has 2 entries for 2 operands and gives
    // "build needs 2 files"; "dump a b" has 3 for 1 operand and gives "dump takes only 1 file".
    if (args.size() != operands + 1) {
        return Usage(command + (args.size() <= operands ? " needs " : " takes only ") +
                     std::to_string(operands) + (operands == 1 ? " file" : " files"));
    }
    if (command == "check" && save) {
        return Usage("check reads a level collection; --save goes with dump and build");
    }
    if (command == "dump") {
        return Dump(args[1], save);
    }
    if (command == "build") {
        return Build(args[1], args[2], save);
    }
    // Only check is left, since any other name was refused above.
    return Check(args[1]);
}

} // namespace

int main(int argc, char** argv) {
    return StatusAfterOutput("teatime-levels", Run(argc, argv));
}
