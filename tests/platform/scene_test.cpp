// Scene objects: lifecycle, finding, disposal, parenting and scene changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/render/sprite_renderer.h"
#include "platform/scene/box_collider_2d.h"
#include "probe.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::EventLog;
using testing::HeadlessWorld;
using testing::Probe;

class SceneTest : public ::testing::Test {
  protected:
    SceneTest() {
        world.engine.Provide(&log);
        world.engine.RegisterComponent<Probe>("probe");
    }
    EventLog log; // outlives the engine, whose disposal still writes to it
    HeadlessWorld world;
};

constexpr const char* kLobby = R"({
  "objects": [
    {"name": "loading_manager", "tag": "manager", "components": [{"type": "probe", "label": "manager"}]},
    {"name": "canvas", "children": [
      {"name": "window", "active": false, "children": [
        {"name": "stars", "children": [{"name": "1", "tag": "star"}, {"name": "2", "tag": "star"}]}
      ]},
      {"name": "hidden_probe", "active": false, "components": [{"type": "probe", "label": "hidden"}]}
    ]}
  ]
})";

constexpr const char* kMap = R"({
  "objects": [{"name": "map_main", "components": [{"type": "probe", "label": "map"}]}]
})";

TEST_F(SceneTest, LifecycleRunsInOrderAndStartWaitsForTheFirstFrame) {
    world.LoadSceneText("map", kMap);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"map Awake", "map OnEnable", "map OnSceneLoaded map"}));
    world.RunFrames(1);
    EXPECT_EQ(log.lines.back(), "map Start");
    auto* probe = world.engine.FindObjectOfType<Probe>();
    ASSERT_NE(probe, nullptr);
    world.RunFrames(2);
    EXPECT_EQ(probe->updates, 3);

    probe->Object().SetActive(false);
    EXPECT_EQ(log.lines.back(), "map OnDisable");
    world.RunFrames(2);
    EXPECT_EQ(probe->updates, 3);
    probe->Object().SetActive(true);
    EXPECT_EQ(log.lines.back(), "map OnEnable");
    probe->SetEnabled(false);
    world.RunFrames(1);
    EXPECT_EQ(probe->updates, 3);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "map Start"), 1);
}

// Writes its label into the log at every Update, and runs the test's action first if it has one.
struct Ticker : Component {
    std::string label;
    std::function<void()> action;
    void ReadSettings(SettingsReader& s) override { s.Get("label", label); }
    void Update() override {
        if (action) {
            action();
        }
        GetEngine().Get<EventLog>()->Add(label);
    }
};

TEST_F(SceneTest, UpdatesFollowSceneOrderAndChangesMadeDuringAFrame) {
    world.engine.RegisterComponent<Ticker>("ticker");
    world.LoadSceneText("game", R"({"objects": [
      {"name": "a", "components": [{"type": "ticker", "label": "a"}]},
      {"name": "b", "components": [{"type": "ticker", "label": "b"}]},
      {"name": "c", "active": false, "components": [{"type": "ticker", "label": "c"}]}
    ]})");
    auto* a = world.engine.Find("a")->GetComponent<Ticker>();
    SceneObject* b = world.engine.Find("b");
    SceneObject* c = world.engine.Find("c", true);
    const auto frame = [&] {
        log.lines.clear();
        world.RunFrames(1);
        return log.lines;
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(frame(), (Lines{"a", "b"}));
    EXPECT_EQ(frame(), (Lines{"a", "b"}));

    // Switched off by an earlier Update: no Update later in the same frame. Switched on: from the next.
    a->action = [&] {
        b->SetActive(false);
        c->SetActive(true);
    };
    EXPECT_EQ(frame(), (Lines{"a"}));
    a->action = nullptr;
    EXPECT_EQ(frame(), (Lines{"a", "c"}));

    b->SetActive(true);
    EXPECT_EQ(frame(), (Lines{"a", "b", "c"}));
    b->SetAsLastSibling();
    EXPECT_EQ(frame(), (Lines{"a", "c", "b"}));
    b->GetComponent<Ticker>()->SetEnabled(false);
    EXPECT_EQ(frame(), (Lines{"a", "c"}));
    b->GetComponent<Ticker>()->SetEnabled(true);
    EXPECT_EQ(frame(), (Lines{"a", "c", "b"}));

    // Made during an Update: its Start and Update wait for the next frame.
    a->action = [&] {
        world.engine.CreateObject("d").AddComponent<Ticker>().label = "d";
        a->action = nullptr;
    };
    EXPECT_EQ(frame(), (Lines{"a", "c", "b"}));
    EXPECT_EQ(frame(), (Lines{"a", "c", "b", "d"}));
}

