// game_logic's own motion on the scene: the effects of bonuses going off, the screen's shake and the
// squash of sweets landing. All of it is view: the board's model neither waits for nor reads any of it.

#include "board/game_logic.h"

#include "options/player_options.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

#include <string>

#include <cmath>
#include <numbers>

namespace teatime {

namespace {

constexpr float kShakeSeconds = 0.3f;
// Two swings of unrelated frequencies, so the shake never looks like a plain wobble.
constexpr float kShakeHz = 19.0f;
constexpr float kShakeHzY = 14.0f;

// A turn of the blast's sparks that varies from cell to cell but never draws from the game's random
// source, whose draws the board's rules share.
float SparkTurn(GridPos at) {
    return static_cast<float>((at.x * 47 + at.y * 29) % 45);
}

} // namespace

void game_logic::BonusFired(int32_t kind, GridPos centre, std::optional<GridPos> partner) {
    const EffectPlan plan = PlanBonusEffect(kind, centre, partner);
    const bool reduced_motion = CurrentOptions(GetEngine()).reduced_motion;
    for (const EffectShot& shot : plan.Shots()) {
        // The whole board lighting up is a flash that a player who asked for less motion does not get.
        if (shot.piece == EffectPiece::flash && reduced_motion) {
            continue;
        }
        MakeEffectPiece(shot.piece, shot.at, shot.rotation, shot.scale);
    }
    if (!reduced_motion) {
        StartShake(plan.shake);
    }
}

void game_logic::MakeEffectPiece(EffectPiece piece, GridPos at, float rotation, float scale) {
    const TemplateRef* tmpl = nullptr;
    Vec2 position = CellPosition(at.x, at.y);
    switch (piece) {
    case EffectPiece::beam:
        tmpl = &line_effect_;
        break;
    case EffectPiece::wide_beam:
        tmpl = &big_line_effect_;
        break;
    case EffectPiece::blast:
        tmpl = &bomb_effect_;
        rotation += SparkTurn(at);
        break;
    case EffectPiece::charge:
        tmpl = &charge_effect_;
        rotation += SparkTurn(at);
        break;
    case EffectPiece::flash:
        // Over the whole board, which is centred on the world's origin.
        tmpl = &flash_effect_;
        position = Vec2{};
        break;
    }
    if (SceneObject* effect = MakeEffectObject(*tmpl, position, rotation)) {
        effect->GetTransform().local_scale = Vec2{scale, scale};
    }
}

void game_logic::StartShake(float swing_in_cells) {
    Camera* camera = cam_.get();
    const float swing = swing_in_cells * cells_offcet_;
    if (camera == nullptr || swing <= 0.0f) {
        return;
    }
    // A stronger blast during a shake takes over; a weaker one adds nothing.
    if (shake_left_ <= 0.0f) {
        camera_rest_ = camera->Object().GetTransform().local_position;
    } else if (swing < shake_swing_ * shake_left_ / kShakeSeconds) {
        return;
    }
    shake_left_ = kShakeSeconds;
    shake_swing_ = swing;
}

// The level's opening move owns the camera while it plays.
bool game_logic::OpeningPlays(const Camera& camera) {
    const Animation* opening = camera.GetComponent<Animation>();
    return opening != nullptr && opening->IsPlaying();
}

void game_logic::ShakeCamera() {
    if (shake_left_ <= 0.0f) {
        return;
    }
    Camera* camera = cam_.get();
    if (camera == nullptr) {
        shake_left_ = 0.0f;
        return;
    }
    shake_left_ -= GetEngine().DeltaTime();
    if (OpeningPlays(*camera)) {
        shake_left_ = 0.0f;
        return;
    }
    if (shake_left_ <= 0.0f) {
        shake_left_ = 0.0f;
        camera->Object().GetTransform().local_position = camera_rest_;
        return;
    }
    PlaceShakenCamera(*camera);
}

void game_logic::PlaceShakenCamera(Camera& camera) const {
    const float t = kShakeSeconds - shake_left_;
    const float fade = shake_left_ / kShakeSeconds;
    const float swing = shake_swing_ * fade * fade;
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    camera.Object().GetTransform().local_position =
        camera_rest_ + Vec2{swing * std::sin(kTurn * kShakeHz * t), 0.6f * swing * std::sin(kTurn * kShakeHzY * t + 1.0f)};
}

uint64_t game_logic::ShakeIdleFrames(float delta, uint64_t limit) const {
    if (shake_left_ <= 0.0f) {
        return limit;
    }
    const Camera* camera = cam_.get();
    if (camera == nullptr || OpeningPlays(*camera)) {
        return 0;
    }
    // Each frame places the camera anew from the time left; the one that ends the shake is due.
    return CountFrames(shake_left_, -delta, limit, [](float left) { return left > 0.0f; });
}

void game_logic::SkipShake(float delta, uint64_t frames) {
    Camera* camera = cam_.get();
    if (shake_left_ <= 0.0f || camera == nullptr || frames == 0) {
        return;
    }
    AddFrames(shake_left_, -delta, frames);
    PlaceShakenCamera(*camera);
}

void game_logic::SquashLandings() {
    for (const auto& [id, at] : landed_) {
        if (!model_.Contains(at)) {
            continue;
        }
        const FieldElement* element = model_.Cell(at).element.get();
        // Gone, swapped on, or falling on to the next cell: it has not landed yet.
        if (element == nullptr || element->id != id || element->motion.moving) {
            continue;
        }
        if (SceneObject* o = ViewObject(*element)) {
            if (SceneObject* sprite = o->FindChild("sprite")) {
                if (Animation* squash = sprite->GetComponent<Animation>()) {
                    squash->Play("land");
                }
            }
        }
    }
    landed_.clear();
}

// The halo is a little wider than a cell, so that it rings the sweet inside it.
constexpr float kHaloCells = 1.15f;

void game_logic::ShowHint(const PossibleMove& move) {
    EndHint();
    std::string cells;
    const auto hint = [&](GridPos p) {
        const FieldElement* element = model_.Cell(p).element.get();
        SceneObject* o = element != nullptr ? ElementObject(*element) : nullptr;
        if (o == nullptr) {
            return;
        }
        if (Animator* animator = o->GetComponent<Animator>()) {
            animator->SetTrigger("hint");
        }
        if (!hint_glow_.empty()) {
            SpriteRenderer& halo = GetEngine().CreateObject("glow", o).AddComponent<SpriteRenderer>();
            halo.sprite = hint_glow_;
            halo.size = Vec2{cells_offcet_ * kHaloCells, cells_offcet_ * kHaloCells};
            halo.sorting_order = 1;
            halo.masked = true;
        }
        hinted_.emplace_back(element->id, p);
        cells += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    };
    for (const GridPos p : move.static_els) {
        hint(p);
    }
    hint(move.moved_els);
    hint_use_step_ = use_step_;
    hint_selection_ = static_cast<bool>(turn_first_grid_element_);
    Log("Hint:" + cells);
}

void game_logic::EndHint() {
    for (const auto& [id, at] : hinted_) {
        const FieldElement* element = model_.Contains(at) ? model_.Cell(at).element.get() : nullptr;
        SceneObject* o = element != nullptr && element->id == id ? ElementObject(*element) : nullptr;
        if (o == nullptr) {
            continue;
        }
        if (Animator* animator = o->GetComponent<Animator>()) {
            animator->SetTrigger("idle");
        }
        if (SceneObject* halo = o->FindChild("glow")) {
            GetEngine().Destroy(halo);
        }
    }
    hinted_.clear();
}

// A press, a sweet picked or put down, the free swap armed or put away, the pause, or the board at work:
// the hint has done its job.
bool game_logic::PlayerActed() const {
    const Input& input = GetEngine().GetInput();
    bool touched = false;
    for (int i = 0; i < input.TouchCount(); ++i) {
        touched = touched || input.GetTouch(i).phase == TouchPhase::began;
    }
    return touched || input.GetMouseButtonDown(MouseButton::left) || pause_ ||
           model_.State() != TurnState::wait_turn || use_step_ != hint_use_step_ ||
           static_cast<bool>(turn_first_grid_element_) != hint_selection_;
}

} // namespace teatime
