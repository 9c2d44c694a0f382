// A goal icon's flight with its frames skipped: without a window the frames between its start and its
// last move are stepped over, and the icon goes through the same poses, to the bit, and lands in the
// same frame as one whose every frame is run.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "level_screen/animation_to_goal.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_object.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

constexpr const char* kScene = R"({"objects": [
  {"name": "icon", "components": [{"type": "animation_to_goal", "steps": 20, "anim_time": 12}]}
]})";

struct Flight {
    explicit Flight(bool skip) : skip(skip) {
        w.engine.RegisterComponent<animation_to_goal>("animation_to_goal");
        w.LoadSceneText("game", kScene);
        w.backend.SetWantsFrames(false);
        w.RunFrames(1);
        flight = Handle<animation_to_goal>(w.engine.FindObjectOfType<animation_to_goal>());
        flight->GetTransform().local_position = {-130.0f, -410.0f};
        flight->Init({260.0f, 830.0f}, GoalType::pink, "", nullptr, 1);
    }
    // The pose to the bit, or "landed".
    std::string Pose() const {
        if (!flight) {
            return "landed";
        }
        const Transform& t = flight->GetTransform();
        std::string s;
        for (const float f : {t.local_position.x, t.local_position.y, t.local_scale.x, t.local_scale.y}) {
            s += std::to_string(std::bit_cast<uint32_t>(f)) + " ";
        }
        return s;
    }
    // Runs a frame, then steps over what may be skipped up to `frame`; the frames it ran.
    void RunTo(uint64_t frame) {
        while (w.engine.FrameCount() < frame) {
            w.engine.Step();
            ++run;
            if (!flight && landed_in == 0) {
                landed_in = w.engine.FrameCount();
            }
            if (skip) {
                w.engine.SkipIdleFrames(frame - w.engine.FrameCount());
            }
        }
    }
    HeadlessWorld w;
    bool skip;
    // Empty once the icon has landed and gone.
    Handle<animation_to_goal> flight;
    uint64_t run = 0;
    uint64_t landed_in = 0;
};

TEST(GoalFlightSkip, AnIconWhoseFramesAreSkippedMovesAndLandsAsOneStepped) {
    Flight every(false);
    Flight skipping(true);
    for (const uint64_t frame : {3u, 4u, 9u, 15u, 19u, 20u, 21u, 22u, 30u}) {
        every.RunTo(frame);
        skipping.RunTo(frame);
        ASSERT_EQ(skipping.Pose(), every.Pose()) << "at frame " << frame;
    }
    EXPECT_EQ(skipping.landed_in, every.landed_in);
    EXPECT_GT(every.landed_in, 0u);
    EXPECT_LT(skipping.run, every.run) << "the frames of the flight are skipped";
}

} // namespace
} // namespace teatime
