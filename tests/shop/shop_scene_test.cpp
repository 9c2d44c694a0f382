// The shop of the shipped lobby, headless, on a profile that lasts from one start of the game to the
// next: its windows and buttons, the rewarded video and the stand-in store, and the level under it.

#include <gtest/gtest.h>

#include "board/game_logic.h"
#include "level_screen/gui_manager.h"
#include "platform/files/resource_loader.h"
#include "platform/render/canvas.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "progress/progress_world.h"
#include "services/local_store.h"
#include "shop/shop.h"

namespace teatime::testing {
namespace {

// Showing a video only counts it. The listener handed over at the start is kept, and a test
// reports the outcome through it whenever it likes.
struct FakeVideos : rewarded_video_sdk {
    bool ready = true;
    // Stays null until the game initializes its videos, so a test checks it before answering
    // through it.
    rewarded_video_listener* listener = nullptr;
    int shown = 0;
    void Initialize(const std::string&, rewarded_video_listener* l) override { listener = l; }
    bool IsReady() const override { return ready; }
    bool IsReady(const std::string&) const override { return ready; }
    void Show(const std::string&) override { ++shown; }
};

// Interstitials are not what these tests look at; handing some in keeps the game's own advert services,
// which would bring their own videos, out of the way.
struct NoInterstitials : interstitial_sdk {
    // An advert that is never loaded, so the game has none to put over the shop's windows in the
    // middle of a test.
    struct Never : interstitial_ad {
        void Load() override {}
        bool IsLoaded() const override { return false; }
        void Show() override {}
    };
    std::unique_ptr<interstitial_ad> Create(const std::string&) override { return std::make_unique<Never>(); }
};

// Runs the shipped lobby with fake adverts. Tests that need a certain profile seed it before
// Start; End followed by Run starts the game again on the profile that was left.
class ShopScene : public ::testing::Test {
  protected:
    void Start() {
        // The services have to be in the engine before the scene loads, as its objects may look
        // for them while starting. The hook stays set, so a later Run gets the same ones.
        game.before_load = [this](Engine& engine) {
            engine.Provide(&resources);
            // The interface is named explicitly. Left to deduction, the service would be
            // registered under the fake's own type and a lookup by the interface would not find
            // it.
            engine.Provide<rewarded_video_sdk>(&videos);
            engine.Provide<interstitial_sdk>(&interstitials);
        };
        game.lobby_file = std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "lobby.json";
        game.Run();
    }
    // Fetched anew on each call instead of being kept, so that after End and Run the helpers reach
    // the game now running.
    Engine& engine() const { return game.world->engine; }
    shop& Shop() const { return *engine().FindObjectOfType<shop>(true); }
    // A reference to the live counters. Writing through it skips ChangeCounters, so a test that
    // does so sets the value before it opens the window that shows it.
    PlayerData& Counters() const { return game.manager().p_data; }
    SceneObject* Find(const std::string& path) const { return engine().Find(path, true); }
    bool Shown(const std::string& path) const {
        SceneObject* o = Find(path);
        // A path that leads nowhere also counts as not shown, so an expectation of false depends
        // on the path being spelled right.
        return o != nullptr && o->ActiveInHierarchy();
    }
    std::string TextAt(const std::string& path) const {
        SceneObject* o = Find(path);
        const auto* text = o != nullptr ? o->GetComponent<UiText>() : nullptr;
        // The missing path is returned as the text, so a failed comparison says which object was
        // not found instead of crashing on a null pointer.
        return text != nullptr ? text->text : "(no text at " + path + ")";
    }
    // A player's tap, once the window has come up.
    void Tap(const std::string& path) {
        // A window needs time to come up before its buttons take a click. The wait comes before
        // the click and not after it, so tests that look at a window closing run the time
        // themselves.
        game.world->RunSeconds(0.5);
        SceneObject* button = Find(path);
        // A failed assertion leaves only this helper; the calling test carries on, with the
        // failure recorded.
        ASSERT_NE(button, nullptr) << path;
        game.world->ClickUi(*button);
    }
    // Start provides no store, so the shop falls back on its own local_store. The cast is
    // unchecked: a test that provides another kind of store must not use this.
    local_store& OwnStore() const { return *static_cast<local_store*>(Shop().Store()); }

