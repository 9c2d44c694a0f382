// Templates: subtrees of scene data made into objects at a world position under a parent.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/render/canvas.h"
#include "platform/render/rect_transform.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/settings_reader.h"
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

// Notes every reading of its settings in the test's EventLog, and holds what it read.
struct SettingsCounter : Component {
    std::string label;
    std::vector<int> values;
    void ReadSettings(SettingsReader& s) override {
        s.Get("label", label);
        s.Get("values", values);
        if (auto* log = GetEngine().Get<EventLog>()) {
            log->Add("read " + label);
        }
    }
    void Awake() override {
        if (auto* log = GetEngine().Get<EventLog>()) {
            log->Add("awake " + label);
        }
    }
};

// A component that cannot be copied: its template is read from the scene data for every instance.
struct Uncopyable : SettingsCounter {
    std::unique_ptr<int> owned = std::make_unique<int>(0);
};

// Copied but never assigned (a constant member): a copy of it disposed of is destroyed and made anew in
// its room, while the components beside it take the prototype's values where they stand.
struct Pinned : SettingsCounter {
    const int pin = 7;
};

constexpr const char* kCopiedScene = R"({
  "objects": [],
  "templates": {
    "flower": {"name": "flower", "components": [{"type": "counter", "label": "stem", "values": [1, 2]}],
      "children": [
        {"name": "petal", "components": [{"type": "counter", "label": "petal"}]},
        {"name": "bud", "template": "bud", "components": [{"type": "counter", "label": "bud override"}],
         "children": [{"name": "leaf", "components": [{"type": "counter", "label": "leaf"}]}]}
      ]},
    "bud": {"name": "bud", "active": false, "components": [{"type": "counter", "label": "bud"}],
      "children": [{"name": "seed", "components": [{"type": "counter", "label": "seed"}]}]},
    "stone": {"name": "stone", "components": [{"type": "uncopyable", "label": "stone"}]},
    "vine": {"name": "vine", "components": [{"type": "counter", "label": "vine", "values": [4]},
                                            {"type": "pinned", "label": "pin", "values": [5]}],
      "children": [{"name": "tendril", "components": [{"type": "pinned", "label": "tendril", "values": [6]},
                                                      {"type": "counter", "label": "tip", "values": [7]}]}]}
  }
})";

class CopiedTemplateTest : public ::testing::Test {
  protected:
    CopiedTemplateTest() {
        w.engine.Provide(&log);
        w.engine.RegisterComponent<SettingsCounter>("counter");
        w.engine.RegisterComponent<Uncopyable>("uncopyable");
        w.engine.RegisterComponent<Pinned>("pinned");
        w.LoadSceneText("garden", kCopiedScene);
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
    }
    EventLog log;
    HeadlessWorld w;
};

TEST_F(CopiedTemplateTest, SettingsAreReadOnceWhenTheSceneLoadsAndEveryInstanceWakesInTheFilesOrder) {
    // Loading read every template once ("bud" twice: on its own and inside "flower").
    EXPECT_EQ(Count("read stem"), 1);
    EXPECT_EQ(Count("read bud"), 2);
    EXPECT_EQ(Count("awake stem"), 0);
    log.lines.clear();

    const TemplateRef flower = w.engine.FindTemplate("flower");
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(w.engine.Instantiate(flower, Vec2{static_cast<float>(i), 0.0f}), nullptr);
    }
    EXPECT_EQ(Count("read stem"), 0);
    EXPECT_EQ(Count("read bud"), 0);
    // A nested template wakes before what the including object adds to it, as when read from the file.
    const std::vector<std::string> one = {"awake stem", "awake petal", "awake bud",
                                          "awake seed", "awake bud override", "awake leaf"};
    ASSERT_EQ(log.lines.size(), 3 * one.size());
    EXPECT_TRUE(std::equal(one.begin(), one.end(), log.lines.begin()));
    EXPECT_TRUE(std::equal(one.begin(), one.end(), log.lines.begin() + static_cast<std::ptrdiff_t>(one.size())));
}

