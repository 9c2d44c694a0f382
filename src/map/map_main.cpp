/*
 * Runs the level map: it builds the tiles, nodes and coins, turns taps into picked coins or opened
 * levels, and opens the windows above the map. The string state decides what may happen: taps are
 * read only in "wait_input", and a window puts its own value there while it is open. Awake
 * prepares the layout and finds the child objects, then Start finds the other components and calls
 * LoadMap, which needs both. Once the avatar stands at its node, MapCharacterAnimationEnd leads to
 * TestForEvents, which tries an offer, then the box reward, then the last level.
 */
#include "map/map_main.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "audio/audio_manager.h"
#include "localisation/localizator.h"
#include "dialogs/character_dialoges.h"
#include "map/box_reward_button.h"
#include "map/map_camera.h"
#include "map/map_character.h"
#include "map/map_coin.h"
#include "map/map_pointer.h"
#include "map/map_unit.h"
#include "platform/anim/animation.h"
#include "platform/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/rect_transform.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "platform/scene/settings_reader.h"
#include "progress/loading_manager.h"
#include "progress/main_timer.h"
#include "services/analitics.h"
#include "services/analytics_events.h"
#include "shop/get_money_effect.h"
#include "shop/shop.h"
#include "shop/shop_rules.h"

namespace teatime {
namespace {

constexpr const char* kLevelForLoadKey = "LevelForLoad";
// How far above and below its centre a node's pictures (plate, stars, glow) reach, world units.
constexpr float kNodeReach = 1.5f;
// Pieces this far beyond the view are already switched on, so a quick flick shows no gap.
constexpr float kViewMargin = 6.0f;
// BindChildren uses these by index together with its root, checkmark and count arrays, so the
// order has to stay the same in all of them.
constexpr const char* kStartBoosterNames[] = {"cup", "teapot", "cookie"};
// The order has to match the counts array in RefreshBoosters, which fills the labels by index.
constexpr const char* kBuyBoosterNames[] = {"hammer", "unstep", "cookie", "mix"};

void SetActive(const ObjectRef& o, bool on) {
    if (SceneObject* object = o.get()) {
        object->SetActive(on);
    }
}

// Writes only a changed text, so the refreshes that Update makes in each frame leave an unchanged
// label alone.
void SetText(const Handle<UiText>& t, const std::string& text) {
    if (UiText* label = t.get(); label != nullptr && label->text != text) {
        label->text = text;
    }
}

// Goes down the whole subtree, so the boxes may sit at any depth inside the window.
void ResetBoxes(SceneObject& o) {
    if (auto* box = o.GetComponent<box_reward_button>()) {
        box->Reset();
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        ResetBoxes(*o.Child(i));
    }
}

// A missing root gives an empty handle, which lets BindChildren look up one part inside another
// without checking each step.
Handle<UiText> TextAt(SceneObject* root, std::string_view path) {
    SceneObject* o = root != nullptr ? root->FindChild(path, true) : nullptr;
    return o != nullptr ? Handle<UiText>(o->GetComponent<UiText>()) : Handle<UiText>();
}

ObjectRef ChildAt(SceneObject* root, std::string_view path) {
    return root != nullptr ? ObjectRef(root->FindChild(path, true)) : ObjectRef();
}

// The upper and lower edges of an interface part in window pixels (y down).
std::optional<std::pair<float, float>> EdgesOnScreen(const SceneObject* part) {
    const RectTransform* rect = part != nullptr ? part->GetRectTransform() : nullptr;
    // A hidden part gives no edges, so it takes no room away from the dialogue stage.
    if (rect == nullptr || !part->ActiveInHierarchy()) {
        return std::nullopt;
    }
    const Rect local = rect->LocalRect();
    const float a = rect->LocalToScreen({local.x, local.y}).y;
    const float b = rect->LocalToScreen({local.x, local.y + local.h}).y;
    // Sorted, so that first is the upper edge whichever way the local y axis runs.
    return std::pair{std::min(a, b), std::max(a, b)};
}

} // namespace

void map_main::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Require("number", number);
    settings.Get("numbers", numbers);
    settings.Get("number_step", number_step);
    settings.Get("lifes_timer_all_loc_index", lifes_timer_all_loc_index);
    settings.Get("map_coin_template", map_coin_template);
    settings.Get("map_coin_effect", map_coin_effect);
    settings.Require("map_root", map_root);
    settings.Get("map_tile", map_tile);
    settings.Require("map_unit_template", map_unit_template);
    settings.Get("path_points", path_points);
    settings.Get("picture_size", picture_size);
    settings.Get("tile_size", tile_size);
    settings.Get("top_margin", top_margin);
    settings.Get("map_coin_value", map_coin_value);
    settings.Get("tap_slop", tap_slop);
    for (SettingsReader& row : settings.Items("dialoges")) {
        MapDialoges d;
        row.Get("after_level", d.after_level);
        row.Get("after_session", d.after_session);
        row.Require("dialog_index", d.dialog_index);
        dialoges.push_back(d);
    }
    // The extra rows stay in the list, but ShowDueDialogue passes over them.
    if (dialoges.size() > kMapDialogRows) {
        Log("Map: only the first " + std::to_string(kMapDialogRows) + " dialogue rows can be shown",
            LogSeverity::warning);
    }
    settings.Get("offer_levels", offer_levels);
}

