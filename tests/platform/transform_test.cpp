// Transforms: the world matrices kept between calls are, to the bit, the ones composed anew from the
// local matrices up the chain, whatever changes in the chain between two calls.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/rect_transform.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

// The world matrix as the engine has always composed it: the parents' local matrices applied one by
// one, from the nearest, up to a canvas or the root.
Affine2 Composed(const SceneObject& o) {
    // An object with a canvas counts as the origin of its own space, so it gives the identity
    // whatever its transform holds. The walk below ends before such a parent, so its matrix is
    // never applied.
    if (o.GetCanvas() != nullptr) {
        return Affine2{};
    }
    Affine2 m = o.GetTransform().LocalMatrix();
    for (const SceneObject* p = o.Parent(); p != nullptr && p->GetCanvas() == nullptr; p = p->Parent()) {
        // Parents multiply from the left, so for the finger the result is root * arm * hand *
        // finger. Float products round at each step, so another grouping could differ in the last
        // bits and fail the exact comparison.
        m = p->GetTransform().LocalMatrix() * m;
    }
    return m;
}

// Bit patterns make the comparison stricter than ==: 0.0 and -0.0 count as different. The order
// matters too, because Point takes tx and ty from places 4 and 5.
std::vector<uint32_t> Bits(const Affine2& m) {
    std::vector<uint32_t> bits;
    for (const float f : {m.a, m.b, m.c, m.d, m.tx, m.ty}) {
        bits.push_back(std::bit_cast<uint32_t>(f));
    }
    return bits;
}

// Needs a full list from Bits, since the indices are not checked.
Vec2 Point(const std::vector<uint32_t>& bits) {
    return {std::bit_cast<float>(bits[4]), std::bit_cast<float>(bits[5])};
}

TEST(Transform, AKeptWorldMatrixIsTheOneComposedAnewAfterEveryKindOfChange) {
    HeadlessWorld w;
    SceneObject& root = w.engine.CreateObject("root");
    SceneObject& arm = w.engine.CreateObject("arm", &root);
    SceneObject& hand = w.engine.CreateObject("hand", &arm);
    SceneObject& finger = w.engine.CreateObject("finger", &hand);
    SceneObject* deep = &finger;
    // A chain longer than the stamps a transform keeps.
    for (int i = 0; i < 10; ++i) {
        // The old deep is passed as the parent before the new object replaces it, so each round
        // adds one link. The last one ends up with 13 ancestors: root, arm, hand, finger and nine
        // deep ones.
        deep = &w.engine.CreateObject("deep" + std::to_string(i), deep);
        deep->GetTransform().local_position = {0.1f * static_cast<float>(i), -0.3f};
        deep->GetTransform().local_rotation = 7.0f;
    }
    // A pointer, not a reference like the others, because a later change destroys this object and
    // puts another in its place. The lambdas capture the variable itself, so they see the new one.
    SceneObject* spare = &w.engine.CreateObject("spare");
    root.GetTransform().local_position = {1.5f, -2.25f};
    root.GetTransform().local_rotation = 33.0f;
    arm.GetTransform().local_scale = {1.3f, 0.7f};
    arm.GetTransform().local_position = {0.2f, 0.9f};
    hand.GetTransform().local_rotation = -12.5f;
    finger.GetTransform().local_position = {0.37f, 0.11f};

    // The changes run in this order on one hierarchy and build on each other: "the new parent
    // moves" only affects the finger because the change before put it under spare.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"the root moves", [&] { root.GetTransform().local_position.x += 0.125f; }},
        {"a middle link turns", [&] { arm.GetTransform().local_rotation = 90.0f; }},
        {"a middle link scales",
         [&] {
             hand.GetTransform().local_scale = {2.0f, -1.0f};
         }},
        {"the object itself moves",
         [&] {
             finger.GetTransform().local_position = {-4.0f, 0.5f};
         }},
        {"a link goes and comes back",
         [&] {
             // The y goes from 0.9 to 1.9 and back. Composed reads only local matrices, so no
             // world matrix is asked for while the link is away.
             arm.GetTransform().local_position.y += 1.0f;
             (void)Composed(arm);
             arm.GetTransform().local_position.y -= 1.0f;
         }},
        {"the object moves to another parent", [&] { finger.SetParent(spare, false); }},
        {"the new parent moves",
         [&] {
             spare->GetTransform().local_position = {3.0f, 3.0f};
         }},
        {"the parent is disposed of and a new one made",
         [&] {
             // The finger has to leave spare first, or it would be destroyed along with it. The
             // frame completes the destruction before a new parent is made, which may even get the
             // old one's address.
             finger.SetParent(&hand, false);
             w.engine.Destroy(spare);
             w.RunFrames(1);
             spare = &w.engine.CreateObject("spare");
             spare->GetTransform().local_rotation = 45.0f;
             finger.SetParent(spare, false);
         }},
        {"the object leaves for the roots", [&] { finger.SetParent(nullptr, false); }},
        {"the object comes back", [&] { finger.SetParent(&hand, true); }},
    };
    for (const auto& [what, change] : changes) {
        // Asking for every world matrix first gives the transforms something to keep. Without
        // this, a result left stale by the change could go unnoticed.
        for (SceneObject* o : {&root, &arm, &hand, &finger, deep}) {
            (void)o->GetTransform().WorldMatrix();
        }
        change();
        for (SceneObject* o : {&root, &arm, &hand, &finger, deep}) {
            const Transform& t = o->GetTransform();
            const std::vector<uint32_t> composed = Bits(Composed(*o));
            EXPECT_EQ(Bits(t.WorldMatrix()), composed) << what << ": " << o->Name();
            EXPECT_EQ(Bits(t.WorldMatrixInverse()), Bits(Composed(*o).Inverse()))
                << what << ": " << o->Name();
            // Both positions are wrapped as translations so that Bits can compare them exactly as
            // well.
            EXPECT_EQ(Bits(Affine2::Translation(t.WorldPosition())),
                      Bits(Affine2::Translation(Point(composed))))
                << what << ": " << o->Name();
        }
    }
}

