// teatime-sim: levels played headless at the game's frame rate, as fast as the processor allows.
//
//   teatime-sim [--levels FILE] [--level N] [--level-json FILE] [--seed S]
//               [--swap X1,Y1,X2,Y2]... [--trace] [--record FILE]      one scripted playout
//               [--hammer X,Y] [--free-swap X1,Y1,X2,Y2]                 boosters of the bar, played
//               [--black-cookie X,Y] [--mix]                             among the swaps in the order given
//               [--start-boosters cup,teapot,cookie]                 the level begins with them
//   teatime-sim --replay FILE [--trace]                                recorded input played back
//   teatime-sim ... --runs K [--jobs J] [--policy random|greedy]        the bot, a JSON summary
//   teatime-sim [--levels FILE] --soak N [--jobs J]                    every level, the board checked each
//   frame
//
// --level N counts from 1 in the collection's order. --start-boosters names any of the three start
// boosters the map's level window offers; they are placed as in a game started from the map, with a
// single playout, --runs or --soak (a recording carries its own). The bar's boosters are played as the
// player plays them, button then target, with just enough of each in stock; one that cannot act on the
// board as it stands (a target it cannot hit, cells that cannot be swapped) is left out like a swap that
// cannot be made. Every playout ends when the level's win or
// lose window opens (the bot buys no extra moves there), or when the swaps or the recording are used up and
// the board waits for a turn. A level that fails the level check is refused before it reaches the board.
// A level of the collection opens with its dialogue, as in the game; the run taps each line a second
// after it comes up, and the trace shows each line ("dialog").
// Exit codes: 0 done (--help too), 1 a bad level file, a level that cannot be played, a broken board or
// output that cannot be written, 2 bad usage (one line saying why, then the usage) or a recording that
// cannot be played (missing, malformed, or without a level and seed).

#include "board/level_check.h"
#include "board/level_file.h"
#include "board/level_json.h"
#include "build_info.h"
#include "level_screen/level_to_play.h"
#include "platform/files/atomic_file.h"
#include "platform/input/input_recording.h"
#include "platform/log/debug_log.h"
#include "platform/settings/settings.h"
#include "sim/bot_runs.h"
#include "sim/playout.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace teatime;
using namespace teatime::sim;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadRecording = 2;

constexpr const char* kUsage =
    "usage: teatime-sim [--levels FILE] [--level N | --level-json FILE] [--seed S]\n"
    "                   [--swap X1,Y1,X2,Y2]... [--trace] [--record FILE] [--replay FILE]\n"
    "                   [--hammer X,Y] [--free-swap X1,Y1,X2,Y2] [--black-cookie X,Y] [--mix]...\n"
    "                   [--runs K] [--jobs J] [--policy random|greedy] [--soak N] [--help]\n"
    "                   [--start-boosters cup,teapot,cookie]\n"
    "       teatime-sim --version\n"
    "Values go as \"--option value\" or \"--option=value\".\n";

// The most threads, and the most playouts of one run: far above what the machine or a day's run holds,
// and low enough that the results always fit in memory.
constexpr int64_t kMaxJobs = 256;
constexpr int64_t kMaxRuns = 1'000'000;

int Usage(std::string_view why) {
    return RefuseUsage("teatime-sim", why, kUsage);
}

template <class T> std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Move> ParseSwap(std::string_view text) {
    int32_t v[4];
    for (int i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        const auto n = Number<int32_t>(text.substr(0, comma));
        if (!n) {
            return std::nullopt;
        }
        v[i] = *n;
        text.remove_prefix(i < 3 ? comma + 1 : comma);
    }
    return Move{GridPos{v[0], v[1]}, GridPos{v[2], v[3]}};
}

std::optional<GridPos> ParseCell(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto x = Number<int32_t>(text.substr(0, comma));
    const auto y = Number<int32_t>(text.substr(comma + 1));
    if (!x || !y) {
        return std::nullopt;
    }
    return GridPos{*x, *y};
}