// The free band between the lives panel and the highest of the three buttons, over the full window
// width. In a window 1000 pixels high, with the panel ending at 100 and the buttons starting at
// 900, 880 and 900, it begins at 100 and is 780 high. A hidden or missing part leaves the window's
// own edge as the limit, and parts that overlap give a height of 0.
Rect map_main::DialogueStage() const {
    const ScreenSize screen = GetEngine().GetScreenSize();
    const float h = static_cast<float>(screen.height);
    float top = 0.0f;
    if (const auto edges = EdgesOnScreen(lifes_panel.get())) {
        top = edges->second;
    }
    float bottom = h;
    if (const SceneObject* main = main_window.get()) {
        for (const char* button : {"shop", "settings", "inventory"}) {
            if (const auto edges = EdgesOnScreen(main->FindChild(button))) {
                bottom = std::min(bottom, edges->first);
            }
        }
    }
    return {0.0f, top, static_cast<float>(screen.width), std::max(0.0f, bottom - top)};
}

void map_main::Awake() {
    RegisterOperation("CloseLevelInfo", [this] { CloseLevelInfo(); });
    RegisterOperation("TryGetLevelBooster", [this](const OperationArg& a) { TryGetLevelBooster(a.Int()); });
    RegisterOperation("TryAddBooster", [this](const OperationArg& a) { TryAddBooster(a.Int()); });
    RegisterOperation("LoadLevel", [this] { LoadLevel(); });
    RegisterOperation("OpenLifesShop", [this] { OpenLifesShop(); });
    RegisterOperation("OpenShop", [this] { OpenShop(); });
    RegisterOperation("OpenSettings", [this] { OpenSettings(); });
    RegisterOperation("MapCharacterAnimationEnd", [this] { MapCharacterAnimationEnd(); });
    RegisterOperation("DialogEnd", [this](const OperationArg& a) { DialogEnd(a.String()); });
    RegisterOperation("OpenInventory", [this] { OpenInventory(); });
    RegisterOperation("CloseInventory", [this] { CloseInventory(); });
    // The slop and the layout come from the settings, so ReadSettings has to run before Awake.
    press_.SetSlop(tap_slop);
    layout_ = MapLayout::FromPicture(picture_size, tile_size, path_points);
    BindChildren();
}

// The paths have to match the scene's object names exactly, spelling included. A part that is not
// found leaves its handle empty, and the code that uses it then skips that part.
void map_main::BindChildren() {
    SceneObject& self = Object();
    level_select_window = ChildAt(&self, "level_info");
    SceneObject* window = level_select_window.get();
    level_select_boosters_root = ChildAt(window, "window/level_boosters");
    SceneObject* boosters = level_select_boosters_root.get();
    ObjectRef* roots[] = {&level_booster_cup_root, &level_booster_teapot_root, &level_booster_cookie_root};
    ObjectRef* marks[] = {&level_booster_cup_checkmark, &level_booster_teapot_checkmark,
                          &level_booster_cookie_checkmark};
    Handle<UiText>* counts[] = {&level_booster_cup_count, &level_booster_teapot_count,
                                &level_booster_cookie_count};
    for (size_t i = 0; i < 3; ++i) {
        *roots[i] = ChildAt(boosters, kStartBoosterNames[i]);
        *marks[i] = ChildAt(roots[i]->get(), "checkmark");
        *counts[i] = TextAt(roots[i]->get(), "count/count");
    }
    stars_root = ChildAt(window, "window/stars");
    zero_star = ChildAt(stars_root.get(), "0");
    one_star = ChildAt(stars_root.get(), "1");
    two_star = ChildAt(stars_root.get(), "2");
    three_star = ChildAt(stars_root.get(), "3");
    is_hard_level = ChildAt(window, "window/is_hard");
    number_root = ChildAt(window, "window/header/number");
    for (size_t i = 0; i < buy_booster_counts.size(); ++i) {
        buy_booster_counts[i] =
            TextAt(window, std::string("window/buy_boosters/") + kBuyBoosterNames[i] + "/count/count");
    }
    main_window = ChildAt(&self, "main");
    lifes_panel = ChildAt(main_window.get(), "lifes_panel");
    lifes_timer_text = TextAt(lifes_panel.get(), "time");
    lifes_count_text = TextAt(lifes_panel.get(), "ico/count");
    wood_box_reward_window = ChildAt(&self, "wood_boxes_reward");
    inventory_root = ChildAt(&self, "inventory");
    SceneObject* inventory = inventory_root.get();
    hammer_count_text = TextAt(inventory, "window/scrool/hummer/count");
    unstep_count_text = TextAt(inventory, "window/scrool/unstep/count");
    cookie_count_text = TextAt(inventory, "window/scrool/cookie/count");
    mix_count_text = TextAt(inventory, "window/scrool/mix/count");
}

loading_manager* map_main::Manager() {
    if (!load_man) {
        load_man = GetEngine().FindObjectOfType<loading_manager>(true);
    }
    return load_man.get();
}

