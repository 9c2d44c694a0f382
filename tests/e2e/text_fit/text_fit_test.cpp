// Every text a player reads fits the rectangle the layout gives it, in every language: the real
// scenes are laid out by the engine, and each text is measured with the game's own font as the
// window draws it, at the full 1080 x 1920 canvas, at the half-size default window and in a
// 1280 x 720 window (where small type sets a little wider). A button's word stays on one line, and
// the windows' buttons are big enough for a finger.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/backend/sdl_fixture.h"
#include "localisation/localisation.h"
#include "platform/backend/sdl/font_finder.h"
#include "platform/backend/sdl/text_cache.h"
#include "platform/render/rect_transform.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_text.h"
#include "platform/render/ui_toggle.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"
#include "support/headless_world.h"

namespace teatime::sdl {
namespace {

using nlohmann::json;

const std::filesystem::path kAssets = TEATIME_ASSETS_DIR;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Stands in for a game component: the layout needs only the engine's own components, and the
// game's would want the long-lived objects of a running game.
class Inert : public Component {
  public:
    // Takes every setting as read, so the load does not report them as misspelt.
    void ReadSettings(SettingsReader& settings) override {
        for (const auto& [key, value] : settings.Json().items()) {
            settings.Has(key);
        }
    }
};

void CollectTypes(const json& object, std::vector<std::string>& types) {
    for (const json& component : object.value("components", json::array())) {
        types.push_back(component.at("type").get<std::string>());
    }
    for (const json& child : object.value("children", json::array())) {
        CollectTypes(child, types);
    }
}

// A label filled from the word table: where it is and which word it shows.
struct Label {
    std::string path; // from the scene root, or from a template's root for a template
    int32_t word = 0;
};

// The size of `rect`'s layout rectangle on the canvas.
Vec2 CanvasSize(RectTransform& rect) {
    const Rect local = rect.LocalRect();
    const Vec2 a = rect.LocalToCanvas({local.x, local.y});
    const Vec2 b = rect.LocalToCanvas({local.x + local.w, local.y + local.h});
    return {std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The label is a button's, or a part of one.
bool InButton(SceneObject& label) {
    for (SceneObject* o = &label; o != nullptr; o = o->Parent()) {
        if (o->GetComponent<UiButton>() != nullptr || o->GetComponent<UiToggle>() != nullptr) {
            return true;
        }
    }
    return false;
}

// Every button and switch at or under `object`.
void CollectButtons(SceneObject& object, std::vector<SceneObject*>& buttons) {
    if (object.GetComponent<UiButton>() != nullptr || object.GetComponent<UiToggle>() != nullptr) {
        buttons.push_back(&object);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        CollectButtons(*object.Child(i), buttons);
    }
}

void CollectLabels(const json& object, const std::string& parent, std::vector<Label>& labels) {
    const std::string path = parent.empty() ? object.at("name").get<std::string>()
                                            : parent + "/" + object.at("name").get<std::string>();
    for (const json& component : object.value("components", json::array())) {
        if (component.at("type") == "get_my_text") {
            labels.push_back({path, component.value("my_id", 0)});
        }
    }
    for (const json& child : object.value("children", json::array())) {
        CollectLabels(child, path, labels);
    }
}

class TextFit : public testing::SdlRendererTest {
  protected:
    void SetUp() override {
        SdlRendererTest::SetUp();
        regular_ = std::make_unique<TextCache>(renderer_, FindFontFile("DejaVu Sans"), nullptr);
        bold_ = std::make_unique<TextCache>(renderer_, FindFontFile("DejaVu Sans:bold"), nullptr);
        for (const char* file : {"en.json", "ru.json", "de.json", "fr.json", "es.json"}) {
            std::string error;
            auto table = ParseLocalisation(ReadText(kAssets / "localisation" / file), file, &error);
            ASSERT_TRUE(table) << error;
            tables_.emplace_back(file, std::move(*table));
        }
    }
    void TearDown() override {
        regular_.reset();
        bold_.reset();
        SdlRendererTest::TearDown();
    }

    // A headless world with the scene `name` loaded: the engine's own components, every game one inert.
    std::unique_ptr<teatime::testing::HeadlessWorld> Load(const std::string& name, json* scene) {
        *scene = json::parse(ReadText(kAssets / "scenes" / (name + ".json")));
        std::vector<std::string> types;
        for (const json& object : scene->value("objects", json::array())) {
            CollectTypes(object, types);
        }
        const json templates = scene->value("templates", json::object());
        for (const auto& [template_name, object] : templates.items()) {
            CollectTypes(object, types);
        }
        auto world = std::make_unique<teatime::testing::HeadlessWorld>();
        for (const std::string& type : types) {
            if (!world->engine.IsComponentRegistered(type)) {
                world->engine.RegisterComponent<Inert>(type);
            }
        }
        world->LoadSceneFile(name, kAssets / "scenes" / (name + ".json"));
        world->RunFrames(1);
        return world;
    }

    // `label`'s rectangle as the window draws it at `screen_scale` of the canvas, and `text` drawn in it.
    struct Measure {
        float w = 0;
        float h = 0;
        int line = 0;
        const RenderedText* drawn = nullptr;
    };
    std::optional<Measure> Measured(SceneObject& label, const std::string& text, float screen_scale) {
        auto* ui = label.GetComponent<UiText>();
        auto* rect = label.GetRectTransform();
        if (ui == nullptr || rect == nullptr) {
            return std::nullopt;
        }
        const Vec2 size = CanvasSize(*rect);
        const float object_scale = size.x / rect->LocalRect().w;
        Measure m;
        m.w = size.x * screen_scale;
        m.h = size.y * screen_scale;
        const int pixel_size =
            std::max(1, static_cast<int>(std::lround(ui->font_size * object_scale * screen_scale)));
        const int wrap_width = ui->wrap ? std::max(1, static_cast<int>(std::floor(m.w))) : 0;
        TextCache& cache = ui->style == FontStyle::bold ? *bold_ : *regular_;
        m.drawn = cache.Get(text, pixel_size, wrap_width, LineAlign::center);
        m.line = cache.LineHeight(pixel_size);
        return m;
    }

    // Says what is wrong when `text` does not fit `label`'s rectangle at `screen_scale` of the canvas;
    // empty when it fits.
    std::string Misfit(SceneObject& label, const std::string& text, float screen_scale) {
        const std::optional<Measure> m = Measured(label, text, screen_scale);
        if (!m) {
            return "no text or no layout rectangle";
        }
        if (m->drawn == nullptr) {
            return "could not be drawn";
        }
        // One line may be taller than a tight rectangle (its leading shows nothing); a block of
        // several lines must stay inside it.
        const bool fits = m->drawn->width <= std::ceil(m->w) + 1 &&
                          m->drawn->height <= std::max(m->h, static_cast<float>(m->line)) + 1;
        if (fits) {
            return "";
        }
        std::ostringstream out;
        out << "\"" << text << "\" is " << m->drawn->width << " x " << m->drawn->height << " px ("
            << (m->drawn->height + m->line / 2) / std::max(1, m->line) << " line(s)) in a " << m->w << " x "
            << m->h << " px rectangle at scale " << screen_scale;
        return out.str();
    }

    // A button's word on one line: two lines squeezed into a button read as a fault.
    void ExpectOneLine(SceneObject& label, const std::string& where, const std::string& text) {
        for (float scale : {1.0f, 0.5f, 0.375f}) {
            const std::optional<Measure> m = Measured(label, text, scale);
            ASSERT_TRUE(m && m->drawn != nullptr) << where;
            EXPECT_LT(m->drawn->height, m->line * 3 / 2)
                << where << ": \"" << text << "\" takes more than one line at scale " << scale;
        }
    }

    void ExpectFits(SceneObject& label, const std::string& where, const std::string& text) {
        for (float scale : {1.0f, 0.5f, 0.375f}) {
            const std::string misfit = Misfit(label, text, scale);
            EXPECT_TRUE(misfit.empty()) << where << ": " << misfit;
        }
    }

    void ExpectLabelsFit(teatime::testing::HeadlessWorld& world, SceneObject* root,
                         const std::vector<Label>& labels, const std::string& scene) {
        for (const Label& label : labels) {
            SceneObject* object = root != nullptr
                                      ? root->FindChild(label.path.substr(label.path.find('/') + 1), true)
                                      : world.engine.Find(label.path, true);
            ASSERT_NE(object, nullptr) << scene << ": " << label.path;
            for (const auto& [file, table] : tables_) {
                ASSERT_LT(static_cast<size_t>(label.word), table.worlds.size()) << file << ": " << label.path;
                const std::string where = scene + " " + label.path + " in " + file;
                const std::string& word = table.worlds[static_cast<size_t>(label.word)];
                ExpectFits(*object, where, word);
                if (InButton(*object)) {
                    ExpectOneLine(*object, where, word);
                }
            }
        }
    }

    std::unique_ptr<TextCache> regular_;
    std::unique_ptr<TextCache> bold_;
    std::vector<std::pair<std::string, Localisation>> tables_;
};

TEST_F(TextFit, EveryLabelOfTheScenesFitsInEveryLanguage) {
    for (const char* name : {"lobby", "map", "game"}) {
        SCOPED_TRACE(name);
        json scene;
        auto world = Load(name, &scene);
        std::vector<Label> labels;
        for (const json& object : scene.value("objects", json::array())) {
            CollectLabels(object, "", labels);
        }
        ExpectLabelsFit(*world, nullptr, labels, name);
        EXPECT_FALSE(labels.empty()) << name;
    }
}

TEST_F(TextFit, TheAdvertWindowsFitInEveryLanguage) {
    json scene;
    auto world = Load("ad_windows", &scene);
    for (const auto& [template_name, object] : scene.at("templates").items()) {
        SCOPED_TRACE(template_name);
        SceneObject* window =
            world->engine.Instantiate(world->engine.FindTemplate(template_name), Vec2{0, 0});
        ASSERT_NE(window, nullptr);
        world->RunFrames(1);
        std::vector<Label> labels;
        CollectLabels(object, "", labels);
        EXPECT_FALSE(labels.empty()) << template_name << " has no localised label";
        ExpectLabelsFit(*world, window, labels, "ad_windows");
    }
}

// Texts the screens put together from words and numbers, at their longest.
TEST_F(TextFit, ComposedTextsFitInEveryLanguage) {
    json map_scene;
    auto map = Load("map", &map_scene);
    SceneObject* lives_time = map->engine.Find("canvas/main/lifes_panel/time", true);
    SceneObject* lives_count = map->engine.Find("canvas/main/lifes_panel/ico/count", true);
    SceneObject* booster_count = map->engine.Find("canvas/level_info/window/level_boosters/cup/count/count", true);
    ASSERT_NE(lives_time, nullptr);
    ASSERT_NE(lives_count, nullptr);
    ASSERT_NE(booster_count, nullptr);

    json game_scene;
    auto game = Load("game", &game_scene);
    SceneObject* award = game->engine.Find("gui/awards/Text", true);
    ASSERT_NE(award, nullptr);
    // The booster bar's help panel and a button's count.
    SceneObject* booster_help = game->engine.Find("gui/game/booster_help/Text", true);
    SceneObject* bar_count = game->engine.Find("gui/game/down/remove_element/count", true);
    ASSERT_NE(booster_help, nullptr);
    ASSERT_NE(bar_count, nullptr);
    std::vector<int32_t> award_words;
    std::vector<int32_t> help_words;
    std::function<void(const json&)> find_award_words = [&](const json& object) {
        for (const json& component : object.value("components", json::array())) {
            if (component.contains("award_text_locs")) {
                award_words = component.at("award_text_locs").get<std::vector<int32_t>>();
            }
            if (component.contains("booster_help_locs")) {
                help_words = component.at("booster_help_locs").get<std::vector<int32_t>>();
            }
        }
        for (const json& child : object.value("children", json::array())) {
            find_award_words(child);
        }
    };
    for (const json& object : game_scene.at("objects")) {
        find_award_words(object);
    }
    ASSERT_EQ(award_words.size(), 4u);
    ASSERT_EQ(help_words.size(), 4u);

    // Counts at their largest: lives, a start booster count.
    ExpectFits(*lives_count, "lives count", "5");
    ExpectFits(*booster_count, "start booster count", "88");
    ExpectFits(*bar_count, "booster bar count", "88");

    // The shop's purchase window names the booster it offers and says what it does.
    json lobby_scene;
    auto lobby = Load("lobby", &lobby_scene);
    SceneObject* booster_title = lobby->engine.Find("shop/busters_root/buy_booster/title", true);
    SceneObject* booster_about = lobby->engine.Find("shop/busters_root/buy_booster/about", true);
    ASSERT_NE(booster_title, nullptr);
    ASSERT_NE(booster_about, nullptr);
    lobby->RunFrames(1);
    std::vector<std::pair<int32_t, int32_t>> booster_words;
    std::function<void(const json&)> find_booster_words = [&](const json& object) {
        for (const json& component : object.value("components", json::array())) {
            for (const json& words : component.value("booster_words", json::array())) {
                booster_words.emplace_back(words.at("name").get<int32_t>(), words.at("about").get<int32_t>());
            }
        }
        for (const json& child : object.value("children", json::array())) {
            find_booster_words(child);
        }
    };
    for (const json& object : lobby_scene.at("objects")) {
        find_booster_words(object);
    }
    ASSERT_EQ(booster_words.size(), 7u);

    for (const auto& [file, table] : tables_) {
        const auto& words = table.worlds;
        // The map's lives panel: the time to the next life, or the word for full lives.
        ExpectFits(*lives_time, "lives in " + file, "28:48");
        ExpectFits(*lives_time, "lives in " + file, words[2]);
        for (int32_t word : award_words) {
            ExpectFits(*award, "award banner in " + file, words[static_cast<size_t>(word)]);
        }
        for (int32_t word : help_words) {
            ExpectFits(*booster_help, "booster bar help in " + file, words[static_cast<size_t>(word)]);
        }
        for (const auto& [name, about] : booster_words) {
            ExpectFits(*booster_title, "booster name in " + file, words[static_cast<size_t>(name)]);
            ExpectFits(*booster_about, "booster help in " + file, words[static_cast<size_t>(about)]);
        }
    }
}


// The settings window names each language in that language's own words, one to a button.
TEST_F(TextFit, TheSettingsWindowNamesEveryLanguageOnItsButton) {
    json scene;
    auto lobby = Load("lobby", &scene);
    SceneObject* row = lobby->engine.Find("settings/root/window/languages", true);
    ASSERT_NE(row, nullptr);
    ASSERT_GE(row->ChildCount(), tables_.size()) << "a language without a button";
    for (size_t i = 0; i < row->ChildCount(); ++i) {
        SceneObject* label = row->Child(i)->FindChild("label", true);
        ASSERT_NE(label, nullptr) << "language button " << i;
        for (const auto& [file, table] : tables_) {
            const std::string where = "language button " + std::to_string(i) + " named from " + file;
            ExpectFits(*label, where, table.name);
            ExpectOneLine(*label, where, table.name);
        }
    }
}

// Every button and switch of the shop's, the settings' and the stand-ins' windows is at least a
// fingertip each way: 110 canvas units, some 7 mm on a phone 6.5 cm wide.
TEST_F(TextFit, TheWindowsButtonsAreBigEnoughForAFinger) {
    constexpr float kFinger = 110.0f;
    std::vector<std::pair<std::string, SceneObject*>> buttons;
    const auto collect = [&](const std::string& where, SceneObject* root) {
        ASSERT_NE(root, nullptr) << where;
        std::vector<SceneObject*> found;
        CollectButtons(*root, found);
        EXPECT_FALSE(found.empty()) << where << " has no button";
        for (SceneObject* button : found) {
            buttons.emplace_back(where, button);
        }
    };
    json lobby_scene;
    auto lobby = Load("lobby", &lobby_scene);
    collect("shop", lobby->engine.Find("shop", true));
    collect("settings", lobby->engine.Find("settings", true));
    for (const auto& [template_name, object] : lobby_scene.at("templates").items()) {
        if (template_name == "coin_pack_row") {
            collect(template_name, lobby->engine.Instantiate(lobby->engine.FindTemplate(template_name), Vec2{0, 0}));
        }
    }
    json ad_scene;
    auto ads = Load("ad_windows", &ad_scene);
    for (const auto& [template_name, object] : ad_scene.at("templates").items()) {
        collect(template_name, ads->engine.Instantiate(ads->engine.FindTemplate(template_name), Vec2{0, 0}));
    }
    lobby->RunFrames(1);
    ads->RunFrames(1);
    for (const auto& [where, button] : buttons) {
        auto* rect = button->GetRectTransform();
        ASSERT_NE(rect, nullptr) << where << " " << button->Name();
        const Vec2 size = CanvasSize(*rect);
        EXPECT_GE(std::min(size.x, size.y), kFinger)
            << where << " " << button->Name() << " is " << size.x << " x " << size.y << " canvas units";
    }
}

// The editor's status line: where it saves, on one line; a short problem of the level check in its
// two lines (the level check's panel lists them whole). The editor speaks English only.
TEST_F(TextFit, TheEditorsStatusLineHoldsAPathAndAProblem) {
    json scene;
    auto editor = Load("editor", &scene);
    SceneObject* status = editor->engine.Find("canvas/ui/actions/status", true);
    ASSERT_NE(status, nullptr);
    for (const char* path : {"Saving to /home/player/teatime/assets", "Not saved: no collection folder"}) {
        ExpectFits(*status, "the editor's status", path);
        ExpectOneLine(*status, "the editor's status", path);
    }
    ExpectFits(*status, "the editor's status", "Cannot play-test: steps is -3, not 0 (30 steps) or more");
}

// Every line of every dialogue, in the speech cloud of the lobby's dialogue window.
TEST_F(TextFit, EveryDialogueLineFitsTheSpeechCloudInEveryLanguage) {
    json lobby_scene;
    auto lobby = Load("lobby", &lobby_scene);
    SceneObject* cloud_text = lobby->engine.Find("dialog/window/cloud/Text", true);
    ASSERT_NE(cloud_text, nullptr);
    for (const auto& [file, table] : tables_) {
        ASSERT_FALSE(table.dialoges.empty()) << file;
        for (size_t d = 0; d < table.dialoges.size(); ++d) {
            for (size_t line = 0; line < table.dialoges[d].text.size(); ++line) {
                ExpectFits(*cloud_text,
                           file + " dialogue " + std::to_string(d) + " line " + std::to_string(line),
                           table.dialoges[d].text[line]);
            }
        }
    }
}

} // namespace
} // namespace teatime::sdl