// Any of "cup", "teapot" and "cookie", comma separated.
std::optional<LevelBoosters> ParseStartBoosters(std::string_view text) {
    LevelBoosters boosters;
    for (;;) {
        const size_t comma = text.find(',');
        const std::string_view name = text.substr(0, comma);
        bool* flag = name == "cup"      ? &boosters.cup
                     : name == "teapot" ? &boosters.teapot
                     : name == "cookie" ? &boosters.cookie
                                        : nullptr;
        if (flag == nullptr) {
            return std::nullopt;
        }
        *flag = true;
        if (comma == std::string_view::npos) {
            return boosters;
        }
        text.remove_prefix(comma + 1);
    }
}

struct Args {
    std::filesystem::path levels = GameFilesFolder() / "Levels.bytes";
    std::optional<std::filesystem::path> level_json;
    int32_t level = 1;
    uint64_t seed = 1;
    std::vector<ScriptedMove> swaps;
    BoosterCounts bar_boosters{};
    bool trace = false;
    std::optional<int32_t> runs;
    int32_t jobs = 1;
    Policy policy = Policy::greedy;
    bool policy_given = false; // a single playout is then played by the bot after the swaps
    std::optional<int32_t> soak;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    LevelBoosters start_boosters;
};

std::optional<std::vector<LevelSave>> LoadCollection(const std::filesystem::path& path) {
    auto levels = ReadLevelsFile(path);
    if (!levels) {
        std::cerr << path.string() << ": " << levels.error().Describe() << "\n";
        return std::nullopt;
    }
    return std::move(levels->levels);
}

std::optional<LevelSave> LoadJsonLevel(const std::filesystem::path& path, const Args& args) {
    const auto bytes = files::ReadAll(path);
    if (!bytes) {
        std::cerr << path.string() << ": cannot be read\n";
        return std::nullopt;
    }
    const auto json = nlohmann::ordered_json::parse(
        reinterpret_cast<const char*>(bytes->data()),
        reinterpret_cast<const char*>(bytes->data()) + bytes->size(), nullptr, false);
    if (json.is_discarded()) {
        std::cerr << path.string() << ": not JSON\n";
        return std::nullopt;
    }
    std::string error;
    if (json.is_object() && json.contains("levels")) {
        AllLevels all;
        if (!LevelsFromJson(json, all, error)) {
            std::cerr << path.string() << ": " << error << "\n";
            return std::nullopt;
        }
        if (args.level < 1 || static_cast<size_t>(args.level) > all.levels.size()) {
            std::cerr << path.string() << ": has no level " << args.level << "\n";
            return std::nullopt;
        }
        return all.levels[static_cast<size_t>(args.level - 1)];
    }
    LevelSave level;
    if (!LevelFromJson(json, level, error)) {
        std::cerr << path.string() << ": " << error << "\n";
        return std::nullopt;
    }
    return level;
}

bool Playable(const LevelSave& level, const std::string& name);