void map_main::Sound(AudioType t) {
    if (audio_manager* a = aud.get()) {
        a->PlaySound(t);
    }
}

void map_main::Start() {
    Engine& engine = GetEngine();
    if (Camera* main = engine.MainCamera()) {
        cam = main;
    }
    Manager();
    map_char = engine.FindObjectOfType<map_character>(true);
    timers = engine.FindObjectOfType<main_timer>(true);
    if (main_timer* t = timers.get()) {
        lifes_timer = t->GetLifesTimer();
    }
    loc = engine.FindObjectOfType<localizator>(true);
    aud = engine.FindObjectOfType<audio_manager>(true);
    shop_scr = engine.FindObjectOfType<shop>(true);
    // Comes after the lookups above, because an avatar that already stands at its level runs the
    // map's events inside this call, and those use the shop, the timers and the sound.
    LoadMap();
    RefreshBoosters();
    RefreshLeveLBusters();
    RefreshLifesCount();
    if (shop* s = shop_scr.get()) {
        s->ShowMoney();
        s->RefreshMoney();
    }
}

// Reads the handle that Manager() fills; until then, or with no manager in the scene, the count is
// 0 and no level window can open.
int map_main::NodeCount() const {
    const loading_manager* lm = load_man.get();
    return lm != nullptr ? static_cast<int>(lm->all_levels.levels.size()) : 0;
}

// Searches again at each call, inactive nodes included, since ShowNearView switches off those far
// from the view. The result is a reference to the member list, so the next call replaces what an
// earlier caller still holds.
std::vector<map_unit*>& map_main::Units() {
    map_units = GetEngine().FindObjectsOfType<map_unit>(true);
    return map_units;
}

// Builds the map under map_root: tiles, then nodes, then coins. It adds to pieces_ without
// clearing it, so it has to run just once for each map_main.
void map_main::LoadMap() {
    loading_manager* lm = Manager();
    SceneObject* root = map_root.get();
    if (lm == nullptr) {
        Log("Map: no loading manager, so no levels to lay out", LogSeverity::warning);
        return;
    }
    if (root == nullptr) {
        return;
    }
    const int nodes = NodeCount();
    const int tiles = layout_.TilesFor(nodes, top_margin);
    for (int k = 0; k < tiles && map_tile; ++k) {
        // A tile is placed by its centre while the layout measures from its bottom edge, hence the
        // added half. With tiles 20 units high, tile 0 goes to y = 10 and tile 1 to y = 30.
        SceneObject* tile = GetEngine().Instantiate(
            map_tile, {0, layout_.Tile().y * (static_cast<float>(k) + 0.5f)}, root);
        if (tile != nullptr) {
            tile->SetName("tile_" + std::to_string(k));
            // pieces_ and piece_heights_ grow together, so that one index means the same piece in
            // both. The height is the reach from the centre to the upper or lower edge, here half
            // a tile.
            pieces_.emplace_back(tile);
            piece_heights_.push_back(layout_.Tile().y * 0.5f);
        }
    }
    for (int i = 0; i < nodes; ++i) {
        SceneObject* node = GetEngine().Instantiate(map_unit_template, layout_.NodePosition(i), root);
        if (node == nullptr) {
            break;
        }
        node->SetName("level_" + std::to_string(i));
        pieces_.emplace_back(node);
        piece_heights_.push_back(kNodeReach);
        if (auto* unit = node->GetComponent<map_unit>()) {
            unit->number = i;
        }
    }
    // The camera gets the map's height before SetMapPoint below moves it to the avatar.
    if (auto* camera = GetEngine().FindObjectOfType<map_camera>()) {
        camera->SetMapHeight(layout_.Tile().y * static_cast<float>(tiles));
    }
    Map& progress = lm->GetMapData();
    // This puts coins only into the progress data; their scene objects are made at the end, in
    // LoadMapCoins.
    if (DropMapCoins(progress, layout_, nodes, map_coin_value)) {
        lm->SaveMapData();
    }
    const std::vector<NodeState> states = NodeStates(progress, nodes);
    for (map_unit* unit : Units()) {
        // Keeps the index into states within range when the scene holds a unit whose number is not
        // one of the levels.
        if (unit->number >= 0 && unit->number < nodes) {
            const NodeState& s = states[static_cast<size_t>(unit->number)];
            unit->Init(s.is_open, s.stars, s.score);
        }
    }
    // Before the avatar is placed: standing at its level already, it runs the events at once.
    for (const MapData& entry : progress.datas) {
        // At most one dialogue opens in this loop: after the first, state is "dialog" and
        // TestForDialoges ignores the entries that follow.
        if (entry.stars_count == 0) {
            TestForDialoges(entry.level_num);
        }
    }
    last_level = LastLevel(progress);
    if (map_character* avatar = map_char.get()) {
        avatar->SetMapPoint(AvatarLevel(progress, nodes));
    }
    LoadMapCoins();
}

void map_main::LoadMapCoins() {
    loading_manager* lm = Manager();
    if (lm == nullptr || !map_coin_template) {
        return;
    }
    for (const MapCoin& c : lm->GetMapData().coins) {
        // Coins are not added to pieces_, so ShowNearView does not switch them on or off.
        SceneObject* o = GetEngine().Instantiate(map_coin_template, {c.x_pos, c.y_pos}, map_root.get());
        if (o == nullptr) {
            return;
        }
        if (auto* coin = o->GetComponent<map_coin>()) {
            // The component keeps its own copy of the record, which GetCoin hands back to the
            // manager when the coin is picked up.
            coin->coin = c;
        }
    }
}

