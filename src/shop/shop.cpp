/*
 * Puts the shop on screen and links it to the profile, the store and the video ads. Buttons and
 * other callers reach short methods that hand on to shop_rules, which calls back through
 * shop_events to open windows, change counters or buy in the store. stack_ holds the open windows
 * from oldest to newest; the shade, the drawing order and, in a level, the coin panel's place
 * follow from it. ReadSettings builds the rules with their prices and must run before Awake, which
 * fills the windows from them.
 */
#include "shop/shop.h"

#include <algorithm>
#include <cstdlib>

#include "audio/audio_manager.h"
#include "board/game_logic.h"
#include "level_screen/gui_manager.h"
#include "localisation/get_my_text.h"
#include "platform/anim/animation.h"
#include "platform/engine.h"
#include "platform/render/rect_transform.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"
#include "platform/settings/settings.h"
#include "progress/loading_manager.h"
#include "services/analitics.h"
#include "services/local_store.h"
#include "shop/shop_links.h"

namespace teatime {
namespace {

// Canvas pixels between the centres of neighbouring reward icons and of coin pack rows.
constexpr float kRewardSpacing = 230.0f;
constexpr float kPackRowSpacing = 185.0f;


// Shared by the scene settings and by the "booster" step in RunDevSteps, so both use the same
// spellings.
constexpr std::pair<std::string_view, BoosterType> kBoosterTypeNames[] = {
    {"cookie", BoosterType::cookie},
    {"unstep", BoosterType::unstep},
    {"max", BoosterType::max},
    {"hammer", BoosterType::hammer},
    {"money", BoosterType::money},
    {"level_cup", BoosterType::level_cup},
    {"level_teapot", BoosterType::level_teapot},
    {"level_cookie", BoosterType::level_cookie},
};

// The entries are passed one by one, so a type added to kBoosterTypeNames must be added here as
// well before scene data can use it.
void ReadType(const SettingsReader& item, BoosterType& type) {
    item.GetEnum("type", type,
                 {kBoosterTypeNames[0], kBoosterTypeNames[1], kBoosterTypeNames[2], kBoosterTypeNames[3],
                  kBoosterTypeNames[4], kBoosterTypeNames[5], kBoosterTypeNames[6], kBoosterTypeNames[7]});
}

// Reads the booster table and also the offer's contents. `count` must be given and be above 0;
// `ico` and `cost` are optional, and a cost of 0 is allowed.
std::vector<ShoopBooster> ReadPacks(SettingsReader& settings, std::string_view key) {
    std::vector<ShoopBooster> packs;
    for (const auto& item : settings.Items(key)) {
        ShoopBooster pack;
        ReadType(item, pack.type);
        item.Get("ico", pack.ico);
        item.Get("cost", pack.cost);
        item.Require("count", pack.count);
        if (pack.cost < 0) {
            item.Fail("cost", "must be 0 or more");
        }
        if (pack.count <= 0) {
            item.Fail("count", "must be above 0");
        }
        packs.push_back(pack);
    }
    return packs;
}

// Passes a missing parent on as null, so lookups can be chained in Awake without a test at each
// link: if a window is absent, the parts under it come out empty too.
SceneObject* ChildOf(const ObjectRef& parent, std::string_view path) {
    SceneObject* p = parent.get();
    return p != nullptr ? p->FindChild(path, true) : nullptr;
}

// Takes null and gives an empty handle for it, which lets the result of ChildOf or FindChild go
// straight in.
template <class T> Handle<T> ComponentAt(SceneObject* object) {
    return Handle<T>(object != nullptr ? object->GetComponent<T>() : nullptr);
}

void SetText(const Handle<UiText>& text, const std::string& value) {
    if (UiText* t = text.get()) {
        t->text = value;
    }
}

void SetActive(const ObjectRef& object, bool active) {
    if (SceneObject* o = object.get()) {
        o->SetActive(active);
    }
}

// Shows a window: its "in" clip, when it has one, brings it up.
void OpenObject(const ObjectRef& object) {
    SceneObject* o = object.get();
    if (o == nullptr) {
        return;
    }
    o->SetActive(true);
    if (auto* anim = o->GetComponent<Animation>()) {
        anim->Play("in");
    }
}

// Hides a window: its "out" clip, which ends by hiding it, else at once.
void CloseObject(const ObjectRef& object) {
    SceneObject* o = object.get();
    // A window that is already hidden is left alone, so closing it twice does not start its "out"
    // clip again.
    if (o == nullptr || !o->ActiveSelf()) {
        return;
    }
    auto* anim = o->GetComponent<Animation>();
    if (anim == nullptr || !anim->Play("out")) {
        o->SetActive(false);
    }
}

// Spaces the children of `parent` evenly about its centre: across for `spacing.x`, down for `spacing.y`.
void LayOut(SceneObject* parent, Vec2 spacing) {
    if (parent == nullptr) {
        return;
    }
    std::vector<SceneObject*> shown;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        // Destroyed children can still be in the list. ShowRewards destroys the old icons and lays
        // out the new ones straight after, and counting the old ones would push the new row off
        // its centre.
        if (SceneObject* child = parent->Child(i); !child->DestroyCalled()) {
            shown.push_back(child);
        }
    }
    // A long row shrinks to the width of its parent.
    float scale = 1.0f;
    if (const RectTransform* rect = parent->GetRectTransform(); rect != nullptr && spacing.x > 0.0f) {
        // Five icons 230 apart need 1150. In a parent 920 wide the scale is 0.8, so they stand 184
        // apart and are drawn at 0.8 of their size. A column, with spacing.x at 0, keeps its full
        // scale.
        const float needed = spacing.x * static_cast<float>(shown.size());
        if (needed > rect->Size().x) {
            scale = rect->Size().x / needed;
        }
    }
    // Half the last index, so the offsets balance about 0: three children get -1, 0 and 1, four
    // get -1.5, -0.5, 0.5 and 1.5.
    const float middle = (static_cast<float>(shown.size()) - 1.0f) * 0.5f;
    for (size_t i = 0; i < shown.size(); ++i) {
        const float offset = static_cast<float>(i) - middle;
        // y grows upwards, so the minus puts the first child at the top of a column.
        shown[i]->GetTransform().local_position = {offset * spacing.x * scale, -offset * spacing.y};
        shown[i]->GetTransform().local_scale = {scale, scale};
    }
}

// Where a rectangle stands in its canvas at rest: its own and its parents' places added up, leaving out the
// scale an opening clip gives them.
Rect RestingCanvasRect(const SceneObject& object) {
    Vec2 pivot;
    // Walks up from the object and stops at the first one that has a canvas, whose own place is
    // not added. A frame at (0, 50) inside a window at (0, 20) comes out at (0, 70).
    for (const SceneObject* o = &object; o != nullptr && o->GetCanvas() == nullptr; o = o->Parent()) {
        if (const RectTransform* rect = o->GetRectTransform()) {
            const Vec2 at = rect->AnchorReference() + rect->AnchoredPosition();
            pivot = pivot + at;
        }
    }
    const RectTransform* rect = object.GetRectTransform();
    const Rect local = rect != nullptr ? rect->LocalRect() : Rect{};
    return {pivot.x + local.x, pivot.y + local.y, local.w, local.h};
}

} // namespace

