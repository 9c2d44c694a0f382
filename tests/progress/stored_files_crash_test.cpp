// The player's stored files under a crash at every instant: a child process opens, repairs and
// saves them and is killed just before its first, second, third ... system call on them, until it
// runs to the end. After each kill the game's own loaders open the files as the next start would.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log/debug_log.h"
#include "platform/prefs/prefs_store.h"
#include "progress/map_file.h"
#include "progress/map_progress_file.h"
#include "support/temp_folder.h"

namespace teatime {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

constexpr int32_t kLevels = 30;

// Generation g of the map: g levels open, each with its stars and score, and one coin.
Map Generation(int g) {
    Map map;
    for (int i = 0; i < g; ++i) {
        map.datas.push_back(MapData{i, i % 3 + 1, 100 * i + g, false});
    }
    map.coins.push_back(MapCoin{g, 1.0f, 2.0f});
    return map;
}

int GenerationOf(const Map& map) {
    const int g = static_cast<int>(map.datas.size());
    return map == Generation(g) ? g : -1;
}

std::string MapBytes(int g) {
    const auto bytes = EncodeMap(Generation(g));
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void SetPrefsGeneration(PrefsStore& store, int g) {
    for (int i = 0; i < 20; ++i) {
        store.Set("k" + std::to_string(i), g * 100 + i);
    }
    store.Set("generation", g);
}

std::string PrefsBytes(int g) {
    std::map<std::string, std::int32_t, std::less<>> values;
    for (int i = 0; i < 20; ++i) {
        values["k" + std::to_string(i)] = g * 100 + i;
    }
    values["generation"] = g;
    return PrefsStore::Encode(values);
}

int GenerationOf(const PrefsStore& store) {
    const int g = store.Get("generation", -1);
    for (int i = 0; i < 20; ++i) {
        if (store.Get("k" + std::to_string(i), -1) != g * 100 + i) {
            return -1;
        }
    }
    return g;
}

// Whether some file in the folder holds exactly these bytes.
bool Kept(const TempFolder& dir, const std::string& bytes) {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.is_regular_file() && ReadText(entry.path()) == bytes) {
            return true;
        }
    }
    return false;
}

struct CrashCase {
    const char* name;
    std::function<void(const TempFolder&)> setup;
    // What the child does with the files, every call going through `hook`.
    std::function<void(const TempFolder&, files::CallHook)> run;
    // The oldest generation the next start may find.
    int oldest;
    int newest;
    // Damaged contents that must still be somewhere in the folder.
    std::vector<std::string> damaged;
    bool prefs = false;
};

const std::string kJunk = "this was a progress file until the disk ate it";

// The loaders' log lines are of no interest here: thousands of repairs would bury the test's output.
void Quiet(std::string_view) {}
const std::string kJunkBackup = "and so was this one";