// ---- Taps ----

Vec2 map_main::ToCanvas(Vec2 screen) const {
    // Distances on the reference canvas, so that a tap tolerates the same finger movement on a
    // small window as on a large one.
    const ScreenSize size = GetEngine().GetScreenSize();
    // In a window at half the reference size the scale is 0.5, so a movement of 10 pixels counts
    // as 20 units against tap_slop. With a window size of zero the position is returned unscaled.
    const float scale = std::min(static_cast<float>(size.width) / kCanvasWidth,
                                 static_cast<float>(size.height) / kCanvasHeight);
    return scale > 0 ? screen / scale : screen;
}

// A tap has to begin off the interface, stay within the slop, end without being cancelled, and end
// over the same object it began on. Down is handled before up, so a press that begins and ends
// within one frame still counts.
void map_main::HandleTaps() {
    const MapPointer pointer = ReadMapPointer(GetEngine().GetInput());
    Camera* camera = cam.get();
    if (camera == nullptr) {
        return;
    }
    if (pointer.down) {
        if (GetEngine().UiHitTest(pointer.position) != nullptr) {
            // Drops any earlier press, so that a touch that starts on a button does nothing to the
            // map, wherever it is lifted.
            press_.Cancel();
        } else {
            press_.Begin(ToCanvas(pointer.position));
            map_collider = GetEngine().OverlapPoint(camera->ScreenToWorld(pointer.position));
        }
    }
    if (pointer.held && !pointer.down) {
        press_.Move(ToCanvas(pointer.position));
    }
    if (pointer.up && press_.Pressed()) {
        const bool tap = press_.End(ToCanvas(pointer.position)) && !pointer.cancelled;
        SceneObject* col = GetEngine().OverlapPoint(camera->ScreenToWorld(pointer.position));
        // On bare ground both are null and therefore equal; GetCoin and OpenLevel then return
        // without doing anything.
        if (tap && col == map_collider.get()) {
            TapOn(col);
        }
        map_collider = ObjectRef();
    }
}

void map_main::ShowNearView() {
    const Camera* camera = cam.get();
    if (camera == nullptr) {
        return;
    }
    const float y = camera->Object().GetTransform().local_position.y;
    // The check reaches half the margin, while the range switched on below reaches the whole of
    // it. With an orthographic size of 5 and a margin of 6 that is 8 against 11 units each way, so
    // the camera can move 3 units before the pieces are gone through again.
    const float reach = camera->orthographic_size + kViewMargin * 0.5f;
    // Nothing to do while the view stays inside what was switched on last time.
    if (y - reach >= shown_low_ && y + reach <= shown_high_) {
        return;
    }
    shown_low_ = y - camera->orthographic_size - kViewMargin;
    shown_high_ = y + camera->orthographic_size + kViewMargin;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        SceneObject* piece = pieces_[i].get();
        if (piece == nullptr) {
            continue;
        }
        const float at = piece->GetTransform().local_position.y;
        // The piece's whole extent is compared, not its centre, so a tall tile stays on while any
        // part of it lies within the range.
        const bool near = at + piece_heights_[i] >= shown_low_ && at - piece_heights_[i] <= shown_high_;
        if (piece->ActiveSelf() != near) {
            piece->SetActive(near);
        }
    }
}

void map_main::Update() {
    ShowNearView();
    if (state == "wait_input") {
        HandleTaps();
    } else {
        // Forgets a press that began before a window opened; otherwise its end could count as a
        // tap once the map takes input again.
        press_.Cancel();
    }
    const loading_manager* lm = load_man.get();
    // At the maximum or above there is nothing to count down, so a fixed text takes the timer's
    // place.
    if (lm != nullptr && lm->p_data.lifes > kMaxLifes - 1) {
        SetFullLifes();
    } else {
        RefreshLifesTimer();
    }
}

void map_main::TapOn(SceneObject* col) {
    if (state != "wait_input") {
        return;
    }
    // Both get the same object, and each ignores one that lacks the component it looks for.
    GetCoin(col);
    OpenLevel(col);
}

void map_main::GetCoin(SceneObject* col) {
    map_coin* coin = col != nullptr ? col->GetComponent<map_coin>() : nullptr;
    loading_manager* lm = Manager();
    if (coin == nullptr || lm == nullptr) {
        return;
    }
    lm->GetMapCoin(coin->coin);
    SceneObject* root = main_window.get();
    const RectTransform* root_rect = root != nullptr ? root->GetRectTransform() : nullptr;
    if (map_coin_effect && root_rect != nullptr) {
        if (SceneObject* flying = GetEngine().Instantiate(map_coin_effect, root)) {
            if (auto* effect = flying->GetComponent<get_money_effect>()) {
                effect->Init(col->GetTransform().WorldPosition(), *root_rect);
            }
        }
    }
    // The coin goes last, because its record and its world position are read from it above.
    GetEngine().Destroy(col);
    Sound(AudioType::coin);
    analitics::SendEvent(GetEngine(), analytics_event::MapCoinPicked(last_level));
}