// The rules are there from the start: the profile may refresh the coin panel before this wakes.
shop::shop() : rules_(std::make_unique<shop_rules>(ShopPrices{}, static_cast<shop_events&>(*this))) {}
shop::~shop() = default;

// Gathers the prices and then replaces the rules made in the constructor. What the old rules
// remembered goes with them, so this belongs before the shop is in use.
void shop::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    ShopPrices prices;
    prices.boosters = ReadPacks(settings, "boosters");
    settings.Get("all_lifes_cost", prices.all_lifes_cost);
    settings.Get("one_life_cost", prices.one_life_cost);
    for (const auto& item : settings.Items("coin_packs")) {
        CoinPack pack;
        item.Require("product", pack.product);
        item.Require("coins", pack.coins);
        // The price is text: it is shown on the pack's row and handed to the store as it is
        // written here.
        item.Require("price", pack.price);
        item.Get("ico", pack.ico);
        if (pack.coins <= 0) {
            item.Fail("coins", "must be above 0");
        }
        prices.coin_packs.push_back(pack);
    }
    settings.Get("coins_for_video", prices.coins_for_video);
    prices.offer = ReadPacks(settings, "offer");
    settings.Get("offer_cost", prices.offer_cost);
    settings.Get("reward_ico", reward_ico);
    settings.Get("coin_pack_row", coin_pack_row);
    settings.Get("store", store);
    for (const auto& item : settings.Items("booster_words")) {
        BoosterWords words;
        ReadType(item, words.type);
        item.Require("name", words.name);
        item.Require("about", words.about);
        booster_words.push_back(words);
    }
    settings.Get("no_lives_word", no_lives_word);
    settings.Get("lives_word", lives_word);
    settings.Get("full_lives_height", full_lives_height);
    // One check covers the four amounts, and a failure is reported under "all_lifes_cost"
    // whichever of them was negative.
    if (prices.all_lifes_cost < 0 || prices.one_life_cost < 0 || prices.offer_cost < 0 ||
        prices.coins_for_video < 0) {
        settings.Fail("all_lifes_cost", "prices and the video's coins must be 0 or more");
    }
    rules_ = std::make_unique<shop_rules>(std::move(prices), static_cast<shop_events&>(*this));
}

