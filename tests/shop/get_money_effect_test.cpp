// The flying map coin: from where the coin lay on the map to the screen's top-right corner, in equal
// moves over the set time, gone once it arrives.

#include <gtest/gtest.h>

#include "game/register.h"
#include "platform/render/rect_transform.h"
#include "shop/get_money_effect.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

TEST(GetMoneyEffect, FliesInEqualMovesToTheTopRightCornerAndGoes) {
    HeadlessWorld world; // 1080 x 1920, the canvas unscaled
    RegisterGameComponents(world.engine);
    world.LoadSceneText("map", R"({"objects": [
        {"name": "camera", "position": [2, 0], "components": [{"type": "camera", "orthographic_size": 5}]},
        {"name": "canvas", "components": [{"type": "canvas"}], "children": [
            {"name": "coins", "components": [{"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1],
                                              "size_delta": [0, 0]}],
             "children": [{"name": "coin", "components": [{"type": "rect_transform", "size": [80, 80]},
                                                          {"type": "get_money_effect", "steps": 10, "time": 1.0}]}]}]}
    ]})");
    world.engine.SetTargetFrameRate(30);
    SceneObject* coin = world.engine.Find("canvas/coins/coin");
    ASSERT_NE(coin, nullptr);
    auto* effect = coin->GetComponent<get_money_effect>();
    const ObjectRef alive(coin);
    // The world point (2, 0) is where the camera looks: the middle of the screen, the middle of "coins".
    effect->Init({2.0f, 0.0f}, *world.engine.Find("canvas/coins")->GetRectTransform());
    EXPECT_NEAR(coin->GetTransform().local_position.x, 0.0f, 0.5f);
    EXPECT_NEAR(coin->GetTransform().local_position.y, 0.0f, 0.5f);

    // One move each tenth of a second, a tenth of the way to the corner (540, 960 from the middle).
    world.RunSeconds(0.15);
    EXPECT_NEAR(coin->GetTransform().local_position.x, 54.0f, 1.0f);
    EXPECT_NEAR(coin->GetTransform().local_position.y, 96.0f, 1.0f);

    // Nine of the ten moves, nine tenths of the way.
    world.RunSeconds(0.8);
    EXPECT_NEAR(coin->GetTransform().local_position.x, 486.0f, 1.0f);
    EXPECT_NEAR(coin->GetTransform().local_position.y, 864.0f, 1.0f);
    ASSERT_TRUE(alive);

    world.RunSeconds(0.2);
    EXPECT_FALSE(alive);
}

} // namespace
} // namespace teatime