// Reached by a tap and also from TestForEvents, which passes the last level's node. With no lives
// left, the lives shop opens in place of the level.
void map_main::OpenLevel(SceneObject* col) {
    map_unit* unit = col != nullptr ? col->GetComponent<map_unit>() : nullptr;
    loading_manager* lm = Manager();
    if (unit == nullptr || lm == nullptr) {
        return;
    }
    if (!lm->HasLifes()) {
        OpenLifesShop();
        analitics::SendEvent(GetEngine(), analytics_event::NoLivesWindowOpened(last_level));
    } else {
        unit->OpenLevel();
    }
    Sound(AudioType::button);
}

// Returns null when no unit carries last_level; OpenLevel accepts that and does nothing.
SceneObject* map_main::GetLastLevelCollider() {
    for (map_unit* unit : Units()) {
        if (unit->number == last_level) {
            return &unit->Object();
        }
    }
    return nullptr;
}

// ---- Lives panel and balance ----

void map_main::RefreshLifesCount() {
    // Update comes here in each frame, so the number is turned into text only when it differs from
    // the one shown last.
    if (const loading_manager* lm = Manager(); lm != nullptr && lm->p_data.lifes != shown_lifes_) {
        shown_lifes_ = lm->p_data.lifes;
        SetText(lifes_count_text, std::to_string(shown_lifes_));
    }
}

void map_main::RefreshLifesTimer() {
    if (main_timer* t = timers.get()) {
        lifes_timer = t->GetLifesTimer();
    }
    // Text is made only when the shown second changes.
    const int64_t seconds =
        (std::chrono::duration_cast<std::chrono::milliseconds>(lifes_timer.cur_time).count() + 999) / 1000;
    // Part seconds are rounded up: 59,001 ms gives 60 and 59,000 ms gives 59, so 0 is reached only
    // when no time is left.
    if (seconds != shown_seconds_) {
        shown_seconds_ = seconds;
        SetText(lifes_timer_text, LivesTimerText(lifes_timer.cur_time));
    }
    RefreshLifesCount();
}

void map_main::SetFullLifes() {
    // Forgets the second shown last, so that the countdown is written again over the fixed text as
    // soon as a life is missing, even if it starts at the same second as before.
    shown_seconds_ = -1;
    const localizator* l = loc.get();
    if (l != nullptr && lifes_timer_all_loc_index >= 0 &&
        static_cast<size_t>(lifes_timer_all_loc_index) < l->cur_lang.worlds.size()) {
        SetText(lifes_timer_text, l->cur_lang.worlds[static_cast<size_t>(lifes_timer_all_loc_index)]);
    }
    RefreshLifesCount();
}

void map_main::RefreshBoosters() {
    const loading_manager* lm = Manager();
    if (lm == nullptr) {
        return;
    }
    // Both label arrays are filled by this index order: hammer, unstep, black cookie, mix. A
    // booster added here needs the same place in each of them.
    const int32_t counts[] = {lm->p_data.hammer_count, lm->p_data.unstep_count, lm->p_data.black_cookie_count,
                              lm->p_data.mix_field_count};
    for (size_t i = 0; i < buy_booster_counts.size(); ++i) {
        SetText(buy_booster_counts[i], std::to_string(counts[i]));
    }
    const Handle<UiText>* inventory[] = {&hammer_count_text, &unstep_count_text, &cookie_count_text,
                                         &mix_count_text};
    for (size_t i = 0; i < 4; ++i) {
        SetText(*inventory[i], CountLabel(counts[i]));
    }
}

void map_main::OpenLifesShop() {
    // Without a shop there is no window to wait for: the map keeps taking taps.
    if (shop* s = shop_scr.get()) {
        state = "lifes_shop";
        s->OpenLifesShop();
    }
}

void map_main::OpenShop() {
    if (shop* s = shop_scr.get(); s != nullptr && state == "wait_input") {
        state = "shop";
        s->OpenCyrensyShop();
        Sound(AudioType::button);
    }
}

void map_main::OpenSettings() {
    auto* window = GetEngine().FindObjectOfType<settings_screen>(true);
    if (window == nullptr || state != "wait_input") {
        return;
    }
    // The callback holds a handle instead of a bare pointer, so it does nothing if the map is gone
    // by the time the window closes.
    Handle<map_main> self(this);
    if (window->OpenSettings([self] {
            if (self) {
                self->CloseSettings();
            }
        })) {
        // Set only when the window reports that it opened; otherwise the map would stop taking
        // taps with nothing on screen to close.
        state = "settings";
        Sound(AudioType::button);
    }
}

// From any state: the map takes input again.
void map_main::CloseSettings() {
    if (auto* window = GetEngine().FindObjectOfType<settings_screen>(true); window && window->SettingsOpen()) {
        // Closing the window calls back here, with the window shut.
        window->CloseSettings();
        return;
    }
    state = "wait_input";
}

void map_main::ShopClosed() {
    // The shop can also be used from the level window, where TryAddBooster leaves state alone.
    // Closing it there must not give input back to the map underneath.
    if (state == "shop") {
        StartTask(WaitForInputState());
    }
}

