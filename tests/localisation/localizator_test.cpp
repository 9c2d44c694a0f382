#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "game/register.h"
#include "localisation/get_my_text.h"
#include "localisation/level_textures.h"
#include "localisation/localizator.h"
#include "platform/device/device.h"
#include "platform/files/resource_loader.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "services/local_ad_sdks.h"
#include "support/headless_world.h"
#include "support/temp_folder.h"

namespace teatime::testing {
namespace {

// A game whose device reports `lang` as its locale and whose resources hold the shipped tables.
class LocalisedGame {
  public:
    explicit LocalisedGame(std::string locale)
        : resources({std::filesystem::path(TEATIME_ASSETS_DIR)}),
          device([locale](std::string_view name) -> std::optional<std::string> {
              if (name == "LANG") {
                  return locale;
              }
              return std::nullopt;
          }) {
        world.engine.Provide(&resources);
        world.engine.Provide(&device);
        RegisterGameComponents(world.engine);
    }

    void Load(const std::string& localizator_settings, const std::string& more_objects = "") {
        world.LoadSceneText("lobby", R"({"objects": [{"name": "loc", "components": [{"type": "localizator",
            "localisations": ["localisation/en", "localisation/ru", "localisation/de", "localisation/fr",
                              "localisation/es"])" +
                                         localizator_settings + "}]}" + more_objects + "]}");
    }

    localizator& loc() { return *world.engine.FindObjectOfType<localizator>(true); }

    HeadlessWorld world;
    files::ResourceLoader resources;
    Device device;
};

TEST(Localizator, ChoosesTheDeviceLanguageOrTheForcedOneOrEnglish) {
    struct Case {
        const char* what;
        const char* locale;
        const char* settings;
        const char* play;
    };
    const Case cases[] = {
        {"a French device", "fr_FR.UTF-8", "", "Jouer"},
        {"a Russian device", "ru_RU.UTF-8", "", "Играть"},
        {"a device language without a table", "it_IT.UTF-8", "", "Play"},
        {"no locale at all", "C", "", "Play"},
        {"forced Russian on a French device", "fr_FR.UTF-8", R"(, "auto": false, "forse_lang": 30)",
         "Играть"},
        {"forced to a language without a table", "de_DE.UTF-8", R"(, "auto": false, "forse_lang": 21)",
         "Play"},
    };
    for (const auto& c : cases) {
        LocalisedGame game(c.locale);
        game.Load(c.settings);
        ASSERT_FALSE(game.loc().cur_lang.worlds.empty()) << c.what;
        EXPECT_EQ(game.loc().cur_lang.worlds[0], c.play) << c.what;
        EXPECT_EQ(game.loc().localisations.size(), 5u) << c.what;
    }
}

TEST(Localizator, WithoutADefaultTableNothingIsChosenAndWordsAreEmpty) {
    LocalisedGame game("it_IT");
    game.Load(R"(, "default_lang": 22)");
    EXPECT_TRUE(game.loc().cur_lang.worlds.empty());
    EXPECT_EQ(game.loc().Word(0), "");
}

TEST(Localizator, ATableThatIsMissingOrBrokenIsSkipped) {
    testing::TempFolder folder;
    std::filesystem::create_directories(folder / "localisation");
    std::ofstream(folder / "localisation" / "broken.json") << R"({"lang": "English"})";
    LocalisedGame game("fr_FR");
    game.resources.AddRoot(folder.path());
    game.world.LoadSceneText("lobby", R"({"objects": [{"name": "loc", "components": [{"type": "localizator",
        "localisations": ["localisation/en", "localisation/broken", "localisation/nowhere"]}]}]})");
    EXPECT_EQ(game.loc().localisations.size(), 1u);
    EXPECT_EQ(game.loc().cur_lang.worlds[0], "Play");
}