// Finds the objects once and keeps handles to them. A part the scene lacks gives an empty handle,
// which the helpers above ignore.
void shop::Awake() {
    Engine& engine = GetEngine();
    if (Object().Parent() == nullptr) {
        engine.DontDestroyOnLoad(&Object());
    }
    bill = Handle<billing>(engine.FindObjectOfType<billing>(true));
    load_man = Handle<loading_manager>(engine.FindObjectOfType<loading_manager>(true));
    aud = Handle<audio_manager>(engine.FindObjectOfType<audio_manager>(true));

    SceneObject& self = Object();
    lifes_shoop_window = ObjectRef(self.FindChild("lifes_shop", true));
    life_for_video_button = ObjectRef(ChildOf(lifes_shoop_window, "lifes/video"));
    // ShowLivesLeft changes this height when the lives are full, so the scene's own value is kept
    // to go back to.
    if (const RectTransform* rect = ComponentAt<RectTransform>(ChildOf(lifes_shoop_window, "lifes")).get()) {
        lives_window_height_ = rect->size_delta.y;
    }
    boosters_buy_root = ObjectRef(self.FindChild("busters_root", true));
    buy_booster_window = ObjectRef(ChildOf(boosters_buy_root, "buy_booster"));
    buy_booster_ico = ComponentAt<UiImage>(ChildOf(buy_booster_window, "ico"));
    buy_booster_cost_text = ComponentAt<UiText>(ChildOf(buy_booster_window, "cost/cost"));
    buy_booster_count_text = ComponentAt<UiText>(ChildOf(buy_booster_window, "count"));
    money_panel = ObjectRef(self.FindChild("money_panel", true));
    // PlaceCoinPanel moves the panel over a level's windows, so its place in the scene is
    // remembered here for the return to the corner.
    if (const RectTransform* rect = ComponentAt<RectTransform>(money_panel.get()).get()) {
        panel_corner_ = {rect->anchor_min, rect->AnchoredPosition()};
    }
    money_panel_count_text = ComponentAt<UiText>(ChildOf(money_panel, "panel/back/count"));
    shade = ObjectRef(self.FindChild("shade", true));
    curency_fast_buy_root = ObjectRef(self.FindChild("fast_buy_root", true));
    curency_fast_buy_50_window = ObjectRef(ChildOf(curency_fast_buy_root, "window"));
    curency_shop_window = ObjectRef(self.FindChild("shop_root", true));
    coins_for_video_button = ObjectRef(ChildOf(curency_shop_window, "window/video"));
    store_failed_text = ObjectRef(ChildOf(curency_shop_window, "window/failed"));
    get_reward_root = ObjectRef(self.FindChild("get_reward", true));
    get_reward_icos_root = ObjectRef(ChildOf(get_reward_root, "window/reward_icos"));
    offer13_root = ObjectRef(self.FindChild("offer", true));
    offer_for_video_button = ObjectRef(ChildOf(offer13_root, "window/video"));

    // An own store is made when the engine has none at this point. Store() asks the engine first
    // each time, so one handed over later takes its place.
    if (engine.Get<store_sdk>() == nullptr) {
        own_store_ = std::make_unique<local_store>(engine, ChosenStoreMode(engine, store), LoadStoreCard(engine));
    }

    // What the windows' buttons call by name.
    RegisterOperation("BuyBooster", [this] { BuyBooster(); });
    // The scene finds these by their text, so the spellings must stay as they are, even where they
    // look odd.
    RegisterOperation("CloseBuyBooster", [this] { CloseBuyBooster(); });
    RegisterOperation("CloseFastBuy", [this] { CloseFastBuy(); });
    RegisterOperation("OpenLifesShop", [this] { OpenLifesShop(); });
    RegisterOperation("CloseLifesShop", [this] { CloseLifesShop(); });
    RegisterOperation("TryBuyAllLifes", [this] { TryBuyAllLifes(); });
    RegisterOperation("TryBuyOneLife", [this] { TryBuyOneLife(); });
    RegisterOperation("TryGetLifeForVideo", [this] { TryGetLifeForVideo(); });
    RegisterOperation("OpenCyrensyShop", [this] { OpenCyrensyShop(); });
    RegisterOperation("CloseCurensyShop", [this] { CloseCurensyShop(); });
    RegisterOperation("TryGetCoinsForVideo", [this] { TryGetCoinsForVideo(); });
    RegisterOperation("GetReward", [this] { GetReward(); });
    RegisterOperation("CloseOffer13", [this] { CloseOffer13(); });
    RegisterOperation("BuyOffer", [this] { BuyOffer(); });
    RegisterOperation("TryGetOfferForVideo", [this] { TryGetOfferForVideo(); });

    // Every window starts closed, whatever the scene left showing.
    for (const ObjectRef* window : {&boosters_buy_root, &curency_fast_buy_root, &lifes_shoop_window,
                                    &curency_shop_window, &get_reward_root, &offer13_root, &money_panel, &shade}) {
        // Switched off directly and not through CloseObject, so no "out" clip plays at the start.
        SetActive(*window, false);
    }
    // These amounts come from the settings, so they are written once here and not at each opening.
    const ShopPrices& prices = Prices();
    SetText(ComponentAt<UiText>(ChildOf(lifes_shoop_window, "lifes/all/cost")),
            std::to_string(prices.all_lifes_cost));
    SetText(ComponentAt<UiText>(ChildOf(lifes_shoop_window, "lifes/one/cost")),
            std::to_string(prices.one_life_cost));
    SetText(ComponentAt<UiText>(ChildOf(curency_shop_window, "window/video/reward/plus")),
            "+" + std::to_string(prices.coins_for_video));
    // Both builders need the window handles found above and the prices from ReadSettings.
    BuildCoinPacks();
    BuildOffer();
}