ResumableTask map_main::WaitForInputState() {
    // Until the wait is over state keeps the shop's value, so Update reads no taps in the
    // meantime.
    co_await Wait(kInputWait);
    state = "wait_input";
}

void map_main::LifesShopClosed() {
    StartTask(WaitForInputState());
}

// ---- Level window ----

void map_main::OpenLevelInfo(int num, int stars, int /*score*/) {
    loading_manager* lm = Manager();
    if (lm == nullptr || num < 0 || num >= NodeCount()) {
        return;
    }
    // Kept until LoadLevel writes it to the preferences.
    level_for_load = num;
    state = "wait_level_info";
    SetActive(level_select_window, true);
    if (SceneObject* w = level_select_window.get()) {
        if (auto* anim = w->GetComponent<Animation>()) {
            anim->Play("level_info_open");
        }
    }
    // For 0 to 3 stars exactly one of the four pictures shows, as each stands for a whole count
    // and not for a single star.
    SetActive(zero_star, stars == 0);
    SetActive(one_star, stars == 1);
    SetActive(two_star, stars == 2);
    SetActive(three_star, stars == 3);
    SetActive(is_hard_level, lm->GetLevel(num).hard_level);
    // A window opened again without being closed shows only the new number.
    ClearNumber();
    if (SceneObject* root = number_root.get()) {
        const std::vector<int> digits = LevelDigits(num);
        const std::vector<float> offsets = DigitOffsets(static_cast<int>(digits.size()), number_step);
        for (size_t i = 0; i < digits.size(); ++i) {
            SceneObject* digit = GetEngine().Instantiate(number, root);
            if (digit == nullptr) {
                break;
            }
            digit->GetTransform().local_position = {offsets[i], 0};
            // A digit with no entry in numbers keeps the picture of its template.
            if (auto* image = digit->GetComponent<UiImage>();
                image != nullptr && static_cast<size_t>(digits[i]) < numbers.size()) {
                image->sprite = numbers[static_cast<size_t>(digits[i])];
            }
        }
    }
    // Clears the ticks of the previous opening, so that boosters chosen for one level are not
    // carried over to another.
    ClearBoosters();
    RefreshLeveLBusters();
    RefreshBoosters();
    Sound(AudioType::window);
}

void map_main::ClearNumber() {
    if (SceneObject* root = number_root.get()) {
        // Runs from the last child to the first, so the remaining indices stay valid even when a
        // destroyed child leaves the list at once.
        for (size_t i = root->ChildCount(); i > 0; --i) {
            GetEngine().Destroy(root->Child(i - 1));
        }
    }
}

// i counts from 1 while the arrays start at 0. The checkmark and the count's badge, which is the
// label's parent object, take turns: one is shown when the other is hidden.
void map_main::ShowTick(int i) {
    const ObjectRef* marks[] = {&level_booster_cup_checkmark, &level_booster_teapot_checkmark,
                                &level_booster_cookie_checkmark};
    const Handle<UiText>* counts[] = {&level_booster_cup_count, &level_booster_teapot_count,
                                      &level_booster_cookie_count};
    const bool ticked = choice_.Ticked(i);
    SetActive(*marks[i - 1], ticked);
    if (UiText* count = counts[i - 1]->get()) {
        if (SceneObject* badge = count->Object().Parent()) {
            badge->SetActive(!ticked);
        }
    }
}

void map_main::ClearBoosters() {
    choice_.Clear();
    for (int i = 1; i <= StartBoosterChoice::kCount; ++i) {
        ShowTick(i);
    }
}

// Changes only the choice and its tick. The chosen boosters go to the manager when the level is
// started, in CheckLevelBoosters.
void map_main::TryGetLevelBooster(int i) {
    if (state != "wait_level_info") {
        return;
    }
    const BoosterType type = StartBoosterChoice::TypeOf(i);
    loading_manager* lm = Manager();
    // BoosterType::money is not a start booster, so for it nothing is toggled, though the sound
    // and the event below still follow.
    if (type != BoosterType::money && lm != nullptr) {
        // Asking with none left opens the shop's purchase window for it.
        if (choice_.Toggle(i, lm->TryGetLevelBooster(type))) {
            ShowTick(i);
        }
    }
    Sound(AudioType::button);
    analitics::SendEvent(GetEngine(), analytics_event::StartBoosterTapped(last_level, i));
}

void map_main::TryAddBooster(int i) {
    constexpr BoosterType kTypes[] = {BoosterType::hammer, BoosterType::unstep, BoosterType::cookie,
                                      BoosterType::max};
    // i counts from 1, so 2 asks for unstep and 4 for BoosterType::max. Other numbers buy nothing.
    if (shop* s = shop_scr.get(); s != nullptr && i >= 1 && i <= 4) {
        s->TryBuyBooster(kTypes[i - 1]);
    }
    Sound(AudioType::button);
    analitics::SendEvent(GetEngine(), analytics_event::BoosterBuyTapped(last_level, i));
}

