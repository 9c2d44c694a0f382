// A whole small scene from a file on the headless backend: a component whose task makes objects from a
// template over time, their animation events calling back by name, and the sounds and texts that follow.

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/ui_text.h"
#include "platform/scene/settings_reader.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

const std::filesystem::path kFountainFile =
    std::filesystem::path(__FILE__).parent_path() / "data" / "fountain.json";

class Fountain : public Component {
  public:
    TemplateRef drop;
    ObjectRef pool;
    Handle<UiText> counter;
    int count = 0;
    float interval = 1.0f;

    std::vector<uint64_t> spawn_frames;
    std::vector<uint64_t> land_frames;
    TaskHandle spray;

    void ReadSettings(SettingsReader& s) override {
        s.Require("drop", drop);
        s.Require("pool", pool);
        s.Require("count", count);
        s.Get("interval", interval);
        s.Get("counter", counter);
    }
    void Start() override { spray = StartTask(Spray()); }

    void Landed() {
        land_frames.push_back(GetEngine().FrameCount());
        if (counter) {
            counter->text = std::to_string(land_frames.size());
        }
        GetComponent<AudioSource>()->PlayOneShot("sounds/drop");
    }

  private:
    ResumableTask Spray() {
        for (int i = 0; i < count; ++i) {
            spawn_frames.push_back(GetEngine().FrameCount());
            GetEngine().Instantiate(drop, Vec2{static_cast<float>(i % 5) - 2.0f, 3.0f}, pool.get());
            co_await Wait(interval);
        }
    }
};

class Drop : public Component {
  public:
    void Awake() override {
        RegisterOperation("Land", [this] {
            if (auto* fountain = GetEngine().FindObjectOfType<Fountain>()) {
                fountain->Landed();
            }
            GetEngine().Destroy(&Object());
        });
    }
};

TEST(HeadlessScene, AFountainSpraysDropsThatLandByAnimationEvent) {
    HeadlessWorld w;
    w.engine.RegisterComponent<Fountain>("fountain");
    w.engine.RegisterComponent<Drop>("drop");
    w.LoadSceneFile("fountain", kFountainFile);
    Fountain* fountain = w.engine.FindObjectOfType<Fountain>();
    ASSERT_NE(fountain, nullptr);
    SceneObject* pool = w.engine.Find("pool");

    int most_in_flight = 0;
    for (int frame = 0; frame < 300; ++frame) {
        w.RunFrames(1);
        most_in_flight = std::max(most_in_flight, static_cast<int>(pool->ChildCount()));
        // A drop falls from 5 above the pool to the pool in 0.4 s and is gone the frame it lands.
        for (size_t i = 0; i < pool->ChildCount(); ++i) {
            const float y = pool->Child(i)->GetTransform().local_position.y;
            EXPECT_GE(y, 0.0f);
            EXPECT_LE(y, 5.0f);
        }
    }

    // The task begins in the fountain's Start (frame 1) and then resumes every 15 frames in the tasks step.
    ASSERT_EQ(fountain->spawn_frames.size(), 12u);
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(fountain->spawn_frames[k], 1 + 15 * k);
    }
    // A drop made in a frame's tasks step starts and animates in that frame; the first one, made during
    // Update, starts in the next. The 0.4 s event comes on the 12th animation step.
    ASSERT_EQ(fountain->land_frames.size(), 12u);
    EXPECT_EQ(fountain->land_frames[0], 13u);
    for (size_t k = 1; k < 12; ++k) {
        EXPECT_EQ(fountain->land_frames[k], fountain->spawn_frames[k] + 11) << k;
    }
    EXPECT_EQ(most_in_flight, 1);
    EXPECT_EQ(pool->ChildCount(), 0u);
    EXPECT_FALSE(fountain->spray.Running());
    EXPECT_EQ(w.engine.RunningTaskCount(), 0u);

    const auto& sounds = w.backend.PlayedSounds();
    ASSERT_EQ(sounds.size(), 12u);
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(sounds[k].clip, "sounds/drop");
        EXPECT_FLOAT_EQ(sounds[k].volume, 0.7f);
        EXPECT_EQ(sounds[k].frame, fountain->land_frames[k]);
    }
    EXPECT_EQ(w.engine.Find("canvas/counter")->GetComponent<UiText>()->text, "12");
    // The last frame drew the counter and no drop.
    const DrawList& drawn = w.backend.LastDrawList();
    ASSERT_EQ(drawn.items.size(), 1u);
    EXPECT_EQ(drawn.items[0].text, "12");
}

TEST(HeadlessScene, DropsInFlightGoWithTheSceneAndTheirEventsNeverFire) {
    HeadlessWorld w;
    w.engine.RegisterComponent<Fountain>("fountain");
    w.engine.RegisterComponent<Drop>("drop");
    w.LoadSceneFile("fountain", kFountainFile);
    w.AddSceneText("empty", R"({"objects": []})");
    w.RunFrames(20); // one drop in the air, the spray task waiting
    ASSERT_EQ(w.engine.Find("pool")->ChildCount(), 1u);
    w.engine.LoadScene("empty");
    w.RunFrames(60);
    EXPECT_EQ(w.engine.SceneName(), "empty");
    EXPECT_EQ(w.engine.RunningTaskCount(), 0u);
    EXPECT_EQ(w.backend.PlayedSounds().size(), 1u);
}

} // namespace
} // namespace teatime
