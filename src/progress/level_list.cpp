/*
 * Shows the open levels as rows built once at start, and keeps labels for lives and coins filled
 * from loading_manager. Start builds the rows and fills both labels; from then on Update
 * recomputes the lives line, while the coins change when RefreshMoney is called. PlayFrontier
 * checks the lives, stores the index of the newest offered level in the preferences and then
 * starts the load, so the index is in place before the "game" scene comes up. The manager and the
 * word table are found on first use and kept in handles, which are searched for again while empty.
 */
#include "progress/level_list.h"

#include <algorithm>
#include <cstdio>

#include "localisation/localizator.h"
#include "platform/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_text.h"
#include "platform/scene/settings_reader.h"
#include "progress/loading_manager.h"
#include "progress/main_timer.h"

namespace teatime {
namespace {

// Word ids of the shipped tables (assets/localisation/README.md).
constexpr int kWordFull = 2;
constexpr int kWordLevel = 7;
constexpr int kWordNoLives = 34;
constexpr int kWordNextLife = 35;

} // namespace

// Gives three stars whatever the input: a count above 3 fills them all, and zero or less leaves
// them all hollow.
std::string StarsText(int stars) {
    std::string out;
    for (int i = 0; i < 3; ++i) {
        out += i < stars ? "\u2605" : "\u2606";
    }
    return out;
}

std::string CountdownText(int64_t milliseconds) {
    // Adding 999 before the division rounds up: 724001 ms becomes 725 s and prints as 12:05, and 1
    // ms still counts as a second. Negative times end at 0. Minutes do not roll over into hours,
    // so 3600 s prints as 60:00.
    const int64_t seconds = std::max<int64_t>(0, (milliseconds + 999) / 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

void level_list::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Require("rows", rows);
    settings.Require("row", row);
    settings.Get("row_step", row_step);
    settings.Get("shown_levels", shown_levels);
    settings.Get("lives_text", lives_text);
    settings.Get("coins_text", coins_text);
    settings.Get("status_text", status_text);
}

void level_list::Awake() {
    RegisterOperation("PlayFrontier", [this] { PlayFrontier(); });
}

void level_list::Start() {
    BuildRows();
    RefreshMoney();
    RefreshLifesCount();
}

loading_manager* level_list::Manager() {
    if (!lm_) {
        lm_ = GetEngine().FindObjectOfType<loading_manager>(true);
    }
    return lm_.get();
}

std::string level_list::Word(int id, const std::string& fallback) {
    if (!loc_) {
        loc_ = GetEngine().FindObjectOfType<localizator>(true);
    }
    // An id outside the loaded table gives the fallback text, as does a scene with no localizator.
    if (loc_ && id >= 0 && static_cast<size_t>(id) < loc_->cur_lang.worlds.size()) {
        return loc_->cur_lang.worlds[static_cast<size_t>(id)];
    }
    return fallback;
}

// Winning the last level of the collection opens one more on the map's progress; the map offers
// only the levels there are. With no collection at all (no "Levels" resource) every open level is
// offered, and the level screen plays its own board.
int level_list::OfferedLevels(const loading_manager& lm) const {
    const int open = static_cast<int>(lm.map_data.datas.size());
    const int held = static_cast<int>(lm.all_levels.levels.size());
    // With 10 levels held, winning the tenth makes 11 open records, and 10 are offered.
    return held > 0 ? std::min(open, held) : open;
}

void level_list::BuildRows() {
    loading_manager* lm = Manager();
    if (!lm || !rows || !row) {
        return;
    }
    const auto& datas = lm->GetMapData().datas;
    const int count = OfferedLevels(*lm);
    // With 25 levels offered and 10 shown, first is 15 and the rows run from 24 down to 15; with 4
    // offered it is 0. A shown_levels below 1 counts as 1, so the frontier still gets its row.
    const int first = std::max(0, count - std::max(1, shown_levels));
    // The frontier at the top, older levels below it.
    for (int i = count - 1, slot = 0; i >= first; --i, ++slot) {
        SceneObject* line = GetEngine().Instantiate(row, rows.get());
        if (!line) {
            return;
        }
        line->SetName("level_" + std::to_string(i));
        line->GetTransform().local_position.y -= row_step * static_cast<float>(slot);
        if (auto* text = line->GetComponent<UiText>()) {
            const MapData& d = datas[static_cast<size_t>(i)];
            text->text =
                Word(kWordLevel, "Level") + " " + std::to_string(i + 1) + "   " + StarsText(d.stars_count);
            if (d.score_count > 0) {
                text->text += "   " + std::to_string(d.score_count);
            }
        }
    }
}

void level_list::Update() {
    loading_manager* lm = Manager();
    if (!lm || !lives_text) {
        return;
    }
    std::string text = "\u2665 " + std::to_string(lm->p_data.lifes);
    if (lm->p_data.lifes > kMaxLifes - 1) {
        text += "  " + Word(kWordFull, "Full");
    } else if (auto* timers = GetEngine().FindObjectOfType<main_timer>(true)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(timers->GetLifesTimer().cur_time);
        text += "  " + Word(kWordNextLife, "Next life in") + " " + CountdownText(left.count());
    }
    // The label is written only when the text differs, as the line is rebuilt at each update but
    // changes at most once a second or so.
    if (lives_text->text != text) {
        lives_text->text = text;
    }
}

void level_list::RefreshMoney() {
    if (loading_manager* lm = Manager(); lm && coins_text) {
        coins_text->text = std::to_string(lm->p_data.money);
    }
}

void level_list::RefreshLifesCount() {
    // Update builds the lives line, so running it here shows the new count at once.
    Update();
}

void level_list::PlayFrontier() {
    loading_manager* lm = Manager();
    if (!lm || starting_) {
        return;
    }
    if (!lm->HasLifes()) {
        if (status_text) {
            status_text->text = Word(kWordNoLives, "No lives left");
        }
        return;
    }
    const int frontier = OfferedLevels(*lm) - 1;
    if (frontier < 0) {
        return;
    }
    // Stays set once a load has begun, so a second press during the curtain wait starts no second
    // load.
    starting_ = true;
    if (auto* prefs = GetEngine().Get<PrefsStore>()) {
        prefs->Set("LevelForLoad", frontier);
    }
    lm->StartTask(lm->LoadLevel("game", true));
}

} // namespace teatime