TEST_F(CopiedTemplateTest, ACopyHasTheTemplatesTreeAndSettingsAndIsIndependentOfTheOthers) {
    const TemplateRef flower = w.engine.FindTemplate("flower");
    SceneObject* a = w.engine.Instantiate(flower, Vec2{2.0f, 3.0f});
    ASSERT_NE(a, nullptr);
    SceneObject* bud = a->FindChild("bud", true);
    ASSERT_NE(bud, nullptr);
    EXPECT_FALSE(bud->ActiveSelf());
    EXPECT_NE(a->FindChild("bud/seed", true), nullptr);
    EXPECT_NE(a->FindChild("bud/leaf", true), nullptr);
    ASSERT_EQ(bud->ComponentCount(), 2u);
    EXPECT_EQ(bud->ComponentAt(0).TypeName(), "counter");
    auto* stem = a->GetComponent<SettingsCounter>();
    EXPECT_EQ(stem->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(stem->GetTransform().WorldPosition(), (Vec2{2.0f, 3.0f}));

    stem->values.push_back(3);
    stem->SetEnabled(false);
    SceneObject* b = w.engine.Instantiate(flower, nullptr);
    auto* other = b->GetComponent<SettingsCounter>();
    EXPECT_EQ(other->values, (std::vector<int>{1, 2}));
    EXPECT_TRUE(other->IsEnabled());
    // Each copy is a thing of its own: a handle to one never names another.
    const Handle<SettingsCounter> first(stem);
    w.engine.Destroy(a);
    w.RunFrames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(b->GetComponent<SettingsCounter>(), other);
}

TEST_F(CopiedTemplateTest, ATemplateThatCannotBeCopiedIsReadForEveryInstance) {
    log.lines.clear();
    const TemplateRef stone = w.engine.FindTemplate("stone");
    SceneObject* a = w.engine.Instantiate(stone, nullptr);
    SceneObject* b = w.engine.Instantiate(stone, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Count("read stone"), 2);
    EXPECT_EQ(Count("awake stone"), 2);
    EXPECT_EQ(a->GetComponent<Uncopyable>()->label, "stone");
}

// A copy disposed of is made anew in its own room for the next instance: that instance is the template's
// as a first one is, whatever was done to the old one, and nothing that named the old one names it.
TEST_F(CopiedTemplateTest, AnInstanceAfterOneDisposedOfIsANewCopyInItsRoom) {
    const TemplateRef flower = w.engine.FindTemplate("flower");
    SceneObject* a = w.engine.Instantiate(flower, Vec2{2.0f, 3.0f});
    ASSERT_NE(a, nullptr);
    auto* stem = a->GetComponent<SettingsCounter>();
    stem->values.push_back(3);
    stem->SetEnabled(false);
    a->SetName("picked");
    a->FindChild("petal")->GetTransform().local_scale = {2.0f, 2.0f};
    a->FindChild("bud", true)->SetActive(true);
    const ObjectRef old_object(a);
    const Handle<SettingsCounter> old_stem(stem);
    const ObjectRef old_petal(a->FindChild("petal"));
    w.engine.Destroy(a);
    w.RunFrames(1);
    EXPECT_FALSE(old_object);
    EXPECT_FALSE(old_stem);
    EXPECT_FALSE(old_petal);

    log.lines.clear();
    SceneObject* b = w.engine.Instantiate(flower, Vec2{5.0f, 1.0f});
    ASSERT_EQ(b, a) << "the disposed copy's room is used again";
    EXPECT_EQ(b->Name(), "flower");
    EXPECT_TRUE(b->ActiveInHierarchy());
    auto* new_stem = b->GetComponent<SettingsCounter>();
    ASSERT_NE(new_stem, nullptr);
    EXPECT_EQ(new_stem->values, (std::vector<int>{1, 2}));
    EXPECT_TRUE(new_stem->IsEnabled());
    EXPECT_EQ(new_stem->GetTransform().WorldPosition(), (Vec2{5.0f, 1.0f}));
    EXPECT_EQ(b->FindChild("petal")->GetTransform().local_scale, (Vec2{1.0f, 1.0f}));
    EXPECT_FALSE(b->FindChild("bud", true)->ActiveSelf());
    EXPECT_EQ(b->FindChild("bud", true)->ComponentAt(0).TypeName(), "counter");
    EXPECT_FALSE(old_object);
    EXPECT_FALSE(old_stem);
    const std::vector<std::string> woken = {"awake stem", "awake petal", "awake bud",
                                            "awake seed", "awake bud override", "awake leaf"};
    EXPECT_EQ(log.lines, woken);
    // It plays like any object: started, updated and disposed of again.
    w.RunFrames(1);
    w.engine.Destroy(b);
    w.RunFrames(1);
    EXPECT_EQ(w.engine.FindObjectOfType<SettingsCounter>(true), nullptr);
}

// A copy that is no longer its template's shape (an object added under it, one taken from it, a component
// added) is freed, not used again.
TEST_F(CopiedTemplateTest, ACopyThatChangedItsShapeIsNotUsedAgain) {
    const TemplateRef flower = w.engine.FindTemplate("flower");
    const std::function<void(SceneObject&)> changes[] = {
        [this](SceneObject& o) { w.engine.CreateObject("bee", o.FindChild("petal")); },
        [](SceneObject& o) { o.FindChild("petal")->SetParent(nullptr); },
        [](SceneObject& o) { o.AddComponent<SettingsCounter>(); },
    };
    for (const auto& change : changes) {
        SceneObject* a = w.engine.Instantiate(flower, nullptr);
        ASSERT_NE(a, nullptr);
        change(*a);
        w.engine.Destroy(a);
        w.RunFrames(1);
        SceneObject* b = w.engine.Instantiate(flower, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->ChildCount(), 2u);
        EXPECT_EQ(b->ComponentCount(), 1u);
        EXPECT_EQ(b->FindChild("petal")->ChildCount(), 0u);
        w.engine.Destroy(b);
        w.engine.Destroy(w.engine.Find("petal"));
        w.RunFrames(1);
    }
}

// The copy taken back: each component, assigned the prototype's values where it stands or (one that cannot
// be assigned) made anew in its room, is the template's again, with no operation and no handle of the old.
TEST_F(CopiedTemplateTest, EveryComponentOfACopyTakenBackIsTheTemplatesAgainInItsRoom) {
    const TemplateRef vine = w.engine.FindTemplate("vine");
    SceneObject* a = w.engine.Instantiate(vine, nullptr);
    ASSERT_NE(a, nullptr);
    std::vector<Component*> rooms;
    std::vector<Handle<Component>> old;
    for (SceneObject* o : {a, a->FindChild("tendril")}) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            auto& c = static_cast<SettingsCounter&>(o->ComponentAt(i));
            c.label = "a label long enough to be kept on the heap " + c.label;
            c.values.assign(40, 9);
            c.RegisterOperation("Wilt", [] {});
            c.SetEnabled(false);
            rooms.push_back(&c);
            old.emplace_back(&c);
        }
    }
    w.RunFrames(1);
    w.engine.Destroy(a);
    w.RunFrames(1);
    log.lines.clear();

    SceneObject* b = w.engine.Instantiate(vine, nullptr);
    ASSERT_EQ(b, a);
    const std::vector<std::string> labels = {"vine", "pin", "tendril", "tip"};
    const std::vector<int> values = {4, 5, 6, 7};
    size_t n = 0;
    for (SceneObject* o : {b, b->FindChild("tendril")}) {
        ASSERT_NE(o, nullptr);
        for (size_t i = 0; i < o->ComponentCount(); ++i, ++n) {
            auto& c = static_cast<SettingsCounter&>(o->ComponentAt(i));
            EXPECT_EQ(&c, rooms[n]) << labels[n];
            EXPECT_EQ(c.label, labels[n]);
            EXPECT_EQ(c.values, std::vector<int>{values[n]}) << labels[n];
            EXPECT_TRUE(c.IsEnabled()) << labels[n];
            EXPECT_FALSE(c.HasOperation("Wilt")) << labels[n];
            EXPECT_EQ(&c.Object(), o) << labels[n];
            EXPECT_FALSE(old[n]) << labels[n];
        }
    }
    EXPECT_EQ(n, labels.size());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"awake vine", "awake pin", "awake tendril", "awake tip"}));
    // A handle to the new copy holds while it lives.
    const Handle<Component> tip(rooms.back());
    w.RunFrames(1);
    EXPECT_TRUE(tip);
}

