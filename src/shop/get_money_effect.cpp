/*
 * Flies a coin to the corner in equal moves, then destroys it. ReadSettings checks the numbers,
 * Awake works out the interval between moves, and Update waits until Init has set the start,
 * direction and distance. The coin must be a child of the rectangle given to Init.
 */
#include "shop/get_money_effect.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/rect_transform.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void get_money_effect::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("steps", steps);
    settings.Get("time", time);
    // `steps` divides the time in Awake and the distance in Update, so 0 can't be allowed.
    if (steps <= 0) {
        settings.Fail("steps", "must be above 0");
    }
    if (time < 0.0f) {
        settings.Fail("time", "must be 0 or more");
    }
}

void get_money_effect::Awake() {
    self_rect_ = Handle<RectTransform>(Object().GetRectTransform());
    // 50 steps in 1 second give a move each 0.02 seconds.
    step_time_ = time / static_cast<float>(steps);
}

void get_money_effect::Init(Vec2 wp, const RectTransform& root) {
    const Engine& engine = GetEngine();
    const ScreenSize screen = engine.GetScreenSize();
    // Screen points run from the top-left corner downwards.
    const Vec2 target = root.ScreenToLocal({static_cast<float>(screen.width), 0.0f});
    // Without a main camera the coin starts at its target and its moves have no length.
    Vec2 start = target;
    if (const Camera* camera = engine.MainCamera()) {
        start = root.ScreenToLocal(camera->WorldToScreen(wp));
    }
    const Vec2 anchor = self_rect_ ? self_rect_->AnchorReference() : Vec2{};
    // local_position counts from the anchor point, so that is taken off.
    GetTransform().local_position = start - anchor;
    const Vec2 way = target - start;
    dist_ = std::sqrt(way.x * way.x + way.y * way.y);
    direction_ = dist_ > 0.0f ? Vec2{way.x / dist_, way.y / dist_} : Vec2{};
    cur_step_ = 0;
    timer_ = 0.0f;
    inited_ = true;
}

void get_money_effect::Update() {
    if (!inited_) {
        return;
    }
    timer_ += GetEngine().DeltaTime();
    if (timer_ < step_time_) {
        return;
    }
    timer_ = 0.0f;
    ++cur_step_;
    const float move = dist_ / static_cast<float>(steps);
    GetTransform().local_position =
        GetTransform().local_position + Vec2{direction_.x * move, direction_.y * move};
    if (cur_step_ >= steps) {
        inited_ = false;
        GetEngine().Destroy(&Object());
    }
}

} // namespace teatime