TEST_F(SceneTest, UpdatesKeepSceneOrderAsObjectsAreMadeMovedAndKeptAlive) {
    world.engine.RegisterComponent<Ticker>("ticker");
    world.LoadSceneText("game", R"({"objects": [
      {"name": "board"},
      {"name": "ui", "components": [{"type": "ticker", "label": "ui"}]}
    ]})");
    Engine& e = world.engine;
    SceneObject* board = e.Find("board");
    SceneObject* ui = e.Find("ui");
    const auto frame = [&] {
        log.lines.clear();
        world.RunFrames(1);
        return log.lines;
    };
    const auto ticker = [&](const std::string& label, SceneObject* parent) -> SceneObject& {
        SceneObject& o = e.CreateObject(label, parent);
        o.AddComponent<Ticker>().label = label;
        return o;
    };
    using Lines = std::vector<std::string>;
    // Made after "ui" but under the earlier root: updated before it.
    ticker("cell", board);
    SceneObject& kept = ticker("kept", nullptr);
    e.DontDestroyOnLoad(&kept);
    ticker("late root", nullptr);
    EXPECT_EQ(frame(), (Lines{"cell", "ui", "late root", "kept"}));
    ui->SetParent(board);
    ticker("under ui", ui);
    EXPECT_EQ(frame(), (Lines{"cell", "ui", "under ui", "late root", "kept"}));
    ui->SetSiblingIndex(0);
    EXPECT_EQ(frame(), (Lines{"ui", "under ui", "cell", "late root", "kept"}));

    // Objects put again and again between the same two neighbours, until keys are given anew.
    SceneObject& row = e.CreateObject("row");
    ticker("first", &row);
    ticker("last", &row);
    Lines expected;
    for (int i = 0; i < 80; ++i) {
        ticker("m" + std::to_string(i), &row).SetSiblingIndex(1);
    }
    for (size_t i = 0; i < row.ChildCount(); ++i) {
        expected.push_back(row.Child(i)->Name());
    }
    Lines got = frame();
    got.erase(std::remove_if(got.begin(), got.end(),
                             [&](const std::string& l) { return !row.FindChild(l, true); }),
              got.end());
    EXPECT_EQ(got, expected);
}

TEST_F(SceneTest, DisposalFollowsSceneOrderWhateverTheOrderOfDestroy) {
    world.LoadSceneText("game", R"({"objects": [
      {"name": "a", "components": [{"type": "probe", "label": "a"}],
       "children": [{"name": "a1", "components": [{"type": "probe", "label": "a1"}]}]},
      {"name": "b", "components": [{"type": "probe", "label": "b"}]},
      {"name": "c", "components": [{"type": "probe", "label": "c"}]},
      {"name": "d", "components": [{"type": "probe", "label": "d"}]}
    ]})");
    Engine& e = world.engine;
    world.RunFrames(1);
    // "b" destroys "a1" (already going with "a") and "d" (disposed of in a further round) as it goes.
    struct Cascade : Component {
        ObjectRef a1;
        ObjectRef d;
        void OnDestroy() override {
            GetEngine().Destroy(a1.get());
            GetEngine().Destroy(d.get());
        }
    };
    auto& cascade = e.Find("b")->AddComponent<Cascade>();
    cascade.a1 = ObjectRef(e.Find("a/a1"));
    cascade.d = ObjectRef(e.Find("d"));
    log.lines.clear();
    e.Destroy(e.Find("c"));
    e.Destroy(e.Find("a/a1"));
    e.Destroy(e.Find("b"));
    e.Destroy(e.Find("a"));
    e.Destroy(e.Find("a")); // twice: once is enough
    world.RunFrames(1);
    std::vector<std::string> destroyed;
    for (const std::string& l : log.lines) {
        if (l.ends_with("OnDestroy")) {
            destroyed.push_back(l);
        }
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a OnDestroy", "a1 OnDestroy", "b OnDestroy", "c OnDestroy",
                                                   "d OnDestroy"}));
    EXPECT_TRUE(e.Roots().empty());
}