void shop::Start() {
    const Settings* run = GetEngine().Get<Settings>();
    if (run != nullptr && run->dev) {
        if (auto steps = run->Value("shop-steps")) {
            RunDevSteps(*steps);
        }
    }
}

// Runs a comma-separated list in order, within one call. "booster:hammer,buy,pack:2" calls
// TryBuyBooster with the hammer, then BuyBooster, then BuyCoinPack(2).
void shop::RunDevSteps(const std::string& steps) {
    size_t from = 0;
    // `from` may equal the size: an empty text or a comma at the end gives one empty step, which
    // is dropped without a warning. After the last step `from` is size + 1, and that ends the
    // loop.
    while (from <= steps.size()) {
        size_t to = steps.find(',', from);
        if (to == std::string::npos) {
            to = steps.size();
        }
        const std::string step = steps.substr(from, to - from);
        from = to + 1;
        const size_t colon = step.find(':');
        // Without a colon, find gives npos and substr takes the whole step as the verb.
        const std::string verb = step.substr(0, colon);
        const std::string what = colon == std::string::npos ? "" : step.substr(colon + 1);
        if (verb == "booster") {
            const auto type = std::find_if(std::begin(kBoosterTypeNames), std::end(kBoosterTypeNames),
                                           [&](const auto& named) { return named.first == what; });
            // A name that is not in the table is skipped without a word, while an unknown verb is
            // logged below.
            if (type != std::end(kBoosterTypeNames)) {
                TryBuyBooster(type->second);
            }
        } else if (verb == "buy") {
            BuyBooster();
        } else if (verb == "fast_buy_closed") {
            CloseFastBuy();
        } else if (verb == "lifes") {
            OpenLifesShop();
        } else if (verb == "all_lifes") {
            TryBuyAllLifes();
        } else if (verb == "one_life") {
            TryBuyOneLife();
        } else if (verb == "coins") {
            OpenCyrensyShop();
        } else if (verb == "pack") {
            // Packs count from 0. atoi gives 0 for text that is no number, so "pack" alone means
            // the first pack.
            BuyCoinPack(static_cast<size_t>(std::atoi(what.c_str())));
        } else if (verb == "offer") {
            OpenOffer13();
        } else if (verb == "collect") {
            GetReward();
        } else if (!verb.empty()) {
            GetEngine().Log("--shop-steps: no step \"" + verb + "\"", LogSeverity::warning);
        }
    }
}

void shop::Update() {
    if (store_sdk* s = Store()) {
        s->Poll();
    }
}

// Null when the engine has no store and Awake has not made one, so callers test the result.
store_sdk* shop::Store() const {
    if (store_sdk* handed = GetEngine().Get<store_sdk>()) {
        return handed;
    }
    return own_store_.get();
}