    files::ResourceLoader resources{{std::filesystem::path(TEATIME_ASSETS_DIR)}};
    FakeVideos videos;
    NoInterstitials interstitials;
    // Declared last and so destroyed first. The engine holds plain pointers to the services above,
    // and they have to outlive it.
    ProgressGame game;
};

TEST_F(ShopScene, TheShippedLobbyGivesTheShopEveryWindowItBinds) {
    Start();
    shop& s = Shop();
    // These references are filled from the scene's data, so a renamed or removed object shows up
    // here as an empty one and not later as a window that fails to open.
    for (const ObjectRef* bound :
         {&s.boosters_buy_root, &s.buy_booster_window, &s.lifes_shoop_window, &s.life_for_video_button,
          &s.shade, &s.curency_fast_buy_root, &s.curency_fast_buy_50_window, &s.curency_shop_window,
          &s.coins_for_video_button, &s.store_failed_text, &s.money_panel, &s.get_reward_root,
          &s.get_reward_icos_root, &s.offer13_root}) {
        EXPECT_TRUE(*bound) << "a window of the shop is missing";
    }
    EXPECT_TRUE(s.buy_booster_ico);
    EXPECT_TRUE(s.buy_booster_cost_text);
    EXPECT_TRUE(s.money_panel_count_text);
    EXPECT_TRUE(s.reward_ico);
    EXPECT_TRUE(s.coin_pack_row);
    EXPECT_TRUE(s.bill);
    EXPECT_TRUE(s.load_man);
    EXPECT_TRUE(s.aud);
    // Every kind that can be offered has a price and words.
    for (BoosterType type : {BoosterType::cookie, BoosterType::unstep, BoosterType::max, BoosterType::hammer,
                             BoosterType::level_cup, BoosterType::level_teapot, BoosterType::level_cookie}) {
        EXPECT_NE(FindPack(s.Prices().boosters, type), nullptr) << BoosterTypeName(type);
        EXPECT_TRUE(std::any_of(s.booster_words.begin(), s.booster_words.end(),
                                [&](const shop::BoosterWords& w) { return w.type == type; }))
            << BoosterTypeName(type);
    }
    // The coin shop makes its rows from the price table, one for each pack, and so the two counts
    // must agree.
    EXPECT_EQ(Find("shop/shop_root/window/packs")->ChildCount(), s.Prices().coin_packs.size());
    // The labels are compared with the same 20 and 6 coins that the rules charge for a refill and
    // for one life.
    EXPECT_EQ(TextAt("shop/lifes_shop/lifes/all/cost"), "20");
    EXPECT_EQ(TextAt("shop/lifes_shop/lifes/one/cost"), "6");
}

TEST_F(ShopScene, ABoosterBoughtWithTheWindowsButtonsIsShownNamedAndPriced) {
    Start();
    Shop().TryBuyBooster(BoosterType::max);
    EXPECT_TRUE(Shown("shop/busters_root/buy_booster"));
    EXPECT_TRUE(Shown("shop/money_panel/panel"));
    EXPECT_EQ(TextAt("shop/money_panel/panel/back/count"), "50");
    EXPECT_EQ(TextAt("shop/busters_root/buy_booster/title"), "Mix");
    // The price is read from the table, so changing the shipped prices does not break this check.
    // The pack still has to cost no more than the 50 coins the profile starts with.
    EXPECT_EQ(TextAt("shop/busters_root/buy_booster/cost/cost"),
              std::to_string(FindPack(Shop().Prices().boosters, BoosterType::max)->cost));
    const int32_t mixes = Counters().mix_field_count;
    Tap("shop/busters_root/buy_booster/cost");
    EXPECT_GT(Counters().mix_field_count, mixes);
    EXPECT_TRUE(Shown("shop/get_reward"));
    EXPECT_EQ(Find("shop/get_reward/window/reward_icos")->ChildCount(), 1u);
    Tap("shop/get_reward/window/collect");
    // Tap does not wait after its click, so the closing windows and the shade get their time here.
    game.world->RunSeconds(0.5);
    EXPECT_FALSE(Shown("shop/get_reward"));
    EXPECT_FALSE(Shown("shop/shade"));
}

TEST_F(ShopScene, ABoosterTheProfileHasNoneOfOpensItsPurchaseWindow) {
    // Seeded before Start, as the profile is read when the game starts.
    game.Seed({{"Hammer", 0}, {"LevelCookies", 0}});
    Start();
    // Refused because there are no hammers to take, and the refusal itself is what opens the
    // purchase window, without a call to the shop from here.
    EXPECT_FALSE(game.manager().ChangeHummers(-1));
    ASSERT_TRUE(Shop().Rules().IsOpen(ShopWindow::booster));
    EXPECT_EQ(Shop().Rules().Offered()->type, BoosterType::hammer);
    Tap("shop/busters_root/buy_booster/close");
    // The same holds for boosters chosen before a level: asking for one the profile lacks puts
    // that kind on offer in place of the hammer.
    EXPECT_FALSE(game.manager().TryGetLevelBooster(BoosterType::level_cookie));
    EXPECT_EQ(Shop().Rules().Offered()->type, BoosterType::level_cookie);
}

// The panel has two separate claims on it, the screen's and the windows', and hides only when both
// are gone. Each half of the test drops one claim while the other still holds.
TEST_F(ShopScene, TheCoinPanelStaysWhileTheScreenOrAWindowWantsIt) {
    Start();
    // The screen (the map) shows the panel for good; the shop's windows come and go over it.
    Shop().ShowMoney();
    Shop().TryBuyBooster(BoosterType::hammer);
    Tap("shop/busters_root/buy_booster/close");
    game.world->RunSeconds(0.5);
    EXPECT_TRUE(Shown("shop/money_panel/panel"));

    // The screen lets it go while the coin shop is open: it goes with the coin shop.
    Shop().OpenCyrensyShop();
    Shop().HideMoney();
    game.world->RunSeconds(0.5);
    EXPECT_TRUE(Shown("shop/money_panel/panel"));
    Tap("shop/shop_root/window/close");
    game.world->RunSeconds(0.5);
    EXPECT_FALSE(Shown("shop/money_panel/panel"));
}

TEST_F(ShopScene, QuittingWithTheRewardsWindowOpenLosesNothing) {
    Start();
    const int32_t hammers = Counters().hammer_count;
    const int32_t cost = FindPack(Shop().Prices().boosters, BoosterType::hammer)->cost;
    const int32_t count = FindPack(Shop().Prices().boosters, BoosterType::hammer)->count;
    Shop().TryBuyBooster(BoosterType::hammer);
    Tap("shop/busters_root/buy_booster/cost");
    ASSERT_TRUE(Shop().Rules().IsOpen(ShopWindow::rewards));

    // Coins bought in the store, their rewards window not collected either.
    Shop().OpenCyrensyShop();
    // In this mode the store sells without asking on a card, so the tap on the row is enough.
    OwnStore().SetMode(StoreMode::buy);
    Tap("shop/shop_root/window/packs/coin_pack_row/buy");
    // The store's answer is not there at once on the tap; a couple of frames let it arrive.
    game.world->RunFrames(2);
    ASSERT_TRUE(Shop().Rules().IsOpen(ShopWindow::rewards));
    const int32_t pack_coins = Shop().Prices().coin_packs.front().coins;

    // The game ends with both rewards uncollected. What was bought must already be in the profile,
    // because the restart does not bring the window back.
    game.End();
    game.Run();
    // Both purchases count: the 50 starting coins, less the hammer pack, plus the coin pack.
    EXPECT_EQ(Counters().money, 50 - cost + pack_coins);
    EXPECT_EQ(Counters().hammer_count, hammers + count);
    EXPECT_FALSE(Shop().Rules().IsOpen(ShopWindow::rewards));
}

TEST_F(ShopScene, ALifeForAVideo) {
    struct Case {
        const char* name;
        std::function<void(rewarded_video_listener&)> answer;
        int32_t lives_after;
    };
    // A skipped video still gives the life, from 1 to 2; only an error gives nothing. That differs
    // from the rules' own tests, where the result is a plain true or false.
    const Case cases[] = {
        {"watched",
         [](rewarded_video_listener& l) { l.OnVideoFinish("rewardedVideo", VideoOutcome::completed); }, 2},
        {"skipped",
         [](rewarded_video_listener& l) { l.OnVideoFinish("rewardedVideo", VideoOutcome::skipped); }, 2},
        {"failed", [](rewarded_video_listener& l) { l.OnVideoError("no video"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case seeds one life and starts again, so a life won in the case before does not
        // carry over.
        game.Seed({{"Lifes", 1}});
        Start();
        Shop().OpenLifesShop();
        EXPECT_TRUE(Shown("shop/lifes_shop/lifes/video"));
        Tap("shop/lifes_shop/lifes/video");
        EXPECT_EQ(videos.shown, 1);
        ASSERT_NE(videos.listener, nullptr);
        c.answer(*videos.listener);
        EXPECT_EQ(Counters().lifes, c.lives_after);
        // One life left means nothing was won, and then the window has to stay open.
        EXPECT_EQ(Shop().Rules().IsOpen(ShopWindow::lifes), c.lives_after == 1);
        // The fake belongs to the fixture and outlives each start, so its count is reset by hand;
        // otherwise the next case would see 2.
        videos.shown = 0;
    }
}

TEST_F(ShopScene, TheLivesWindowOffersNoVideoWhenNoneIsReady) {
    // Set before the game starts, so no part of it ever sees a video ready.
    videos.ready = false;
    Start();
    Shop().OpenLifesShop();
    EXPECT_TRUE(Shown("shop/lifes_shop/lifes"));
    EXPECT_FALSE(Shown("shop/lifes_shop/lifes/video"));
}

// The map's lives panel opens the window whatever the count: "No lives left" only when it is so, and
// at full lives nothing on offer (a refill or a video would give nothing), only the word "Full".
TEST_F(ShopScene, TheLivesWindowSaysHowManyLivesAreLeftAndOffersNoneAtFull) {
    struct Case {
        int32_t lives;
        const char* title;
        bool offers;
    };
    Start();
    // Full lives stand between the other cases, so the case with 4 also proves that the offers
    // come back and the word "Full" goes away on the same window.
    for (const Case& c : {Case{0, "No lives left", true}, Case{3, "Lives", true}, Case{5, "Lives", false},
                          Case{4, "Lives", true}}) {
        SCOPED_TRACE(c.lives);
        Counters().lifes = c.lives;
        Shop().OpenLifesShop();
        EXPECT_EQ(TextAt("shop/lifes_shop/lifes/title"), c.title);
        EXPECT_EQ(TextAt("shop/lifes_shop/lifes/heart/count"), std::to_string(c.lives));
        for (const char* offer : {"all", "one", "video"}) {
            EXPECT_EQ(Shown(std::string("shop/lifes_shop/lifes/") + offer), c.offers) << offer;
        }
        EXPECT_EQ(Shown("shop/lifes_shop/lifes/full"), !c.offers);
        if (!c.offers) {
            EXPECT_EQ(TextAt("shop/lifes_shop/lifes/full"), "Full");
        }
        // The window is as tall as what it shows: everything inside its frame, no empty band below.
        game.world->RunSeconds(0.5);
        const SceneObject* window = Find("shop/lifes_shop/lifes");
        const Rect frame = OnScreen(*window);
        // Starts at the frame's top edge, and y grows downwards. If no part were active, the gap
        // measured below would be the whole height and the check would fail.
        float lowest = frame.y;
        for (size_t i = 0; i < window->ChildCount(); ++i) {
            const SceneObject& part = *window->Child(i);
            // Hidden offers still have a place in the scene, but the window must not be measured
            // by them: at full lives it has to shrink.
            if (!part.ActiveSelf()) {
                continue;
            }
            const Rect r = OnScreen(part);
            EXPECT_GE(r.y, frame.y) << part.Name();
            EXPECT_LE(r.y + r.h, frame.y + frame.h) << part.Name();
            lowest = std::max(lowest, r.y + r.h);
        }
        // The space under the lowest visible part must be less than a fifth of the frame; in a
        // window 500 high that is under 100.
        EXPECT_LT(frame.y + frame.h - lowest, 0.2f * frame.h);
        Tap("shop/lifes_shop/lifes/close");
        game.world->RunSeconds(0.5);
        EXPECT_FALSE(Shop().Rules().IsOpen(ShopWindow::lifes));
    }
}

TEST_F(ShopScene, LivesForCoinsThroughTheWindowsButtons) {
    game.Seed({{"Lifes", 0}});
    Start();
    Shop().OpenLifesShop();
    Tap("shop/lifes_shop/lifes/all");
    // A refill from none to five costs 20 of the 50 coins. Both numbers are checked again after a
    // restart, so a refill that was only in memory would fail.
    EXPECT_EQ(Counters().lifes, 5);
    EXPECT_EQ(Counters().money, 30);
    game.End();
    game.Run();
    EXPECT_EQ(Counters().lifes, 5);
    EXPECT_EQ(Counters().money, 30);
}

TEST_F(ShopScene, TheStandInStoreAsksOnACardThatSaysWhatItIs) {
    Start();
    // No mode has been set, so this pins asking as the store's default; the rest of the test needs
    // its card.
    ASSERT_EQ(OwnStore().Mode(), StoreMode::ask);
    Shop().OpenCyrensyShop();
    Tap("shop/shop_root/window/packs/coin_pack_row/buy");
    SceneObject* card = OwnStore().OpenCard();
    ASSERT_NE(card, nullptr);
    // Looks inside the card without null checks, so the names below are part of what the card's
    // scene must provide.
    const auto text = [&](const char* path) {
        return card->FindChild(path, true)->GetComponent<UiText>()->text;
    };
    EXPECT_EQ(text("window/product"), std::to_string(Shop().Prices().coin_packs.front().coins));
    EXPECT_EQ(text("window/price/count"), Shop().Prices().coin_packs.front().price);
    EXPECT_EQ(text("window/text"), "This card stands in for the platform's store. No money is taken.");

    // Clicked straight on the object, since Tap finds its button by a path from the root and the
    // card is known here only by its pointer.
    game.world->ClickUi(*card->FindChild("window/cancel", true));
    game.world->RunFrames(2);
    EXPECT_EQ(OwnStore().OpenCard(), nullptr);
    EXPECT_EQ(Counters().money, 50);

    // This also shows that cancelling freed the shop: a request still pending would block a second
    // purchase, and no card would open.
    Tap("shop/shop_root/window/packs/coin_pack_row/buy");
    game.world->ClickUi(*OwnStore().OpenCard()->FindChild("window/buy", true));
    game.world->RunFrames(2);
    EXPECT_EQ(Counters().money, 50 + Shop().Prices().coin_packs.front().coins);
    EXPECT_TRUE(Shown("shop/get_reward"));
    Tap("shop/get_reward/window/collect");

    // A store that fails: nothing is credited and the coin shop says so.
    OwnStore().SetMode(StoreMode::fail);
    // Read again here because the pack bought above has already raised the balance.
    const int32_t money = Counters().money;
    Tap("shop/shop_root/window/packs/coin_pack_row/buy");
    game.world->ClickUi(*OwnStore().OpenCard()->FindChild("window/buy", true));
    game.world->RunFrames(2);
    EXPECT_EQ(Counters().money, money);
    EXPECT_TRUE(Shown("shop/shop_root/window/failed"));
}

// The real level scene under the shop, as after the lobby.
class ShopOverALevel : public ShopScene {
  protected:
    void StartLevel() {
        // Level 15, which opens with neither a dialogue nor a tutorial: a dialogue would take the taps meant
        // for the shop and a tutorial refuses the boosters.
        game.Seed({{"FirstSesion", 1}, {"LevelForLoad", 14}});
        Start();
        game.world->LoadSceneFile("game", std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "game.json");
        // Both pointers belong to the level scene just loaded, so they are found after the load
        // and hold only while that scene lives.
        gui = engine().FindObjectOfType<gui_manager>(true);
        board = engine().FindObjectOfType<game_logic>(true);
        ASSERT_NE(gui, nullptr);
        ASSERT_NE(board, nullptr);
        // The level takes a while to reach play. The wait has a limit, so a level that never gets
        // there fails the test instead of hanging it.
        ASSERT_TRUE(game.world->RunUntil([&] { return gui->State() == ScreenState::game; }, 600));
    }
    gui_manager* gui = nullptr;
    game_logic* board = nullptr;
};

TEST_F(ShopOverALevel, TheLoseWindowShowsTheCoinBalance) {
    StartLevel();
    // Written past the profile's own way of changing, so the panel shows 73 only if it reads the
    // balance when the lose window brings it up.
    Counters().money = 73;
    gui->LevelLose();
    gui->LevelLoseEnd();
    EXPECT_TRUE(Shown("shop/money_panel/panel"));
    EXPECT_EQ(TextAt("shop/money_panel/panel/back/count"), "73");
}

// Over a level the coin panel hangs on the middle of the top edge of the window in front (the lose window,
// the purchase window, the coin shop) in every window shape, clear of everything the goal panel draws; in its
// corner it stood on the goal panel. On a screen without a level it keeps its corner.
TEST_F(ShopOverALevel, TheCoinPanelHangsOnTheWindowInFrontClearOfTheGoalPanel) {
    StartLevel();
    const auto panel = [&] { return OnScreen(*Find("shop/money_panel/panel/back")); };
    // Waits for the window to settle, then measures the panel against the given frame. A failed
    // assertion leaves only this lambda, and the loop goes on to the next step.
    const auto check = [&](const std::string& frame_path) {
        game.world->RunSeconds(0.5);
        ASSERT_TRUE(Shown("shop/money_panel/panel"));
        const Rect coins = panel();
        const Rect frame = OnScreen(*Find(frame_path));
        // The panel's centre line lies on the frame's top edge: with the frame at y = 200 and a
        // panel 60 high, the panel starts at 170.
        EXPECT_NEAR(coins.y + coins.h / 2, frame.y, 1.0f) << "on the frame's top edge";
        EXPECT_NEAR(coins.x + coins.w / 2, frame.x + frame.w / 2, 1.0f) << "in its middle";
        // Walks the goal panel's tree with a stack. A hidden object is dropped together with all
        // its children, as none of them can be on screen.
        std::vector<const SceneObject*> todo{Find("gui/game/top")};
        while (!todo.empty()) {
            const SceneObject* o = todo.back();
            todo.pop_back();
            if (!o->ActiveInHierarchy()) {
                continue;
            }
            // Only objects with an image or a text are compared; a bare container may span far
            // more than what the player sees.
            if (o->GetComponent<UiImage>() != nullptr || o->GetComponent<UiText>() != nullptr) {
                EXPECT_FALSE(Overlap(coins, OnScreen(*o))) << o->Path();
            }
            for (size_t i = 0; i < o->ChildCount(); ++i) {
                todo.push_back(o->Child(i));
            }
        }
    };
    // A 9:16 phone, a narrower and taller one, and a landscape window.
    for (const ScreenSize screen : {ScreenSize{540, 960}, ScreenSize{432, 960}, ScreenSize{1280, 720}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        game.world->backend.SetScreenSize(screen);
        // Gives the canvas time to fit itself to the new size before anything is measured.
        game.world->RunFrames(2);
        // With no coins the buy button leads through fast-buy to the coin shop, so one round puts
        // the panel on the purchase window, the coin shop and the purchase window again.
        Counters().money = 0;
        gui->SetPause(true);
        Shop().TryBuyBooster(BoosterType::hammer);
        check("shop/busters_root/buy_booster");
        Tap("shop/busters_root/buy_booster/cost");
        Tap("shop/fast_buy_root/window/get");
        check("shop/shop_root/window");
        Tap("shop/shop_root/window/close");
        check("shop/busters_root/buy_booster");
        Tap("shop/busters_root/buy_booster/close");
        game.world->RunSeconds(0.5);
    }
    gui->LevelLose();
    gui->LevelLoseEnd();
    // Runs after the loop, so the lose window is measured in the last shape, 1280 by 720.
    check("gui/game/lose/window");
}

TEST_F(ShopScene, OnTheMapTheCoinPanelKeepsItsCorner) {
    Start();
    Shop().OpenCyrensyShop();
    game.world->RunSeconds(0.5);
    const Rect coins = OnScreen(*Find("shop/money_panel/panel/back"));
    // 30 and 200 canvas units in from the window's top right corner, as the scene places it.
    const ScreenSize screen = game.world->backend.GetScreenSize();
    // The scene's distances are in canvas units while OnScreen gives screen pixels, so each
    // distance is multiplied by the fit of the current window size.
    const float scale = CanvasFit::For(screen).scale;
    EXPECT_NEAR(coins.x + coins.w, static_cast<float>(screen.width) - 30.0f * scale, 1.0f);
    EXPECT_NEAR(coins.y, 200.0f * scale, 1.0f);
}

TEST_F(ShopOverALevel, TheLevelPausedForThePurchaseWindowGoesOnWhicheverWayTheShopCloses) {
    StartLevel();
    // The player taps a booster they have none of: the level pauses and the window opens.
    const auto out_of_stock = [&](int32_t money) {
        Counters().money = money;
        // The level is paused before the shop opens, as in play; closing the shop is then the only
        // thing here that can release it.
        gui->SetPause(true);
        Shop().TryBuyBooster(BoosterType::hammer);
    };
    out_of_stock(50);
    Tap("shop/busters_root/buy_booster/close");
    EXPECT_FALSE(board->Paused());

    out_of_stock(50);
    Tap("shop/busters_root/buy_booster/cost");
    EXPECT_TRUE(board->Paused()); // until the reward is collected
    Tap("shop/get_reward/window/collect");
    EXPECT_FALSE(board->Paused());

    // The long way round: with no coins, the purchase window stays up under fast-buy and the coin
    // shop, so closing the coin shop alone must not let the level go on.
    out_of_stock(0);
    Tap("shop/busters_root/buy_booster/cost");
    Tap("shop/fast_buy_root/window/get");
    Tap("shop/shop_root/window/close");
    EXPECT_TRUE(board->Paused()); // the purchase window is still up
    Tap("shop/busters_root/buy_booster/close");
    EXPECT_FALSE(board->Paused());
    game.world->RunSeconds(0.5);
    EXPECT_FALSE(Shown("shop/shade"));
}

TEST_F(ShopOverALevel,
       AnEmptyBoosterButtonOpensThePurchaseWindowAndEveryWayOfClosingItLeavesTheLevelPlayable) {
    StartLevel();
    // The board must be waiting for a move before the first tap, or it could still be busy when
    // the booster button is pressed.
    ASSERT_TRUE(game.world->RunUntil([&] { return board->State() == TurnState::wait_turn; }, 600));
    struct Case {
        const char* way;
        int32_t money;
        std::vector<std::string> taps;
        int32_t hammers_after;
    };
    const Case cases[] = {
        {"closed", 50, {"shop/busters_root/buy_booster/close"}, 0},
        {"bought and collected",
         50,
         {"shop/busters_root/buy_booster/cost", "shop/get_reward/window/collect"},
         3},
        {"too few coins, fast-buy closed",
         0,
         {"shop/busters_root/buy_booster/cost", "shop/fast_buy_root/window/close",
          "shop/busters_root/buy_booster/close"},
         0},
        {"too few coins, coin shop closed",
         0,
         {"shop/busters_root/buy_booster/cost", "shop/fast_buy_root/window/get",
          "shop/shop_root/window/close", "shop/busters_root/buy_booster/close"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Reset for each case, since buying leaves three hammers behind and the button would then
        // arm the booster instead of opening the shop.
        game.manager().ChangeCounters([&](PlayerData& p) {
            p.hammer_count = 0;
            p.money = c.money;
            return true;
        });
        Tap("gui/game/down/remove_element");
        EXPECT_TRUE(Shown("shop/busters_root/buy_booster"));
        EXPECT_TRUE(board->Paused()) << "the level waits under the window";
        // The tap that opened the shop must not leave the hammer armed as well, or the next touch
        // on the board would try to use one the player lacks.
        EXPECT_FALSE(gui->BoosterArmed(LevelBooster::hammer));
        for (const std::string& tap : c.taps) {
            Tap(tap);
        }
        game.world->RunSeconds(0.5);
        EXPECT_FALSE(board->Paused());
        EXPECT_FALSE(Shown("shop/shade"));
        EXPECT_EQ(Counters().hammer_count, c.hammers_after);
        // The number on the button has to follow the purchase, not just the profile.
        EXPECT_EQ(TextAt("gui/game/down/remove_element/count"), std::to_string(c.hammers_after));
        // Playable: the board takes the player's boosters (or, with none, asks again) and swaps.
        if (c.hammers_after > 0) {
            Tap("gui/game/down/remove_element");
            EXPECT_TRUE(gui->BoosterArmed(LevelBooster::hammer));
            // A second tap disarms the hammer without using it, so the board is left waiting for a
            // move, as the next case needs.
            Tap("gui/game/down/remove_element");
            EXPECT_FALSE(gui->BoosterArmed(LevelBooster::hammer));
        }
        EXPECT_EQ(board->State(), TurnState::wait_turn);
    }
}

} // namespace
} // namespace teatime::testing