TEST_F(SceneTest, SettingsThatNoComponentReadsAreLoggedByName) {
    std::vector<std::string> lines;
    world.engine.SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
    world.LoadSceneText("game", R"({"objects": [
      {"name": "a", "components": [{"type": "probe", "label": "a", "colour": "red", "count": 2}]}
    ]})");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("colour"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("not a setting of this component"), std::string::npos) << lines[0];
}

TEST_F(SceneTest, FindSkipsInactiveObjectsUnlessAskedAndNeverFailsLoudly) {
    world.LoadSceneText("lobby", kLobby);
    Engine& e = world.engine;

    EXPECT_EQ(e.Find("canvas/window/stars/1"), nullptr);
    SceneObject* star = e.Find("canvas/window/stars/1", true);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->Path(), "canvas/window/stars/1");
    SceneObject* canvas = e.Find("canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->FindChild("window/stars/2"), nullptr);
    EXPECT_EQ(canvas->FindChild("window/stars/2", true), e.Find("canvas/window/stars/2", true));
    EXPECT_EQ(canvas->FindChild("window/moon", true), nullptr);
    EXPECT_EQ(e.Find("nowhere/at/all", true), nullptr);

    EXPECT_EQ(e.FindWithTag("star"), nullptr);
    EXPECT_EQ(e.FindObjectsWithTag("star", true).size(), 2u);
    EXPECT_EQ(e.FindWithTag("manager")->Name(), "loading_manager");

    ASSERT_NE(e.FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(e.FindObjectOfType<Probe>()->label, "manager");
    EXPECT_EQ(e.FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(e.FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(e.FindObjectOfType<SpriteRenderer>(true), nullptr);
}

TEST_F(SceneTest, KeptAliveObjectsSurviveSceneChangesAndAreFoundAfterTheScene) {
    world.AddSceneText("map", kMap);
    world.LoadSceneText("lobby", kLobby);
    Engine& e = world.engine;
    SceneObject* manager = e.Find("loading_manager");
    e.DontDestroyOnLoad(manager);
    ObjectRef manager_ref(manager);
    ObjectRef canvas_ref(e.Find("canvas"));
    log.lines.clear();

    e.LoadScene("map");
    EXPECT_EQ(e.SceneName(), "lobby"); // the change waits for the end of the frame
    world.RunFrames(1);
    EXPECT_EQ(e.SceneName(), "map");
    EXPECT_FALSE(canvas_ref);
    ASSERT_TRUE(manager_ref);
    EXPECT_EQ(e.Find("loading_manager"), manager_ref.get());
    // The scene's objects come first in every search; the kept-alive ones after them.
    std::vector<Probe*> probes = e.FindObjectsOfType<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->label, "map");
    EXPECT_EQ(probes[1]->label, "manager");
    // The kept-alive manager hears of the new scene; the old scene's objects, inactive ones too, are gone.
    EXPECT_TRUE(log.Contains("manager OnSceneLoaded map"));
    EXPECT_TRUE(log.Contains("hidden OnDestroy"));
    EXPECT_FALSE(log.Contains("hidden OnSceneLoaded map"));
    EXPECT_FALSE(log.Contains("manager OnDestroy"));
}

TEST_F(SceneTest, DisposalWaitsForTheEndOfTheFrameAndEmptiesHandles) {
    world.LoadSceneText("lobby", kLobby);
    Engine& e = world.engine;
    SceneObject* window = e.Find("canvas/window", true);
    ObjectRef window_ref(window);
    ObjectRef star_ref(e.Find("canvas/window/stars/1", true));
    Handle<Probe> hidden(e.Find("canvas/hidden_probe", true)->GetComponent<Probe>());

    e.Destroy(window);
    e.Destroy(e.Find("canvas/hidden_probe", true));
    // Still there until the frame ends, but no longer found.
    EXPECT_TRUE(window_ref);
    EXPECT_TRUE(window->IsDestroyed());
    EXPECT_TRUE(star_ref->IsDestroyed());
    EXPECT_EQ(e.Find("canvas/window", true), nullptr);
    EXPECT_TRUE(e.FindObjectsWithTag("star", true).empty());
    EXPECT_EQ(e.FindObjectsOfType<Probe>(true).size(), 1u);

    world.RunFrames(1);
    EXPECT_FALSE(window_ref);
    EXPECT_FALSE(star_ref);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(e.Find("canvas")->ChildCount(), 0u);
    EXPECT_TRUE(log.Contains("hidden OnDestroy"));
}

TEST_F(SceneTest, SetParentKeepsTheWorldPlacementOrTheLocalOne) {
    Engine& e = world.engine;
    SceneObject& board = e.CreateObject("board");
    board.GetTransform().local_position = {2.0f, 1.0f};
    board.GetTransform().local_scale = {2.0f, 2.0f};
    board.GetTransform().local_rotation = 90.0f;
    SceneObject& element = e.CreateObject("element");
    element.GetTransform().local_position = {4.0f, 3.0f};

    element.SetParent(&board);
    EXPECT_EQ(element.Parent(), &board);
    EXPECT_NEAR(element.GetTransform().WorldPosition().x, 4.0f, 1e-5f);
    EXPECT_NEAR(element.GetTransform().WorldPosition().y, 3.0f, 1e-5f);
    EXPECT_NEAR(element.GetTransform().WorldScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(element.GetTransform().WorldRotation(), 0.0f, 1e-4f);
    // Local (1, 0) under a parent turned by 90 degrees and scaled 2 lies 2 units above the parent.
    element.SetParent(nullptr);
    element.GetTransform().local_position = {1.0f, 0.0f};
    element.SetParent(&board, false);
    EXPECT_NEAR(element.GetTransform().WorldPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(element.GetTransform().WorldPosition().y, 3.0f, 1e-5f);

    // An object cannot go under its own child.
    SceneObject& child = e.CreateObject("child", &element);
    board.SetParent(&child);
    EXPECT_EQ(board.Parent(), nullptr);
}

TEST_F(SceneTest, ComponentsAreFoundOnTheObjectItsChildrenOrItsParents) {
    Engine& e = world.engine;
    SceneObject& window = e.CreateObject("window");
    SceneObject& stars = e.CreateObject("stars", &window);
    SceneObject& star = e.CreateObject("1", &stars);
    Probe& deep = star.AddComponent<Probe>();
    EXPECT_EQ(window.GetComponentInChildren<Probe>(), &deep);
    EXPECT_EQ(star.GetComponentInParent<Probe>(), &deep);
    EXPECT_EQ(stars.GetComponentInParent<Probe>(), nullptr);
    stars.SetActive(false);
    EXPECT_EQ(window.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(window.GetComponentInChildren<Probe>(true), &deep);
    Probe& own = window.AddComponent<Probe>();
    EXPECT_EQ(window.GetComponentInChildren<Probe>(), &own);
    EXPECT_EQ(window.GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(deep.GetComponent<Probe>(), &deep);
}

TEST_F(SceneTest, SiblingOrderCanBeChanged) {
    Engine& e = world.engine;
    SceneObject& parent = e.CreateObject("window");
    SceneObject& a = e.CreateObject("a", &parent);
    e.CreateObject("b", &parent);
    e.CreateObject("c", &parent);
    a.SetAsLastSibling();
    EXPECT_EQ(parent.Child(0)->Name(), "b");
    EXPECT_EQ(parent.Child(2)->Name(), "a");
    a.SetSiblingIndex(1);
    EXPECT_EQ(parent.Child(1)->Name(), "a");
    EXPECT_EQ(a.SiblingIndex(), 1u);
}

// Siblings put, taken, moved and made in mixed order: each knows its place and the one disposed of is the
// one named (a place is looked for from where the object was put, which later changes move).
TEST_F(SceneTest, SiblingsKnowTheirPlacesWhileOthersComeGoAndMove) {
    Engine& e = world.engine;
    SceneObject& row = e.CreateObject("row");
    std::vector<std::string> names;
    const auto add = [&](const std::string& name) {
        e.CreateObject(name, &row);
        names.push_back(name);
    };
    const auto check = [&](const char* after) {
        ASSERT_EQ(row.ChildCount(), names.size()) << after;
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(row.Child(i)->Name(), names[i]) << after;
            EXPECT_EQ(row.Child(i)->SiblingIndex(), i) << after;
        }
    };
    for (int i = 0; i < 8; ++i) {
        add("s" + std::to_string(i));
    }
    const auto dispose = [&](size_t at) {
        e.Destroy(row.Child(at));
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(at));
    };
    const auto move = [&](size_t from, size_t to) {
        row.Child(from)->SetSiblingIndex(to);
        const std::string name = names[from];
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(from));
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(to), name);
    };
    dispose(5);
    dispose(1);
    world.RunFrames(1);
    check("two taken out before later ones");
    move(5, 0);
    move(1, 4);
    check("moved to the front and back");
    add("s8");
    dispose(3);
    dispose(0);
    world.RunFrames(1);
    check("taken out after moves");
    SceneObject& other = e.CreateObject("other");
    row.Child(2)->SetParent(&other);
    names.erase(names.begin() + 2);
    row.Child(0)->SetAsLastSibling();
    names.push_back(names.front());
    names.erase(names.begin());
    check("one moved to another parent, one to the end");
}

TEST_F(SceneTest, OverlapPointFindsTheTopmostActiveCollider) {
    world.LoadSceneText("game", R"({"objects": [
      {"name": "cell", "position": [1, 1], "components": [
        {"type": "sprite_renderer", "sprite": "cells/open", "sorting_order": 0},
        {"type": "box_collider_2d", "size": [1, 1]}]},
      {"name": "element", "position": [1, 1], "components": [
        {"type": "sprite_renderer", "sprite": "elements/pink", "sorting_order": 5},
        {"type": "box_collider_2d", "size": [0.5, 0.5]}]},
      {"name": "turned", "position": [5, 0], "rotation": 45, "components": [
        {"type": "box_collider_2d", "size": [2, 2]}]}
    ]})");
    Engine& e = world.engine;
    EXPECT_EQ(e.OverlapPoint({1.0f, 1.0f})->Name(), "element");
    EXPECT_EQ(e.OverlapPoint({1.4f, 1.4f})->Name(), "cell");
    std::vector<SceneObject*> all{e.Find("turned")};
    e.OverlapPointAll({1.0f, 1.0f}, all);
    EXPECT_EQ(all, (std::vector<SceneObject*>{e.Find("element"), e.Find("cell")}));
    EXPECT_EQ(e.OverlapPoint({3.0f, 3.0f}), nullptr);
    // The box turns with its object: a corner of the upright box lies outside the turned one.
    EXPECT_EQ(e.OverlapPoint({5.9f, 0.9f}), nullptr);
    EXPECT_EQ(e.OverlapPoint({5.0f, 1.3f})->Name(), "turned");

    e.Find("element")->SetActive(false);
    EXPECT_EQ(e.OverlapPoint({1.0f, 1.0f})->Name(), "cell");
    e.Find("cell")->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(e.OverlapPoint({1.0f, 1.0f}), nullptr);
}

TEST_F(SceneTest, ServicesAndEndOfFrameHooks) {
    Engine& e = world.engine;
    EXPECT_EQ(e.Get<int>(), nullptr);
    int service = 7;
    e.Provide(&service);
    EXPECT_EQ(e.Get<int>(), &service);

    std::vector<std::string> order;
    SceneObject& o = e.CreateObject("doomed");
    o.AddComponent<Probe>().label = "doomed";
    const int id = e.AddEndOfFrameHook([&] {
        // Disposal has already happened when the hooks run.
        order.push_back(e.Find("doomed") == nullptr ? "hook after disposal" : "hook before disposal");
    });
    e.Destroy(&o);
    world.RunFrames(1);
    e.RemoveEndOfFrameHook(id);
    world.RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"hook after disposal"}));
}

} // namespace
} // namespace teatime