// The coin shop's rows, one per pack of the table, each buying its own pack.
void shop::BuildCoinPacks() {
    SceneObject* list = ChildOf(curency_shop_window, "window/packs");
    // Without a list or a row template the coin shop simply has no rows.
    if (list == nullptr || !coin_pack_row) {
        return;
    }
    const std::vector<CoinPack>& coin_packs = Prices().coin_packs;
    for (size_t i = 0; i < coin_packs.size(); ++i) {
        SceneObject* row = GetEngine().Instantiate(coin_pack_row, list);
        if (row == nullptr) {
            continue;
        }
        const CoinPack& pack = coin_packs[i];
        SetText(ComponentAt<UiText>(row->FindChild("coins", true)), std::to_string(pack.coins));
        SetText(ComponentAt<UiText>(row->FindChild("buy/price", true)), pack.price);
        // A pack without a picture keeps the one in the row template.
        if (!pack.ico.empty()) {
            if (auto ico = ComponentAt<UiImage>(row->FindChild("ico", true))) {
                ico->sprite = pack.ico;
            }
        }
        if (auto button = ComponentAt<UiButton>(row->FindChild("buy", true))) {
            // The press keeps the index, not the pack, and the rules get that same index, so it
            // must count along Prices().coin_packs even when a row could not be made.
            button->AddOnClick([this, i] { BuyCoinPack(i); });
        }
    }
    // LayOut goes by the children that exist, so a row that failed leaves no gap.
    LayOut(list, {0.0f, kPackRowSpacing});
}

// The offer window shows what the offer holds and its price.
void shop::BuildOffer() {
    SceneObject* items = ChildOf(offer13_root, "window/items");
    if (items != nullptr && reward_ico) {
        // `item` is a copy on purpose: its picture is replaced by the one in the booster table
        // without touching the prices. A type the table lacks keeps the picture from its own
        // entry.
        for (ShoopBooster item : Prices().offer) {
            if (const ShoopBooster* row = FindPack(Prices().boosters, item.type)) {
                item.ico = row->ico;
            }
            if (SceneObject* ico = GetEngine().Instantiate(reward_ico, items)) {
                if (auto image = ComponentAt<UiImage>(ico->FindChild("ico", true))) {
                    image->sprite = item.ico;
                }
                SetText(ComponentAt<UiText>(ico->FindChild("count", true)), CountLabel(item.count));
            }
        }
        LayOut(items, {kRewardSpacing, 0.0f});
    }
    SetText(ComponentAt<UiText>(ChildOf(offer13_root, "window/buy/cost")), std::to_string(Prices().offer_cost));
    SetText(ComponentAt<UiText>(ChildOf(offer13_root, "window/was/cost")), std::to_string(Prices().OfferValue()));
}

// ---- Operations ----

void shop::TryBuyBooster(BoosterType bt) {
    rules_->TryBuyBooster(bt);
}
void shop::BuyBooster() {
    rules_->BuyBooster();
}
void shop::CloseBuyBooster() {
    rules_->CloseBuyBooster();
}
void shop::CloseFastBuy() {
    rules_->CloseFastBuy();
}
void shop::OpenLifesShop() {
    rules_->OpenLifesShop();
}
void shop::CloseLifesShop() {
    rules_->CloseLifesShop();
}
void shop::TryBuyAllLifes() {
    rules_->TryBuyAllLifes();
}
void shop::TryBuyOneLife() {
    rules_->TryBuyOneLife();
}
void shop::TryGetLifeForVideo() {
    rules_->TryGetLifeForVideo();
}
// AskVideo sends a state string out with the request. The answer carries a state as well, and the
// rules get it together with the result.
void shop::ADSResult(const AdsStateResult& r) {
    rules_->VideoAnswered(r.state, r.result);
}
void shop::OpenCyrensyShop() {
    rules_->OpenCyrensyShop();
}
void shop::CloseCurensyShop() {
    rules_->CloseCurensyShop();
}
void shop::BuyCoinPack(size_t index) {
    rules_->BuyCoinPack(index);
}
void shop::TryGetCoinsForVideo() {
    rules_->TryGetCoinsForVideo();
}
void shop::AddRewardsFromBilling(std::vector<ShoopBooster> r) {
    rules_->AddRewardsFromBilling(std::move(r));
}
void shop::GetReward() {
    rules_->GetReward();
}
void shop::OpenOffer13() {
    rules_->OpenOffer13();
}
void shop::CloseOffer13() {
    rules_->CloseOffer13();
}
void shop::BuyOffer() {
    rules_->BuyOffer();
}
void shop::TryGetOfferForVideo() {
    rules_->TryGetOfferForVideo();
}
void shop::RefreshMoney() {
    rules_->RefreshMoney();
}

// The screen's wish and the shop's wish are kept in separate flags, and the panel is up while
// either is set. A shop window that closes therefore does not take the panel from a screen that
// asked for it.
void shop::ShowMoney() {
    screen_wants_panel_ = true;
    UpdateCoinPanel();
}

// The panel stays while the shop still wants it, for example under an open window.
void shop::HideMoney() {
    screen_wants_panel_ = false;
    UpdateCoinPanel();
}

void shop::ShowCoinPanel(bool shown) {
    shop_wants_panel_ = shown;
    UpdateCoinPanel();
}