TEST(Transform, SettingAWorldPositionUsesTheParentsWorldMatrixAsItIsNow) {
    HeadlessWorld w;
    SceneObject& board = w.engine.CreateObject("board");
    SceneObject& piece = w.engine.CreateObject("piece", &board);
    board.GetTransform().local_scale = {0.8f, 0.8f};
    board.GetTransform().local_position = {1.0f, 2.0f};
    piece.GetTransform().SetWorldPosition({3.0f, 3.0f});
    // The board moves under the kept matrices: the next placement must see it.
    board.GetTransform().local_position = {-1.0f, 0.5f};
    // The same target now needs another local position: the first call gives about (2.5, 1.25),
    // this one (3 + 1) / 0.8 = 5 and (3 - 0.5) / 0.8 = 3.125. A stale parent matrix would repeat
    // the first result.
    piece.GetTransform().SetWorldPosition({3.0f, 3.0f});
    const Vec2 expected = Composed(board).Inverse().Apply({3.0f, 3.0f});
    EXPECT_EQ(std::bit_cast<uint32_t>(piece.GetTransform().local_position.x),
              std::bit_cast<uint32_t>(expected.x));
    EXPECT_EQ(std::bit_cast<uint32_t>(piece.GetTransform().local_position.y),
              std::bit_cast<uint32_t>(expected.y));
    // Going through the inverse and back can round, so this check allows a small difference where
    // the local position must match to the bit.
    EXPECT_FLOAT_EQ(piece.GetTransform().WorldPosition().x, 3.0f);
}

TEST(Transform, UnderACanvasTheChainStopsAtTheCanvas) {
    HeadlessWorld w;
    w.LoadSceneText("ui", R"({"objects": [{"name": "canvas", "components": [{"type": "canvas"}], "children": [
        {"name": "panel", "components": [{"type": "rect_transform"}], "children": [
          {"name": "label", "components": [{"type": "rect_transform"}]}]}]}]})");
    SceneObject* canvas = w.engine.Find("canvas");
    SceneObject* panel = w.engine.Find("canvas/panel");
    SceneObject* label = w.engine.Find("canvas/panel/label");
    ASSERT_NE(label, nullptr);
    // This offset must not reach the panel or the label, as the chain ends below the canvas.
    canvas->GetTransform().local_position = {50.0f, 50.0f};
    panel->GetRectTransform()->SetAnchoredPosition({10.0f, 20.0f});
    label->GetTransform().local_rotation = 30.0f;
    (void)label->GetTransform().WorldMatrix();
    // The anchor moves the panel without touching its transform's fields.
    panel->GetRectTransform()->anchor_min = panel->GetRectTransform()->anchor_max = {1.0f, 1.0f};
    // The label is checked too, since its kept matrix depends on the panel's anchors although
    // nothing on the label changed.
    for (SceneObject* o : {canvas, panel, label}) {
        EXPECT_EQ(Bits(o->GetTransform().WorldMatrix()), Bits(Composed(*o))) << o->Name();
        EXPECT_EQ(Bits(o->GetTransform().WorldMatrixInverse()), Bits(Composed(*o).Inverse())) << o->Name();
    }
}

} // namespace
} // namespace teatime