void map_main::CheckLevelBoosters() {
    loading_manager* lm = Manager();
    PrefsStore* prefs = GetEngine().Get<PrefsStore>();
    if (lm == nullptr) {
        return;
    }
    for (BoosterType type : choice_.Taken()) {
        lm->GetLevelBooster(type);
        // The flag is written under a separate key for each type, so several boosters can be taken
        // into one level.
        if (prefs != nullptr) {
            prefs->Set(StartBoosterChoice::KeyOf(type), 1);
        }
    }
}

void map_main::LoadLevel() {
    if (state != "wait_level_info") {
        return;
    }
    loading_manager* lm = Manager();
    // The order matters. The boosters are handed over first, and CloseLevelInfo works only while
    // state is still "wait_level_info". Closing sets "wait_input", which "load_level" replaces at
    // the end, so the map takes no taps while the level loads.
    CheckLevelBoosters();
    CloseLevelInfo();
    if (PrefsStore* prefs = GetEngine().Get<PrefsStore>()) {
        prefs->Set(kLevelForLoadKey, level_for_load);
    }
    if (lm != nullptr) {
        // The loading task is started on the manager and not on the map, so it is not one of the
        // map's own tasks.
        lm->StartTask(lm->LoadLevel("game", true));
    }
    // The level screen shows the balance only in its own windows.
    if (shop* s = shop_scr.get()) {
        s->HideMoney();
    }
    state = "load_level";
    Sound(AudioType::button);
}

void map_main::CloseLevelInfo() {
    if (state != "wait_level_info") {
        return;
    }
    state = "wait_input";
    if (SceneObject* w = level_select_window.get()) {
        if (auto* anim = w->GetComponent<Animation>()) {
            anim->Play("level_info_close");
        } else {
            // With no animation to close it, the window is switched off directly.
            w->SetActive(false);
        }
    }
    SetActive(zero_star, false);
    SetActive(one_star, false);
    SetActive(two_star, false);
    SetActive(three_star, false);
    ClearNumber();
    Sound(AudioType::button);
    Sound(AudioType::window_close);
}

// These are other player fields than the four in RefreshBoosters: level_cookies here and
// black_cookie_count there are separate stocks.
void map_main::RefreshLeveLBusters() {
    const loading_manager* lm = Manager();
    if (lm == nullptr) {
        return;
    }
    SetText(level_booster_cup_count, std::to_string(lm->p_data.level_cups));
    SetText(level_booster_teapot_count, std::to_string(lm->p_data.level_teapots));
    SetText(level_booster_cookie_count, std::to_string(lm->p_data.level_cookies));
}

// ---- Events ----

void map_main::MapCharacterAnimationEnd() {
    // Remembered even when a dialogue holds the events back, so that WaitForFrame knows to run
    // them once the dialogue is over.
    arrived_ = true;
    // A dialogue shown while the map was built comes first; its end runs the events.
    if (state == "dialog") {
        return;
    }
    state = "wait_input";
    TestForEvents();
}

// Goes through the possible events in order and stops at the first that opens something: an offer,
// the box reward, then the last level. CloseWoodBoxReward calls it again, so the later steps get
// their turn after the reward.
void map_main::TestForEvents() {
    Log("Test Events");
    state = "wait_input";
    if (TestForOffers(last_level)) {
        Log("offer");
        return;
    }
    Log("1");
    if (TestWoodBoxReward()) {
        return;
    }
    Log("2");
    OpenLevel(GetLastLevelCollider());
}

PrefsStore* map_main::Prefs() const {
    return GetEngine().Get<PrefsStore>();
}

bool map_main::TestForOffers(int l) {
    const std::string key = OfferKey(offer_levels, l);
    PrefsStore* prefs = Prefs();
    shop* s = shop_scr.get();
    // An empty key counts as no offer for this level. Without a preferences store it could not be
    // remembered that an offer was shown, so none is opened.
    if (key.empty() || prefs == nullptr || s == nullptr || prefs->Has(key)) {
        return false;
    }
    // Stored as the offer opens, not when something is bought, so the same key does not bring it
    // up a second time.
    prefs->Set(key, 1);
    state = "offer";
    s->OpenOffer13();
    return true;
}

void map_main::TestForDialoges(int li) {
    if (state != "dialog") {
        // The current state goes along as the one to return to, which is why a dialogue already on
        // screen is not replaced: "dialog" would become its own return state.
        ShowDueDialogue(li, state);
    }
}

// Picks a due row, marks it as shown and opens it. It returns false, leaving state and preferences
// as they were, when no row is due or a needed component is missing. back_to goes to the window
// with the dialogue; WaitForFrame restores the state that DialogEnd receives.
bool map_main::ShowDueDialogue(int li, const std::string& back_to) {
    if (!dialog_man) {
        dialog_man = GetEngine().FindObjectOfType<character_dialoges>(true);
    }
    character_dialoges* window = dialog_man.get();
    PrefsStore* prefs = Prefs();
    const loading_manager* lm = Manager();
    if (window == nullptr || prefs == nullptr || lm == nullptr) {
        return false;
    }
    const int32_t shown = prefs->Get("MapDialog", 0);
    // The marks of all the rows share one stored integer. Rows past the limit have no place in it,
    // so they are treated as shown and are not chosen.
    const auto choice = ChooseMapDialog(dialoges, li, lm->GetSession(), [shown](size_t row) {
        return row >= kMapDialogRows || MapDialogShown(shown, row);
    });
    if (!choice) {
        return false;
    }
    prefs->Set("MapDialog", WithMapDialogShown(shown, choice->row));
    // WaitForFrame uses it to look for a further dialogue of the same level.
    dialog_level_ = li;
    window->SetDialog(choice->dialog, &Object(), back_to);
    state = "dialog";
    return true;
}