void shop::UpdateCoinPanel() {
    // Two objects share the work: the inner "panel" carries the clips and is opened and closed,
    // while money_panel around it carries the place on the screen.
    const ObjectRef panel(ChildOf(money_panel, "panel"));
    const auto* anim = panel ? panel->GetComponent<Animation>() : nullptr;
    // A panel on its way out counts as hidden: showing it again must bring it back.
    const bool shown = panel && money_panel->ActiveSelf() && panel->ActiveSelf() &&
                       (anim == nullptr || !anim->IsPlaying("out"));
    if (screen_wants_panel_ || shop_wants_panel_) {
        // Done even when the panel is already up, since the window in front may have changed.
        PlaceCoinPanel();
        if (!shown) {
            // The outer object was switched off in Awake, and the inner one can't be seen until it
            // is on.
            SetActive(money_panel, true);
            OpenObject(panel);
        }
        // Written on each call, so a call made while the panel is showing also brings the number
        // up to date.
        ShowBalance(Counters().money);
    } else if (shown) {
        CloseObject(panel);
    }
}

void shop::PlaceCoinPanel() {
    RectTransform* rect = ComponentAt<RectTransform>(money_panel.get()).get();
    if (rect == nullptr) {
        return;
    }
    // Over a level the panel would stand on the (dimmed) goal panel in its corner: it hangs on the middle
    // of the top edge of the window in front instead (the shop's newest or the level's lose window), where
    // neither the goal panel of a portrait window nor the column of a wide one reaches. On the map it keeps
    // its corner.
    const SceneObject* frame = nullptr;
    // A gui_manager is taken as the sign that a level is running. Without one, `frame` stays null
    // and the panel goes to its corner.
    if (const gui_manager* level = GetEngine().FindObjectOfType<gui_manager>(true)) {
        if (!stack_.empty()) {
            const SceneObject* window = WindowObject(stack_.back()).get();
            // The window's first child is taken as its visible frame, so the order of children in
            // the scene matters here. A window without children sends the panel back to the
            // corner.
            frame = window != nullptr && window->ChildCount() > 0 ? window->Child(0) : nullptr;
        } else {
            frame = level->LoseWindowFrame();
        }
    }
    if (frame == nullptr) {
        // Anchor and position are restored together, because the position is measured from the
        // anchor.
        rect->anchor_min = rect->anchor_max = panel_corner_.anchor;
        rect->SetAnchoredPosition(panel_corner_.position);
        return;
    }
    // Canvas space, whose origin is the middle of every window-filling canvas.
    const Rect edge = RestingCanvasRect(*frame);
    const Vec2 size = rect->size_delta;
    // Anchored in the middle, the panel counts its position from the same origin as `edge`.
    rect->anchor_min = rect->anchor_max = {0.5f, 0.5f};
    // Centres the panel across the frame with its top on the frame's top edge, then adds the
    // pivot's share, since a position places the pivot. For a frame at x -300, y -400, 600 wide
    // and 800 high, and a panel of 200 by 80 with its pivot in the middle, x is -300 + 200 + 100 =
    // 0 and y is -400 + 800 - 40 + 40 = 400. The panel's middle then lies on the edge, half above
    // it and half below.
    rect->SetAnchoredPosition({edge.x + (edge.w - size.x) / 2 + rect->pivot.x * size.x,
                               edge.y + edge.h - size.y / 2 + rect->pivot.y * size.y});
}

// Outside a level there is no gui_manager, and nothing happens.
void shop::UnfreezeGame() {
    if (auto* gui = GetEngine().FindObjectOfType<gui_manager>(true)) {
        gui->SetPause(false);
    }
}

analytics_event::ShopPlace shop::GetMapOrGame() const {
    const Engine& engine = GetEngine();
    // The level is tested first, so `game` wins if a map screen is present at the same time.
    if (engine.FindObjectOfType<game_logic>(true) != nullptr) {
        return analytics_event::ShopPlace::game;
    }
    if (engine.FindObjectOfType<shop_screen>(true) != nullptr) {
        return analytics_event::ShopPlace::map;
    }
    return analytics_event::ShopPlace::other;
}

// ---- What the rules ask for ----

const PlayerData& shop::Counters() const {
    // Without a loading_manager the shop works on counters of its own, no_profile_, so that the
    // rules have something to read and change.
    const loading_manager* lm = Profile();
    return lm != nullptr ? lm->p_data : no_profile_;
}

bool shop::ChangeCounters(const std::function<bool(PlayerData&)>& change) {
    if (loading_manager* lm = Profile()) {
        return lm->ChangeCounters(change);
    }
    // The change works on a copy, which is kept when it answers true. A refused change leaves
    // no_profile_ as it was, even if some fields were already altered.
    PlayerData changed = no_profile_;
    if (!change(changed)) {
        return false;
    }
    no_profile_ = changed;
    return true;
}