int Run(int argc, char** argv) {
    Args args;
    SettingsParseOptions parse;
    parse.switches = {"trace", "help", "version", "mix"};
    parse.values = std::vector<std::string>{
        "levels", "level-json", "level",  "swap",           "runs",   "jobs",      "soak",
        "record", "replay",     "policy", "start-boosters", "hammer", "free-swap", "black-cookie"};
    parse.repeatable = {"swap", "hammer", "free-swap", "black-cookie", "mix"};
    parse.max_positional = 0;
    std::string error;
    const std::optional<Settings> settings = ParseSettings(argc, argv, &error, parse);
    if (!settings) {
        return Usage(error);
    }
    if (const std::optional<int> answered =
            AnswerHelpOrVersion(*settings, "teatime-sim", kUsage, TEATIME_VERSION)) {
        return *answered;
    }
    std::optional<int64_t> level, runs, jobs, soak;
    if (!settings->Number("level", 1, std::numeric_limits<int32_t>::max(), level, &error) ||
        !settings->Number("runs", 1, kMaxRuns, runs, &error) ||
        !settings->Number("jobs", 1, kMaxJobs, jobs, &error) ||
        !settings->Number("soak", 1, kMaxRuns, soak, &error)) {
        return Usage(error);
    }
    args.trace = settings->Has("trace");
    args.seed = settings->seed.value_or(args.seed);
    if (auto v = settings->Value("levels")) {
        args.levels = *v;
    }
    if (auto v = settings->Value("level-json")) {
        args.level_json = *v;
    }
    if (auto v = settings->Value("record")) {
        args.record = *v;
    }
    if (auto v = settings->Value("replay")) {
        args.replay = *v;
    }
    args.level = static_cast<int32_t>(level.value_or(args.level));
    args.jobs = static_cast<int32_t>(jobs.value_or(args.jobs));
    if (runs) {
        args.runs = static_cast<int32_t>(*runs);
    }
    if (soak) {
        args.soak = static_cast<int32_t>(*soak);
    }
    // Swaps and boosters in the order given, each booster with one more in stock.
    for (const auto& [key, text] : settings->repeated_in_order) {
        if (key == "swap" || key == "free-swap") {
            const auto m = ParseSwap(text);
            if (!m) {
                return Usage("--" + key + " takes X1,Y1,X2,Y2, not \"" + text + "\"");
            }
            args.swaps.push_back(key == "swap" ? ScriptedMove(*m)
                                               : ScriptedMove(LevelBooster::free_swap, *m));
        } else if (key == "mix") {
            args.swaps.emplace_back(LevelBooster::mix, Move{});
        } else {
            const auto at = ParseCell(text);
            if (!at) {
                return Usage("--" + key + " takes X,Y, not \"" + text + "\"");
            }
            args.swaps.emplace_back(key == "hammer" ? LevelBooster::hammer : LevelBooster::black_cookie,
                                    Move{*at, *at});
        }
        if (const auto& booster = args.swaps.back().booster) {
            ++args.bar_boosters[LevelBoosterIndex(*booster)];
        }
    }
    if (auto v = settings->Value("policy")) {
        const auto p = ParsePolicy(*v);
        if (!p) {
            return Usage("--policy is random or greedy, not \"" + *v + "\"");
        }
        args.policy = *p;
        args.policy_given = true;
    }
    if (auto v = settings->Value("start-boosters")) {
        const auto b = ParseStartBoosters(*v);
        if (!b) {
            return Usage("--start-boosters takes cup, teapot and cookie, comma separated, not \"" + *v +
                         "\"");
        }
        args.start_boosters = *b;
    }
    if (args.replay && args.start_boosters != LevelBoosters{}) {
        return Usage("--start-boosters does not go with --replay: a recording carries its own");
    }
    if (args.replay && !args.swaps.empty()) {
        return Usage("--swap and the boosters do not go with --replay: a recording carries its own input");
    }

    try {
        if (args.soak) {
            const auto levels = LoadCollection(args.levels);
            if (!levels) {
                return kFailed;
            }
            bool playable = true;
            for (size_t i = 0; i < levels->size(); ++i) {
                playable = Playable((*levels)[i], args.levels.string() + " level " + std::to_string(i + 1)) &&
                           playable;
            }
            if (!playable) {
                return kFailed;
            }
            const RunSummary s =
                RunMany(*levels, args.seed, *args.soak, args.jobs, args.policy, true, args.start_boosters, 0);
            for (const std::string& v : s.violations) {
                std::cerr << v << "\n";
            }
            std::cout << s.ToJson() << "\n";
            return s.violations.empty() ? kOk : kFailed;
        }

        std::optional<LevelSave> level;
        std::optional<InputRecording> replay;
        LevelBoosters boosters = args.start_boosters;
        BoosterCounts bar_boosters = args.bar_boosters;
        int32_t collection_index = -1;
        if (args.replay) {
            std::string error;
            replay = InputRecording::Load(*args.replay, error);
            std::optional<RecordedLevel> recorded;
            if (replay) {
                recorded = RecordedLevelFromHeader(replay->header, error);
                if (!recorded) {
                    error = args.replay->string() + ": " + error;
                }
            }
            if (!recorded) {
                std::cerr << "teatime-sim: " << error << "\n";
                return kBadRecording;
            }
            level = recorded->play.level;
            boosters = recorded->play.boosters;
            bar_boosters = recorded->play.bar_boosters;
            collection_index = recorded->play.collection_index;
            args.seed = recorded->seed;
        } else if (args.level_json) {
            level = LoadJsonLevel(*args.level_json, args);
        } else if (const auto levels = LoadCollection(args.levels)) {
            if (static_cast<size_t>(args.level) > levels->size()) {
                std::cerr << args.levels.string() << ": has no level " << args.level << "\n";
                return kFailed;
            }
            level = (*levels)[static_cast<size_t>(args.level - 1)];
            collection_index = args.level - 1;
        }
        if (!level) {
            return kFailed;
        }
        // A recording's level was checked as it was read; any other must pass before it reaches the board.
        const std::string level_name = args.level_json
                                           ? args.level_json->string()
                                           : args.levels.string() + " level " + std::to_string(args.level);
        if (!replay && !Playable(*level, level_name)) {
            return kFailed;
        }

        if (args.runs) {
            const RunSummary s =
                RunMany({*level}, args.seed, *args.runs, args.jobs, args.policy, false, boosters, collection_index);
            std::cout << s.ToJson() << "\n";
            return kOk;
        }

        PlayoutOptions options;
        options.level = *level;
        options.boosters = boosters;
        options.bar_boosters = bar_boosters;
        options.collection_index = collection_index;
        options.seed = args.seed;
        options.swaps = args.swaps;
        if (args.policy_given) {
            options.policy = args.policy;
        }
        options.trace = args.trace ? &std::cout : nullptr;
        // The game's log lines go to standard error, apart from the trace; many playouts (the bot runs,
        // the soak) drop them, which would bury their summary.
        options.log = [](std::string_view line) { WriteLine({}, line); };
        InputRecording record;
        if (replay) {
            options.replay = &*replay;
        } else if (args.record) {
            options.record = &record;
        }
        const PlayoutResult r = Play(options);
        if (args.record && !replay) {
            RecordedLevel recorded{args.seed, {*level, boosters, bar_boosters}};
            recorded.play.collection_index = collection_index;
            record.header = RecordedLevelHeader(recorded);
            std::string error;
            if (!record.Save(*args.record, error)) {
                std::cerr << error << "\n";
                return kFailed;
            }
        }
        if (!args.trace) {
            std::cout << "{\"result\":\"" << r.result << "\",\"score\":" << r.score
                      << ",\"steps\":" << r.steps_left << ",\"stars\":" << r.stars
                      << ",\"frames\":" << r.frames << "}\n";
        }
        for (const std::string& s : r.skipped_swaps) {
            std::cerr << "teatime-sim: left out " << s << "\n";
        }
        for (const std::string& v : r.violations) {
            std::cerr << v << "\n";
        }
        return r.violations.empty() && r.skipped_swaps.empty() ? kOk : kFailed;
    } catch (const std::exception& e) {
        std::cerr << "teatime-sim: " << e.what() << "\n";
        return kFailed;
    }
}

// Reports the problems of a level the board could not build, and whether there were none.
bool Playable(const LevelSave& level, const std::string& name) {
    const std::vector<std::string> problems = CheckLevel(level);
    for (const std::string& problem : problems) {
        std::cerr << name << ": cannot be played: " << problem << "\n";
    }
    return problems.empty();
}

} // namespace

int main(int argc, char** argv) {
    return StatusAfterOutput("teatime-sim", Run(argc, argv));
}
