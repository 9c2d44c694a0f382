/*
 * Turns a level collection into JSON and back, and lays out its text with one level a line.
 * Writing goes from the collection to each level and on to its two grids; reading takes the same
 * path and stops at the first fault. Both directions walk one table for the integer members, so
 * their keys agree. A fault is worded where it is found and prefixed on the way up, as in `level
 * 3: field: column 1 is not an array of 9 cells`. Only `levels` takes part: `tutorials` is not
 * written and comes back empty.
 */
#include "board/level_json.h"
#include "platform/files/json_numbers.h"

#include <array>
#include <limits>

namespace teatime {

namespace {

using Json = nlohmann::ordered_json;

// Pairs a JSON key with a pointer to the `LevelSave` member it fills, so writing and reading share
// one table. An entry added there is both written and required on reading, and the table's order
// is the order of the keys in the output.
struct CountMember {
    const char* name;
    int32_t LevelSave::*member;
};

// The Int32 members after `elements`, in file order.
constexpr std::array<CountMember, 15> kCounts = {{
    {"max_types", &LevelSave::max_types},
    {"goal_score", &LevelSave::goal_score},
    {"goal_ices", &LevelSave::goal_ices},
    {"goal_cherrys", &LevelSave::goal_cherrys},
    {"goal_apples", &LevelSave::goal_apples},
    {"goal_pink", &LevelSave::goal_pink},
    {"goal_violet", &LevelSave::goal_violet},
    {"goal_red", &LevelSave::goal_red},
    {"goal_orange", &LevelSave::goal_orange},
    {"goal_cyan", &LevelSave::goal_cyan},
    {"goal_blue", &LevelSave::goal_blue},
    {"steps", &LevelSave::steps},
    {"one_star_score", &LevelSave::one_star_score},
    {"two_star_score", &LevelSave::two_star_score},
    {"three_star_score", &LevelSave::three_star_score},
}};

// `code` turns one cell into its integer. The nesting follows the storage order: a 2 by 2 grid
// whose `cells` are 1, 2, 3, 4 becomes [[1,2],[3,4]].
template <typename T, typename Code> Json GridToJson(const Grid2D<T>& grid, Code code) {
    Json columns = Json::array();
    for (int32_t x = 0; x < grid.width; ++x) {
        Json column = Json::array();
        for (int32_t y = 0; y < grid.height; ++y) {
            column.push_back(code(grid.at(x, y)));
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

// Takes the height from the first column and holds the others to it: [[1,2],[3]] counts as 2 wide
// and 2 high and is refused at column 1. `out` is replaced before the cells are checked and may be
// half filled on failure, so the caller passes the grid of a local level.
template <typename T, typename Code>
bool GridFromJson(const Json& json, Grid2D<T>& out, Code code, std::string& error) {
    if (!json.is_array()) {
        error = "is not an array of columns";
        return false;
    }
    int32_t width = static_cast<int32_t>(json.size());
    // An empty outer array is a valid 0 by 0 grid, and json[0] must not be touched then. A first
    // entry that is no array gives height 0 and is refused by the check of column 0 below.
    int32_t height = width == 0 ? 0 : static_cast<int32_t>(json[0].is_array() ? json[0].size() : 0);
    out = Grid2D<T>(width, height);
    for (int32_t x = 0; x < width; ++x) {
        const Json& column = json[static_cast<size_t>(x)];
        if (!column.is_array() || static_cast<int32_t>(column.size()) != height) {
            error =
                "column " + std::to_string(x) + " is not an array of " + std::to_string(height) + " cells";
            return false;
        }
        for (int32_t y = 0; y < height; ++y) {
            int32_t value = 0;
            if (!ReadInt32(column[static_cast<size_t>(y)], value)) {
                error = "cell [" + std::to_string(x) + "][" + std::to_string(y) + "] is not a 32-bit integer";
                return false;
            }
            out.at(x, y) = code(value);
        }
    }
    return true;
}

// The result points into `json` and is valid only as long as that is. Null means the key is
// absent; a key holding a JSON null is still returned, and the caller's type check has to refuse
// it.
const Json* Member(const Json& json, const char* name, std::string& error) {
    auto it = json.find(name);
    if (it == json.end()) {
        error = std::string("has no member \"") + name + "\"";
        return nullptr;
    }
    return &*it;
}

} // namespace

Json LevelToJson(const LevelSave& level) {
    Json json;
    json["level_name"] = level.level_name;
    json["hard_level"] = level.hard_level;
    json["field"] = GridToJson(level.field, [](CellType type) { return static_cast<int32_t>(type); });
    json["elements"] = GridToJson(level.elements, [](int32_t code) { return code; });
    for (const CountMember& count : kCounts) {
        json[count.name] = level.*count.member;
    }
    return json;
}

Json LevelsToJson(const AllLevels& levels) {
    Json list = Json::array();
    for (const LevelSave& level : levels.levels) {
        list.push_back(LevelToJson(level));
    }
    Json json;
    json["levels"] = std::move(list);
    return json;
}

bool LevelFromJson(const Json& json, LevelSave& out, std::string& error) {
    if (!json.is_object()) {
        error = "is not an object";
        return false;
    }
    LevelSave level;
    const Json* member = nullptr;
    if (!(member = Member(json, "level_name", error))) {
        return false;
    }
    if (!ReadInt32(*member, level.level_name)) {
        error = "level_name is not a 32-bit integer";
        return false;
    }
    if (!(member = Member(json, "hard_level", error))) {
        return false;
    }
    if (!member->is_boolean()) {
        error = "hard_level is not a boolean";
        return false;
    }
    level.hard_level = member->get<bool>();
    if (!(member = Member(json, "field", error))) {
        return false;
    }
    // `CellType` has int32_t as its fixed base, so the cast keeps every 32-bit code, named or not,
    // and LevelToJson writes the same number back.
    if (!GridFromJson(
            *member, level.field, [](int32_t code) { return static_cast<CellType>(code); }, error)) {
        error = "field: " + error;
        return false;
    }
    if (!(member = Member(json, "elements", error))) {
        return false;
    }
    if (!GridFromJson(
            *member, level.elements, [](int32_t code) { return code; }, error)) {
        error = "elements: " + error;
        return false;
    }
    for (const CountMember& count : kCounts) {
        if (!(member = Member(json, count.name, error))) {
            return false;
        }
        if (!ReadInt32(*member, level.*count.member)) {
            error = std::string(count.name) + " is not a 32-bit integer";
            return false;
        }
    }
    // Reached only when every member has been read, so a failed read leaves the caller's `out` as
    // it was.
    out = std::move(level);
    return true;
}

bool LevelsFromJson(const Json& json, AllLevels& out, std::string& error) {
    // A root that is no object gets the end iterator, so it fails with the same message as a
    // missing key.
    auto it = json.is_object() ? json.find("levels") : json.end();
    if (it == json.end() || !it->is_array()) {
        error = "the document has no \"levels\" array";
        return false;
    }
    AllLevels levels;
    levels.levels.resize(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        if (!LevelFromJson((*it)[i], levels.levels[i], error)) {
            error = "level " + std::to_string(i) + ": " + error;
            return false;
        }
    }
    out = std::move(levels);
    return true;
}

namespace {

// Keeps everything on one line but spaced, {"a":[1,2]} coming out as {"a": [1, 2]}. Containers
// recurse; keys and scalars go through dump, where -1 means no line breaks and true escapes
// non-ASCII characters.
void SpacedText(const nlohmann::ordered_json& json, std::string& out) {
    if (json.is_object() || json.is_array()) {
        const bool object = json.is_object();
        out += object ? '{' : '[';
        bool first = true;
        // For an array, items() gives the index as the key, which is why the key is printed for
        // objects only.
        for (const auto& [key, value] : json.items()) {
            out += first ? "" : ", ";
            first = false;
            if (object) {
                out += nlohmann::ordered_json(key).dump(-1, ' ', true) + ": ";
            }
            SpacedText(value, out);
        }
        out += object ? '}' : ']';
        return;
    }
    out += json.dump(-1, ' ', true);
}

} // namespace

std::string CollectionText(const AllLevels& levels) {
    std::string out = "{\"levels\":[\n";
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        SpacedText(LevelToJson(levels.levels[i]), out);
        // The last level gets no comma, which JSON would reject. An empty collection skips the
        // loop and is still a valid document.
        out += i + 1 < levels.levels.size() ? ",\n" : "\n";
    }
    return out + "]}\n";
}

} // namespace teatime
