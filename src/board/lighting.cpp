#include "board/lighting.h"

#include "options/player_options.h"
#include "platform/backend/backend.h"
#include "platform/engine.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/scene_object.h"

#include <cmath>

namespace teatime {

void lighting::Awake() {
    line = Handle<LineRenderer>(Object().GetComponent<LineRenderer>());
    end = ObjectRef(Object().FindChild("end", true));
}

void lighting::Init(Vec2 s, Vec2 e) {
    start_pos = s;
    end_pos = e;
    init = true;
    steady_ = CurrentOptions(GetEngine()).reduced_motion;
    Draw();
}

// With reduced motion the bolt is drawn once, straight, and stays so: nothing flickers. Nor does it where
// nobody sees the frames (the simulator): its ends stay where Init put them.
void lighting::Update() {
    if (init && !steady_ && GetEngine().GetBackend().WantsFrames()) {
        Draw();
    }
}

void lighting::Draw() {
    const Vec2 span = end_pos - start_pos;
    dist = span.Length();
    rel_dir = dist > 0.0f ? span / dist : Vec2{};
    if (end) {
        end->GetTransform().SetWorldPosition(end_pos);
    }
    LineRenderer* renderer = line.get();
    if (renderer == nullptr) {
        return;
    }
    // One point per world unit of length, rounded half to even, and one more.
    const int n = static_cast<int>(std::lrint(dist)) + 1;
    renderer->use_world_space = true;
    renderer->points.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        renderer->points[static_cast<size_t>(i)] =
            start_pos + rel_dir * (dist / static_cast<float>(n)) * static_cast<float>(i) + (steady_ ? Vec2{} : Jitter());
    }
    renderer->points.front() = start_pos;
    renderer->points.back() = end_pos;
}

Vec2 lighting::Jitter() {
    // The flicker has a stream of its own: drawing it from the game's source would tie the game's later
    // draws to how many frames the bolts were shown, and a replay on another frame rate would differ.
    if (!own_random_) {
        const Random* game = GetEngine().Get<Random>();
        own_random_.emplace(game != nullptr ? game->seed() : 0, kFlickerStream);
    }
    Random* random = &*own_random_;
    // Uniform over the disc: the square root spreads the radius so the centre is not favoured.
    const float angle = random->Range(0.0f, 6.2831853f);
    const float radius = kJitter * std::sqrt(random->Value());
    return Vec2{radius * std::cos(angle), radius * std::sin(angle)};
}

uint64_t lighting::IdleFrames(const FrameSteps&, uint64_t limit) const {
    // A frame nobody sees leaves the bolt as it is (Update).
    return init && !steady_ && GetEngine().GetBackend().WantsFrames() ? 0 : limit;
}

} // namespace teatime