std::vector<CrashCase> Cases() {
    auto map_run = [](int first_save, int saves) {
        return [first_save, saves](const TempFolder& dir, files::CallHook hook) {
            MapProgressFile file(dir / "save.sav", kLevels, Quiet, std::move(hook));
            file.Load();
            for (int g = first_save; g < first_save + saves; ++g) {
                file.Save(Generation(g), nullptr);
            }
        };
    };
    auto prefs_run = [](const TempFolder& dir, files::CallHook hook) {
        PrefsStore store(dir / "prefs.txt", Quiet, std::move(hook));
        for (int g = 4; g <= 5; ++g) {
            SetPrefsGeneration(store, g);
            store.Flush();
        }
    };
    return {
        {"damaged save.sav, good save.sav.bak",
         [](const TempFolder& dir) {
             WriteText(dir / "save.sav", kJunk);
             WriteText(dir / "save.sav.bak", MapBytes(3));
         },
         map_run(4, 2),
         3,
         5,
         {kJunk}},
        {"missing save.sav, good save.sav.bak",
         [](const TempFolder& dir) { WriteText(dir / "save.sav.bak", MapBytes(3)); },
         map_run(4, 2),
         3,
         5,
         {}},
        {"a save over a good file",
         [](const TempFolder& dir) {
             WriteText(dir / "save.sav", MapBytes(3));
             WriteText(dir / "save.sav.bak", MapBytes(2));
         },
         map_run(4, 2),
         3,
         5,
         {}},
        {"save.sav whose meaning is wrong, good backup",
         [](const TempFolder& dir) {
             Map flipped = Generation(4);
             flipped.datas[2].level_num = 1048578; // one bit flipped
             const auto bytes = EncodeMap(flipped);
             WriteText(dir / "save.sav",
                       std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
             WriteText(dir / "save.sav.bak", MapBytes(3));
         },
         map_run(4, 1),
         3,
         4,
         {}},
        {"both copies damaged",
         [](const TempFolder& dir) {
             WriteText(dir / "save.sav", kJunk);
             WriteText(dir / "save.sav.bak", kJunkBackup);
         },
         map_run(1, 2),
         1,
         2,
         {kJunk, kJunkBackup}},
        {"damaged prefs.txt, good prefs.txt.bak",
         [](const TempFolder& dir) {
             WriteText(dir / "prefs.txt", "teatime-prefs 1\nk0=3");
             WriteText(dir / "prefs.txt.bak", PrefsBytes(3));
         },
         prefs_run,
         3,
         5,
         {"teatime-prefs 1\nk0=3"},
         true},
    };
}

// Runs the case's child, killed before its `kill_at`th call; false when it ran to its end first.
bool KilledAt(const CrashCase& c, const TempFolder& dir, int kill_at) {
    const pid_t child = ::fork();
    if (child == 0) {
        int calls = 0;
        c.run(dir, [&calls, kill_at](std::string_view) {
            if (++calls == kill_at) {
                ::raise(SIGKILL);
            }
            return true;
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(StoredFilesCrash, AKillAtAnyCallOfARepairOrASaveLosesNothingSavedBefore) {
    for (const CrashCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        int kill_points = 0;
        for (int kill_at = 1;; ++kill_at) {
            SCOPED_TRACE(::testing::Message() << "killed before call " << kill_at);
            TempFolder dir;
            c.setup(dir);
            const bool killed = KilledAt(c, dir, kill_at);
            // The next start, with the game's own loaders.
            int found = 0;
            // Whether the start after that one finds the file itself whole: the repair is finished
            // by the next start at the latest.
            bool whole_after = false;
            if (c.prefs) {
                PrefsStore store(dir / "prefs.txt", Quiet);
                found = GenerationOf(store);
                whole_after = PrefsStore(dir / "prefs.txt", Quiet).origin() == PrefsOrigin::file;
            } else {
                MapProgressFile file(dir / "save.sav", kLevels, Quiet);
                const Map map = file.Load();
                found = GenerationOf(map);
                MapProgressFile again(dir / "save.sav", kLevels, Quiet);
                again.Load();
                whole_after = again.origin() == files::DurableOrigin::file;
                if (c.oldest == 1 && map == FirstRunMap()) {
                    // Nothing good was ever there: starting over is right, and leaves nothing to read.
                    found = 1;
                    whole_after = whole_after || again.origin() == files::DurableOrigin::fresh;
                }
            }
            EXPECT_GE(found, c.oldest);
            EXPECT_LE(found, c.newest);
            EXPECT_TRUE(whole_after);
            for (const std::string& damaged : c.damaged) {
                EXPECT_TRUE(Kept(dir, damaged)) << "the damaged copy \"" << damaged << "\" is gone";
            }
            if (!killed) {
                EXPECT_EQ(found, c.newest) << "a run to the end keeps its last save";
                break;
            }
            ++kill_points;
        }
        EXPECT_GT(kill_points, 10) << "the child was stopped at every one of its calls";
        ::testing::Test::RecordProperty(std::string("kill_points ") + c.name, kill_points);
    }
}

} // namespace
} // namespace teatime