// Copies made under an object that is disposed of go back to their template, a copy made under another
// copy too, so that the next instances (a board's cells and sweets in the next game) are made in their rooms.
TEST_F(CopiedTemplateTest, CopiesUnderADisposedObjectGoBackToTheirTemplate) {
    const TemplateRef flower = w.engine.FindTemplate("flower");
    SceneObject& bed = w.engine.CreateObject("bed");
    SceneObject* outer = w.engine.Instantiate(flower, &bed);
    ASSERT_NE(outer, nullptr);
    SceneObject* inner = w.engine.Instantiate(flower, outer->FindChild("petal"));
    ASSERT_NE(inner, nullptr);
    w.engine.CreateObject("weed", &bed);
    const ObjectRef old_inner(inner);
    w.engine.Destroy(&bed);
    w.RunFrames(1);
    EXPECT_FALSE(old_inner);
    EXPECT_EQ(w.engine.Find("bed", true), nullptr);

    std::vector<SceneObject*> next;
    for (int i = 0; i < 3; ++i) {
        next.push_back(w.engine.Instantiate(flower, nullptr));
        ASSERT_NE(next.back(), nullptr);
        EXPECT_EQ(next.back()->Parent(), nullptr);
        EXPECT_EQ(next.back()->ChildCount(), 2u);
        EXPECT_EQ(next.back()->FindChild("petal")->ChildCount(), 0u);
    }
    EXPECT_TRUE(std::find(next.begin(), next.begin() + 2, outer) != next.begin() + 2);
    EXPECT_TRUE(std::find(next.begin(), next.begin() + 2, inner) != next.begin() + 2);
}

} // namespace
} // namespace teatime