void map_main::DialogEnd(const std::string& s) {
    if (state == "dialog") {
        StartTask(WaitForFrame(s));
    }
}

// Takes the string by value, because the coroutine goes on after DialogEnd has returned, when a
// reference to the caller's string might no longer be valid.
ResumableTask map_main::WaitForFrame(std::string s) {
    co_await Wait(0.1f);
    // If the level has another dialogue due, it opens here and its end leads back to this task, so
    // dialogues follow one another until none is left.
    if (state != "dialog" || ShowDueDialogue(dialog_level_, s)) {
        co_return;
    }
    // The state the dialogue began in, unless the avatar arrived meanwhile: then the map takes input
    // and its events follow, as they would have at the arrival.
    if (arrived_) {
        TestForEvents();
    } else {
        state = s;
    }
}

bool map_main::TestWoodBoxReward() {
    Log("test boxes");
    main_timer* t = timers.get();
    // The window is checked here as well, so that without one TestForEvents goes on to the last
    // level and does not stop at a reward nobody can see.
    if (t == nullptr || !t->GetRewardUnlocked(TimerType::wood_boxes) || !wood_box_reward_window) {
        return false;
    }
    OpenWoodBoxReward();
    return true;
}

void map_main::OpenWoodBoxReward() {
    SceneObject* window = wood_box_reward_window.get();
    if (window == nullptr) {
        return;
    }
    // Allows one pick for this opening; GetWoodBoxReward sets it again at the first box.
    box_picked_ = false;
    window->SetActive(true);
    if (auto* anim = window->GetComponent<Animation>()) {
        anim->Play("level_info_open");
    }
    // Every box closed again, its slot empty.
    ResetBoxes(*window);
    state = "wood_box_reward";
    Sound(AudioType::window);
}

void map_main::GetWoodBoxReward(SceneObject* g) {
    loading_manager* lm = Manager();
    // One reward per opened window: a second tap, on this box or another, gives nothing.
    if (state != "wood_box_reward" || box_picked_ || lm == nullptr) {
        return;
    }
    box_picked_ = true;
    const WoodBoxPrize prize = PrizeOf(lm->GetWoodBoxReward(g));
    std::vector<ShoopBooster> reward{ShoopBooster{prize.type, "", 0, prize.count}};
    // The prize is passed on by one route only: through the shop's rewards window or, without a
    // shop, straight into the player's counters.
    if (shop* s = shop_scr.get()) {
        // Granted as it is shown, in the shop's rewards window.
        s->AddRewardsFromBilling(std::move(reward));
    } else {
        lm->ChangeCounters([&reward](PlayerData& p) { return Credit(p, reward); });
    }
    // During the wait state remains "wood_box_reward", so it is box_picked_ that turns further
    // taps on the boxes away.
    StartTask(CloseWoodBoxRewardSoon());
}

ResumableTask map_main::CloseWoodBoxRewardSoon() {
    // The box opens and shows what it held before the window goes.
    co_await Wait(kBoxShownSeconds);
    CloseWoodBoxReward();
}

void map_main::CloseWoodBoxReward() {
    // If the window was already closed during the wait, the delayed call ends here and the events
    // are not run a second time.
    if (state != "wood_box_reward") {
        return;
    }
    Log("Close boxes");
    if (SceneObject* window = wood_box_reward_window.get()) {
        auto* anim = window->GetComponent<Animation>();
        // When there is no animation or the clip does not start, the window is switched off
        // directly, so that it does not stay on top of the map.
        if (anim == nullptr || !anim->Play("close")) {
            window->SetActive(false);
        }
    }
    Sound(AudioType::reward);
    Sound(AudioType::window_close);
    TestForEvents();
}

void map_main::OpenInventory() {
    SceneObject* window = inventory_root.get();
    // Opens only from "wait_input", so CloseInventory can return to that state without having to
    // remember another.
    if (state != "wait_input" || window == nullptr) {
        return;
    }
    RefreshBoosters();
    window->SetActive(true);
    if (auto* anim = window->GetComponent<Animation>()) {
        anim->Play("level_info_open");
    }
    state = "inventory";
    Sound(AudioType::button);
    Sound(AudioType::window);
    analitics::SendEvent(GetEngine(), analytics_event::InventoryOpened(last_level));
}

void map_main::CloseInventory() {
    if (state != "inventory") {
        return;
    }
    // Set before the closing animation has played, so the map takes taps again while the window is
    // still on its way out.
    state = "wait_input";
    if (SceneObject* window = inventory_root.get()) {
        auto* anim = window->GetComponent<Animation>();
        if (anim == nullptr || !anim->Play("close")) {
            window->SetActive(false);
        }
    }
    Sound(AudioType::button);
    Sound(AudioType::window_close);
}

} // namespace teatime