void shop::AddLives(int32_t lives) {
    if (loading_manager* lm = Profile()) {
        lm->SetLife(lives, true);
    } else {
        // The shop's own counter stops at kMaxLifes: with one life missing, adding three gives
        // one.
        no_profile_.lifes = std::min(kMaxLifes, no_profile_.lifes + lives);
    }
}

// A value without a case gives an empty reference, which OpenObject and CloseObject ignore. A new
// kind of window needs its case here and its object in Awake's list of windows to hide.
ObjectRef shop::WindowObject(ShopWindow window) const {
    switch (window) {
    case ShopWindow::booster:
        return boosters_buy_root;
    case ShopWindow::fast_buy:
        return curency_fast_buy_root;
    case ShopWindow::lifes:
        return lifes_shoop_window;
    case ShopWindow::coin_shop:
        return curency_shop_window;
    case ShopWindow::rewards:
        return get_reward_root;
    case ShopWindow::offer:
        return offer13_root;
    }
    return {};
}

void shop::OpenWindow(ShopWindow window) {
    // Taken out first, so a window opened again moves to the end and is not listed twice: with
    // lifes and coin_shop open, opening lifes gives coin_shop, lifes.
    std::erase(stack_, window);
    stack_.push_back(window);
    OpenObject(WindowObject(window));
    StackWindows();
}

// Works for a window anywhere in the stack. If it was the newest, the shade moves under the next
// one; if it was the last, the shade goes at once, while an "out" clip may still be playing.
void shop::CloseWindow(ShopWindow window) {
    std::erase(stack_, window);
    CloseObject(WindowObject(window));
    StackWindows();
}

// The newest window draws over the others with the shade just under it, so the windows it covers
// are dimmed and it is not; the coin panel stays on top of everything.
void shop::StackWindows() {
    // Each SetAsLastSibling puts its object over those moved before it, so the order of the calls
    // is the drawing order: shade, newest window, coin panel.
    SetActive(shade, !stack_.empty());
    if (SceneObject* s = shade.get()) {
        s->SetAsLastSibling();
    }
    if (!stack_.empty()) {
        if (SceneObject* top = WindowObject(stack_.back()).get()) {
            top->SetAsLastSibling();
        }
    }
    if (SceneObject* panel = money_panel.get()) {
        panel->SetAsLastSibling();
        // The panel's place depends on the top of the stack, which has just changed. A hidden
        // panel is skipped, as UpdateCoinPanel places it when it is shown.
        if (panel->ActiveSelf()) {
            PlaceCoinPanel();
        }
    }
}

void shop::ShowPack(const ShoopBooster& pack) {
    if (UiImage* ico = buy_booster_ico.get()) {
        ico->sprite = pack.ico;
    }
    SetText(buy_booster_cost_text, std::to_string(pack.cost));
    SetText(buy_booster_count_text, CountLabel(pack.count));
    // The booster's name and what it does, in the player's language.
    const auto words = std::find_if(booster_words.begin(), booster_words.end(),
                                    [&](const BoosterWords& w) { return w.type == pack.type; });
    // A type without an entry in booster_words leaves both labels as they are.
    if (words == booster_words.end()) {
        return;
    }
    for (const auto& [path, id] : {std::pair{"title", words->name}, std::pair{"about", words->about}}) {
        SceneObject* label = ChildOf(buy_booster_window, path);
        if (auto* text = label != nullptr ? label->GetComponent<get_my_text>() : nullptr) {
            // The id comes first, as GetMyText is what turns it into the shown text.
            text->my_id = id;
            text->GetMyText();
        }
    }
}

void shop::ShowRewards(std::span<const ShoopBooster> rewards) {
    SceneObject* icons = get_reward_icos_root.get();
    if (icons == nullptr) {
        return;
    }
    // Counts down so that a removal can't shift the children still to be visited. Testing before
    // the decrement keeps the unsigned index from wrapping when there are none.
    for (size_t i = icons->ChildCount(); i-- > 0;) {
        GetEngine().Destroy(icons->Child(i));
    }
    if (!reward_ico) {
        return;
    }
    for (const ShoopBooster& reward : rewards) {
        SceneObject* ico = GetEngine().Instantiate(reward_ico, icons);
        if (ico == nullptr) {
            continue;
        }
        // A reward without a picture keeps the one in the template.
        if (auto image = ComponentAt<UiImage>(ico->FindChild("ico", true)); image && !reward.ico.empty()) {
            image->sprite = reward.ico;
        }
        SetText(ComponentAt<UiText>(ico->FindChild("count", true)), CountLabel(reward.count));
    }
    // The icons destroyed above may still be children at this point; LayOut leaves them out.
    LayOut(icons, {kRewardSpacing, 0.0f});
}

