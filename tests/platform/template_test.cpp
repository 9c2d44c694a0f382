// Templates: subtrees of scene data made into objects at a world position under a parent.

#include <gtest/gtest.h>

#include "platform/render/canvas.h"
#include "platform/render/rect_transform.h"
#include "platform/render/sprite_renderer.h"
#include "probe.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::EventLog;
using testing::HeadlessWorld;
using testing::Probe;

// Remembers where its object stood when it woke.
struct WhereAwake : Component {
    Vec2 world;
    void Awake() override { world = GetTransform().WorldPosition(); }
};

constexpr const char* kScene = R"({
  "objects": [
    {"name": "board", "position": [10, 0], "rotation": 90, "scale": 2,
     "components": [{"type": "probe", "label": "board", "prefab": "element"}]},
    {"name": "decor", "template": "element", "position": [-3, 4]},
    {"name": "canvas", "components": [{"type": "canvas"}], "children": [
      {"name": "goals", "position": [0, 800], "components": [{"type": "rect_transform", "size": [600, 200]}]}
    ]}
  ],
  "templates": {
    "element": {"name": "element", "components": [
        {"type": "sprite_renderer", "sprite": "elements/pink"},
        {"type": "probe", "label": "element", "target": "ico"},
        {"type": "where_awake"}],
      "children": [{"name": "ico", "active": false, "position": [0, 0.5]}]},
    "goal_icon": {"name": "goal_icon", "components": [{"type": "rect_transform", "size": [100, 100]},
                                                     {"type": "ui_image", "sprite": "goals/pink"}]}
  }
})";

class TemplateTest : public ::testing::Test {
  protected:
    TemplateTest() {
        w.engine.Provide(&log);
        w.engine.RegisterComponent<Probe>("probe");
        w.engine.RegisterComponent<WhereAwake>("where_awake");
        w.LoadSceneText("game", kScene);
    }
    EventLog log;
    HeadlessWorld w;
};

TEST_F(TemplateTest, InstantiatesAtAWorldPositionUnderATurnedAndScaledParent) {
    SceneObject* board = w.engine.Find("board");
    const TemplateRef element = board->GetComponent<Probe>()->prefab;
    ASSERT_TRUE(element);
    SceneObject* made = w.engine.Instantiate(element, Vec2{12.0f, 3.0f}, board);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), board);
    EXPECT_EQ(made->Path(), "board/element");
    const Vec2 world = made->GetTransform().WorldPosition();
    EXPECT_NEAR(world.x, 12.0f, 1e-4f);
    EXPECT_NEAR(world.y, 3.0f, 1e-4f);
    // The parent turns by 90 degrees and doubles: world (2, 3) from it is local (1.5, -1).
    EXPECT_NEAR(made->GetTransform().local_position.x, 1.5f, 1e-4f);
    EXPECT_NEAR(made->GetTransform().local_position.y, -1.0f, 1e-4f);
    // Awake already sees the place it was made at.
    EXPECT_NEAR(made->GetComponent<WhereAwake>()->world.x, 12.0f, 1e-4f);
    EXPECT_TRUE(log.Contains("element Awake"));
}

TEST_F(TemplateTest, PathsInATemplateStartAtItsOwnRoot) {
    const TemplateRef element = w.engine.FindTemplate("element");
    SceneObject* a = w.engine.Instantiate(element, Vec2{0.0f, 0.0f});
    SceneObject* b = w.engine.Instantiate(element, Vec2{1.0f, 0.0f});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetComponent<Probe>()->target.get(), a->FindChild("ico", true));
    EXPECT_EQ(b->GetComponent<Probe>()->target.get(), b->FindChild("ico", true));
    EXPECT_NE(a, b);
    // Instances are independent copies: changing one leaves the template and the others alone.
    a->GetComponent<SpriteRenderer>()->sprite = "elements/blue";
    SceneObject* c = w.engine.Instantiate(element, nullptr);
    EXPECT_EQ(c->GetComponent<SpriteRenderer>()->sprite, "elements/pink");
    EXPECT_EQ(c->Parent(), nullptr);
}

TEST_F(TemplateTest, SceneObjectsCanBeMadeFromATemplateWithTheirOwnNameAndPlace) {
    SceneObject* decor = w.engine.Find("decor");
    ASSERT_NE(decor, nullptr);
    EXPECT_EQ(decor->GetTransform().local_position, (Vec2{-3.0f, 4.0f}));
    EXPECT_NE(decor->GetComponent<SpriteRenderer>(), nullptr);
    EXPECT_EQ(decor->GetComponent<Probe>()->target.get(), decor->FindChild("ico", true));
}

TEST_F(TemplateTest, UiTemplatesPlaceInCanvasSpace) {
    SceneObject* goals = w.engine.Find("canvas/goals");
    SceneObject* icon =
        w.engine.Instantiate(w.engine.FindTemplate("goal_icon"), Vec2{-200.0f, 780.0f}, goals);
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->GetTransform().WorldPosition().x, -200.0f, 1e-3f);
    EXPECT_NEAR(icon->GetTransform().WorldPosition().y, 780.0f, 1e-3f);
    EXPECT_NEAR(icon->GetRectTransform()->AnchoredPosition().y, -20.0f, 1e-3f);
}

TEST_F(TemplateTest, KeptAliveObjectsCanStillUseTheTemplatesOfTheSceneThatMadeThem) {
    SceneObject* board = w.engine.Find("board");
    w.engine.DontDestroyOnLoad(board);
    w.AddSceneText("map", R"({"objects": []})");
    w.engine.LoadScene("map");
    w.RunFrames(1);
    ASSERT_EQ(w.engine.SceneName(), "map");
    EXPECT_FALSE(w.engine.FindTemplate("element"));
    SceneObject* made = w.engine.Instantiate(board->GetComponent<Probe>()->prefab, Vec2{0.0f, 0.0f});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetComponent<Probe>()->target.get(), made->FindChild("ico", true));
}

TEST_F(TemplateTest, AnEmptyTemplateMakesNothing) {
    std::vector<std::string> lines;
    w.engine.SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(w.engine.Instantiate(w.engine.FindTemplate("no_such_template"), Vec2{0.0f, 0.0f}), nullptr);
    EXPECT_EQ(lines.size(), 1u);
}

} // namespace
} // namespace teatime