TEST(GetMyText, FillsItsLabelAndReadsItAgainWhenShownAgain) {
    LocalisedGame game("de_DE.UTF-8");
    game.Load("", R"(, {"name": "canvas", "components": [{"type": "canvas"}], "children": [
        {"name": "label", "components": [{"type": "rect_transform"}, {"type": "ui_text"},
                                         {"type": "get_my_text", "my_id": 28}]}]})");
    SceneObject* label = game.world.engine.Find("canvas/label");
    ASSERT_NE(label, nullptr);
    UiText* text = label->GetComponent<UiText>();
    EXPECT_EQ(text->text, "Karte");

    text->text = "stale";
    game.world.RunFrames(1);
    EXPECT_EQ(text->text, "stale"); // not rewritten while it stays visible
    label->SetActive(false);
    game.world.RunFrames(1);
    label->SetActive(true);
    game.world.RunFrames(1);
    EXPECT_EQ(text->text, "Karte");
}

// Labels read the first localizator made of those left: a second scene's own waits until the first goes,
// and with none left a label keeps what it shows.
TEST(GetMyText, ReadsTheFirstLocalizatorLeftAndKeepsItsTextWithoutOne) {
    LocalisedGame game("de_DE.UTF-8");
    const std::string label = R"(, {"name": "canvas", "components": [{"type": "canvas"}], "children": [
        {"name": "label", "components": [{"type": "rect_transform"}, {"type": "ui_text"},
                                         {"type": "get_my_text", "my_id": 28}]}]})";
    game.Load("", label);
    localizator& first = game.loc();
    game.Load(R"(, "auto": false, "forse_lang": 30)", label);
    std::vector<localizator*> both = game.world.engine.FindObjectsOfType<localizator>(true);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], &first);
    const auto show_again = [&game] {
        SceneObject* o = game.world.engine.Find("canvas/label", true);
        o->SetActive(false);
        o->GetComponent<UiText>()->text = "stale";
        o->SetActive(true);
        return o->GetComponent<UiText>()->text;
    };
    EXPECT_EQ(show_again(), "Karte");
    game.world.engine.Destroy(&first.Object());
    game.world.RunFrames(1);
    EXPECT_EQ(show_again(), "Карта");
    game.world.engine.Destroy(&both[1]->Object());
    game.world.RunFrames(1);
    EXPECT_EQ(show_again(), "stale");
}

TEST(LevelTextures, ShowsTheHardPictureForHardLevels) {
    LocalisedGame game("en");
    game.Load("", R"(, {"name": "canvas", "components": [{"type": "canvas"}], "children": [
        {"name": "art", "components": [{"type": "rect_transform"}, {"type": "ui_image"},
            {"type": "level_textures", "norm_level": "ui/level_normal", "hard_level": "ui/level_hard"}]}]})");
    SceneObject* art = game.world.engine.Find("canvas/art");
    ASSERT_NE(art, nullptr);
    auto* textures = art->GetComponent<level_textures>();
    textures->Init(true);
    EXPECT_EQ(art->GetComponent<UiImage>()->sprite, "ui/level_hard");
    textures->Init(false);
    EXPECT_EQ(art->GetComponent<UiImage>()->sprite, "ui/level_normal");
}

// The advert card and the rewarded-video window are our own windows over the game, so their
// labels follow the player's language like every other screen.
TEST(Localizator, TheAdvertWindowsSpeakThePlayersLanguage) {
    LocalisedGame game("de_DE.UTF-8");
    game.Load(R"(, "auto": true)");
    const AdWindows windows = LoadAdWindows(game.world.engine);
    SceneObject* card = game.world.engine.Instantiate(windows.card, static_cast<SceneObject*>(nullptr));
    SceneObject* video = game.world.engine.Instantiate(windows.video, static_cast<SceneObject*>(nullptr));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(video, nullptr);
    game.world.RunFrames(1);
    auto text = [](SceneObject* window, const char* path) {
        SceneObject* label = window->FindChild(path, true);
        return label != nullptr && label->GetComponent<UiText>() ? label->GetComponent<UiText>()->text : "";
    };
    EXPECT_EQ(text(card, "window/badge"), "Werbung");
    EXPECT_EQ(text(card, "window/title"), "Teatime-Naschladen");
    EXPECT_EQ(text(video, "window/title"), "Deine Belohnung ist unterwegs");
    EXPECT_EQ(text(video, "window/skip/label"), "Überspringen");
}

} // namespace
} // namespace teatime::testing