void shop::ShowBalance(int32_t coins) {
    SetText(money_panel_count_text, std::to_string(coins));
}

void shop::ShowLivesLeft(int32_t lives) {
    SceneObject* title = ChildOf(lifes_shoop_window, "lifes/title");
    if (auto* text = title != nullptr ? title->GetComponent<get_my_text>() : nullptr) {
        text->my_id = lives > 0 ? lives_word : no_lives_word;
        text->GetMyText();
    }
    // The heart carries the count, as the map's lives panel's does.
    SetText(ComponentAt<UiText>(ChildOf(lifes_shoop_window, "lifes/heart/count")), std::to_string(lives));
    // With full lives there is nothing to buy: both offers are hidden and the "full" notice takes
    // their place.
    const bool full = lives >= kMaxLifes;
    for (const char* offer : {"lifes/all", "lifes/one"}) {
        SetActive(ObjectRef(ChildOf(lifes_shoop_window, offer)), !full);
    }
    // The video button is hidden here but not shown again. With lives missing it stays as
    // ShowVideoButtons last set it.
    if (full) {
        SetActive(life_for_video_button, false);
    }
    SetActive(ObjectRef(ChildOf(lifes_shoop_window, "lifes/full")), full);
    if (RectTransform* rect = ComponentAt<RectTransform>(ChildOf(lifes_shoop_window, "lifes")).get()) {
        // The full window may have a height of its own; a full_lives_height of 0 or less means it
        // has none. With 300 set and 620 in the scene, full lives give 300, and one life fewer
        // brings back 620.
        rect->size_delta.y = full && full_lives_height > 0.0f ? full_lives_height : lives_window_height_;
    }
}

// One answer serves the three windows, including those that are closed, so a window opened later
// already has its button right.
void shop::ShowVideoButtons(bool shown) {
    SetActive(life_for_video_button, shown);
    SetActive(coins_for_video_button, shown);
    SetActive(offer_for_video_button, shown);
}

void shop::ShowStoreFailed(bool shown) {
    SetActive(store_failed_text, shown);
}

void shop::PlaySound(AudioType sound) {
    if (audio_manager* a = aud.get()) {
        a->PlaySound(sound);
    }
}

void shop::SendEvent(const std::string& name) {
    analitics::SendEvent(GetEngine(), name);
}

int32_t shop::Reached() const {
    const loading_manager* lm = Profile();
    // 0 stands for no level reached when there is no profile.
    return lm != nullptr ? lm->GetLastLevel() : 0;
}

bool shop::VideoReady() const {
    const billing* b = bill.get();
    return b != nullptr && b->AdsReady();
}

// Without a billing object nothing is asked and so no answer follows. VideoReady is false in that
// case, so it should be asked first.
void shop::AskVideo(const std::string& state) {
    if (billing* b = bill.get()) {
        b->GetForADS(state, &Object());
    }
}

void shop::BuyInStore(const CoinPack& pack) {
    store_sdk* s = Store();
    // Copied, because the answer may come after this call has returned, when the `pack` reference
    // may no longer be good.
    const std::string product = pack.product;
    // The shop may be gone by the time the store answers. The handle then gives null and the
    // answer is dropped.
    const Handle<shop> self(this);
    const bool started = s != nullptr && s->Purchase(StoreProduct{product, std::to_string(pack.coins), pack.price},
                                                     [self, product](StoreOutcome outcome) {
                                                         if (shop* alive = self.get()) {
                                                             alive->rules_->StoreAnswered(product, outcome);
                                                         }
                                                     });
    // Covers both a missing store and a purchase that did not start, so the rules hear of the
    // failure and do not wait for an answer. A store that returns false must not also call back,
    // or the rules would be told twice.
    if (!started) {
        rules_->StoreAnswered(product, StoreOutcome::failed);
    }
}

// The screen is looked up at the moment of closing. In a place without a shop_screen nobody needs
// telling, and the call does nothing.
void shop::LifesShopClosed() {
    if (auto* screen = GetEngine().FindObjectOfType<shop_screen>(true)) {
        screen->LifesShopClosed();
    }
}

void shop::CoinShopClosed() {
    if (auto* screen = GetEngine().FindObjectOfType<shop_screen>(true)) {
        screen->ShopClosed();
    }
}

// A closed offer makes the screen run TestForEvents, where the other two closings have calls of
// their own.
void shop::OfferClosed() {
    if (auto* screen = GetEngine().FindObjectOfType<shop_screen>(true)) {
        screen->TestForEvents();
    }
}

} // namespace teatime
