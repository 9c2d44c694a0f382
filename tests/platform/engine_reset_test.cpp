// An engine that plays one game after another: Reset ends a game as the engine's own end does and leaves
// the engine as it was made, but for the templates it has compiled.

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/scene/settings_reader.h"
#include "platform/tasks/resumable_task.h"
#include "probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace teatime::testing {
namespace {

// Notes every reading of its settings and every waking in the EventLog.
struct Reader : Component {
    std::string label;
    void ReadSettings(SettingsReader& s) override {
        s.Get("label", label);
        Note("read ");
    }
    void Awake() override { Note("awake "); }
    void Note(const std::string& what) const {
        if (auto* log = GetEngine().Get<EventLog>()) {
            log->Add(what + label);
        }
    }
};

constexpr const char* kScene = R"({
  "objects": [
    {"name": "keeper", "components": [{"type": "probe", "label": "keeper"}]},
    {"name": "board", "components": [{"type": "probe", "label": "board", "target": "board/cell"}],
     "children": [{"name": "cell", "components": [{"type": "reader", "label": "cell"}]}]}
  ],
  "templates": {"sweet": {"name": "sweet", "components": [{"type": "reader", "label": "sweet"}]}}
})";

ResumableTask Forever(int* resumed) {
    for (;;) {
        ++*resumed;
        co_await NextFrame();
    }
}

class EngineResetTest : public ::testing::Test {
  protected:
    EngineResetTest() {
        engine.RegisterComponent<Probe>("probe");
        engine.RegisterComponent<Reader>("reader");
    }
    // A game: the scene loaded, a sweet made, the keeper kept alive, a task, a hook, a held button and a
    // changed clock.
    void PlayAGame(const std::shared_ptr<const SceneData>& data) {
        engine.Provide(&log);
        ASSERT_TRUE(engine.LoadSceneData(data));
        ASSERT_NE(engine.Instantiate(engine.FindTemplate("sweet"), Vec2{1.0f, 2.0f}), nullptr);
        engine.DontDestroyOnLoad(engine.Find("keeper"));
        engine.StartTask(*engine.Find("board"), Forever(&resumed));
        engine.AddEndOfFrameHook([this] { ++hooks_run; });
        backend.MouseDown({10.0f, 10.0f});
        engine.SetTimeScale(0.5f);
        engine.SetTargetFrameRate(60);
        engine.RunFrames(5);
    }

    // Before the engine: its objects still write to the log as it goes.
    EventLog log;
    HeadlessBackend backend;
    Engine engine{backend};
    int resumed = 0;
    int hooks_run = 0;
};

TEST_F(EngineResetTest, ResetEndsTheGameAndLeavesTheEngineAsItWasMade) {
    PlayAGame(SceneData::Parse("game", kScene));
    ASSERT_EQ(hooks_run, 5);
    ASSERT_TRUE(engine.GetInput().GetMouseButton(MouseButton::left));
    log.lines.clear();

    engine.Reset();
    EXPECT_TRUE(log.Contains("keeper OnDestroy"));
    EXPECT_TRUE(log.Contains("board OnDestroy"));
    EXPECT_TRUE(engine.Roots().empty());
    EXPECT_EQ(engine.RunningTaskCount(), 0u);
    EXPECT_EQ(engine.FrameCount(), 0u);
    EXPECT_EQ(engine.GameTime(), 0.0);
    EXPECT_EQ(engine.RealTime(), 0.0);
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    EXPECT_EQ(engine.TargetFrameRate(), 30);
    EXPECT_EQ(engine.ObjectsMade(), 0u);
    EXPECT_EQ(engine.ObjectsDisposed(), 0u);
    EXPECT_EQ(engine.SceneName(), "");
    EXPECT_FALSE(engine.FindTemplate("sweet"));
    EXPECT_EQ(engine.Get<EventLog>(), nullptr);
    EXPECT_FALSE(engine.GetInput().GetMouseButton(MouseButton::left));

    const int resumed_before = resumed;
    engine.Step();
    EXPECT_EQ(resumed, resumed_before);
    EXPECT_EQ(hooks_run, 5);
    EXPECT_EQ(engine.FrameCount(), 1u);
}

// The same scene data loaded again and again (a tool's games): its templates are compiled once, and from
// its third load on its objects are copied from the second's, reading from the file only the settings
// that name objects, which then name the new objects.
TEST_F(EngineResetTest, TheSceneLoadedAgainComesUpAsOnANewEngineReadFromTheFileOnce) {
    // On a new engine; its log outlives it, since its objects still write there as the engine goes.
    EventLog fresh_log;
    HeadlessBackend other_backend;
    Engine fresh(other_backend);
    fresh.RegisterComponent<Probe>("probe");
    fresh.RegisterComponent<Reader>("reader");
    fresh.Provide(&fresh_log);
    ASSERT_TRUE(fresh.LoadSceneFromText("game", kScene));
    fresh.RunFrames(2);
    ASSERT_TRUE(fresh_log.Contains("read sweet"));
    ASSERT_TRUE(fresh_log.Contains("read cell"));

    const std::shared_ptr<const SceneData> data = SceneData::Parse("game", kScene);
    PlayAGame(data);
    engine.Reset();
    for (int load = 2; load <= 4; ++load) {
        SCOPED_TRACE(::testing::Message() << "load " << load);
        log.lines.clear();
        engine.Provide(&log);
        ASSERT_TRUE(engine.LoadSceneData(data));
        engine.RunFrames(2);
        std::vector<std::string> expected = fresh_log.lines;
        std::erase(expected, "read sweet");
        if (load > 2) {
            std::erase(expected, "read cell");
        }
        EXPECT_EQ(log.lines, expected);
        EXPECT_EQ(engine.ObjectsMade(), fresh.ObjectsMade());
        EXPECT_EQ(engine.FrameCount(), fresh.FrameCount());
        const SceneObject* cell = engine.Find("board/cell");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(engine.Find("board")->GetComponent<Probe>()->target.get(), cell);
        EXPECT_EQ(cell->GetComponent<Reader>()->label, "cell");

        log.lines.clear();
        ASSERT_NE(engine.Instantiate(engine.FindTemplate("sweet"), nullptr), nullptr);
        EXPECT_EQ(log.lines, (std::vector<std::string>{"awake sweet"}));
        engine.Reset();
    }
}

TEST_F(EngineResetTest, AResetDuringAFrameIsRefused) {
    CaptureSink sink;
    engine.SetLogSink(sink.Writer());
    ASSERT_TRUE(engine.LoadSceneFromText("game", kScene));
    engine.AddEndOfFrameHook([this] { engine.Reset(); });
    engine.Step();
    EXPECT_EQ(engine.FrameCount(), 1u);
    EXPECT_NE(engine.Find("board"), nullptr);
    EXPECT_TRUE(sink.Contains("Reset refused"));
}

} // namespace
} // namespace teatime::testing
